// Code page 437 text shown as UTF-8, for messages and terminal output.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>

// Appends the character that code page 437 code `code` shows on the PC's
// screen; 00h, which shows as a blank, becomes a space.
void AppendCp437AsUtf8(std::string& out, uint8_t code);

// The whole of `text`, code by code.
std::string Cp437ToUtf8(std::string_view text);
