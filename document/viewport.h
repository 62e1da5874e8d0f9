// The document carried by the program and the window of it that is shown
// on the document page of text memory.
#pragma once

#include <stdint.h>

#include "platform/vga.h"

// The view between the status bar's rows: 23 rows.
constexpr uint16_t ViewportBytes = 3680;

// Text memory offset of the document page (segment B800h offset 1000h) and
// the display start address, in words, that shows it.
constexpr uint16_t DocumentPageOffset = 0x1000;
constexpr uint16_t DocumentPageStart = 0x0800;

// The view's variables (the document's length, the page buffer, the view
// position and how many bytes a view shows) are in platform/program_state.h.

// Shows Program.ViewBytes bytes of the document from `offset` on the
// document page and records `offset` as the view position. Callers keep
// offset + Program.ViewBytes <= Program.DocumentBytes.
void ShowDocumentAt(uint16_t offset);
