// The document carried by the program and the window of it that is shown
// on the document page of text memory.
#pragma once

#include <stdint.h>

#include "platform/vga.h"

constexpr uint16_t FullPageBytes = 4000;
constexpr uint16_t ViewportBytes = 3680;

// Text memory offset of the document page (segment B800h offset 1000h) and
// the display start address, in words, that shows it.
constexpr uint16_t DocumentPageOffset = 0x1000;
constexpr uint16_t DocumentPageStart = 0x0800;

// Bytes of the carried document: rows of 80 cells, character then
// attribute, row after row, read with DocumentMove. A multiple of RowBytes
// from FullPageBytes to 65,440 (409 rows); set from the carried block
// before the first view and unchanged after it.
extern uint16_t DocumentBytes;

// The view being assembled, room for one full 25-row page.
extern uint8_t PageBuffer[FullPageBytes];

// Byte offset in the document of the first byte shown. While navigating it
// is a multiple of RowBytes from 0 to DocumentBytes - ViewportBytes.
extern int32_t ViewPosition;

// Bytes each view copies: FullPageBytes for the first view, ViewportBytes
// from the status bar reveal on.
extern uint16_t PageBytes;

// Points the CRT controller's start address at `address` (in words), low
// byte first. No retrace wait.
void SetDisplayStart(uint16_t address);

// Shows PageBytes bytes of the document from `offset` on the document page
// and records `offset` as the view position. Callers keep
// offset + PageBytes <= DocumentBytes.
void ShowDocumentAt(uint16_t offset);
