// What a SAUCE record says about how its document looks: the code page
// that its font name gives ("IBM VGA", "IBM VGA 866", "IBM EGA43 850", ...)
// and the letter spacing of its flags (bits 1-2: 1 eight dots, 2 nine).
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

#include "host/compiler/document_look.h"
#include "host/compiler/import_fault.h"
#include "host/compiler/sauce_record.h"

// Sets `look`'s code page and letter spacing from `sauce`, whose record
// starts at byte `recordAt` of the file. A font name of another machine
// (Amiga, C64, Atari) keeps code page 437's VGA font, and a VGA or EGA font
// of another height the 8x16 font, each with a line in `notes`. False with
// `fault` at the font name for a name the SAUCE format does not list or a
// code page without a font here.
bool ReadSauceLook(const SauceRecord& sauce, size_t recordAt, DocumentLook& look,
                   std::vector<std::string>& notes, ImportFault& fault);
