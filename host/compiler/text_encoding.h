// How the bytes of a text document are read: as the codes of its code
// page, one byte a character as DOS shows them, or as UTF-8, whose
// characters are each mapped to a code of the code page. A text that is
// well-formed UTF-8 and has a character beyond ASCII is read as UTF-8 unless
// told otherwise (code page 437 art almost never is: C9h CDh, "╔═", is not).
#pragma once

#include <string>
#include <string_view>

#include "host/codepage/code_page.h"
#include "host/compiler/import_fault.h"

enum class TextEncoding { Detect, Utf8, CodePageBytes };

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Whether `text` reads as UTF-8 when nothing says how: well-formed, with a
// byte of 80h or above (a byte-order mark counts).
bool LooksLikeUtf8(std::string_view text);

// Maps UTF-8 `text`, less a byte-order mark at its start, to the codes of
// `table`, a byte each. False with `fault` at the line and column (in
// characters, from 1) of a sequence that is not UTF-8 or of a character that
// the code page has no form for.
bool Utf8ToCodePage(std::string_view text, const CodePageTable& table, std::string& codes, ImportFault& fault);
