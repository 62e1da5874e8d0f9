// The program's reader of its carried block (the format is in
// platform/carried_block_layout.h), which lies in program memory
// (CarriedBlock()).
#pragma once

#include <stdint.h>

#include "platform/carried_block_layout.h"

// Reads the block's header: sets Program.DocumentBytes. Called once, before the
// first view.
void TakeCarriedBlock();

// True when the block asks for 16 background colours.
bool WantsBackgroundIntensity();

// The status bar's top and bottom row texts.
const uint8_t* StatusTopRow();
const uint8_t* StatusBottomRow();

// The count byte of the closing lines: the records (row, text) follow it.
const uint8_t* ClosingLineList();

// The cursor row left after the closing screen.
uint8_t ClosingCursorRow();

// The length-prefixed text that follows `text` in the block.
const uint8_t* NextText(const uint8_t* text);
