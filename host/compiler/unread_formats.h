// Formats the compiler does not read, told by their content or by the
// SAUCE record's type, so that such a file is refused by its format's name
// instead of being drawn as text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/compiler/sauce_record.h"

// The name of the format that `bytes` (a file's, before any SAUCE record)
// are in, by their first bytes or their codes, when the tool does not read
// it: "a ZIP archive", "PETSCII (Commodore 64 text)", ...
std::optional<std::string> UnreadContent(std::string_view bytes);

// The name of the kind of file that `record` describes when the tool does
// not read it: "ANSiMation", "an archive (ARJ)", ...
std::optional<std::string> UnreadSauceType(const SauceRecord& record);
