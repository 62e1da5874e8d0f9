// The screen as a terminal can show it: 25 rows of 80 cells, each a code
// page 437 character and its attribute, made from what the monitor shows.
#pragma once

#include <stdint.h>

#include <array>
#include <vector>

#include "platform/sim/monitor.h"
#include "platform/sim/simulated_pc.h"

constexpr int TextColumns = 80;
constexpr int TextRows = 25;
constexpr int ScanLinesPerRow = 16;

struct TextCell {
    uint8_t Character = ' ';
    uint8_t Attribute = 0x07;
    // Bit 7 of the attribute is a bright background (blink switched off).
    bool BrightBackground = false;
    bool operator==(const TextCell& other) const {
        return Character == other.Character && Attribute == other.Attribute &&
               BrightBackground == other.BrightBackground;
    }
    bool operator!=(const TextCell& other) const { return !(*this == other); }
};

using TextLine = std::array<TextCell, TextColumns>;
using TextScreen = std::array<TextLine, TextRows>;

// The text memory offset of the row shown on terminal row `row` (0-24): of
// the text rows that the monitor draws on that row's 16 scan lines, the one
// drawn on most of them (the upper one when two draw eight each).
int RowShownOn(const ScanLineMap& map, int row);

// The screen that the CRT controller state `crtc` shows from `text`; with
// `blinks` false, bit 7 of an attribute is a bright background.
TextScreen ComposeScreen(const std::array<uint8_t, CrtcRegisterCount>& crtc, const std::vector<uint8_t>& text,
                         bool blinks = true);

// The 80 cells of the text row at `offset` in `text`.
TextLine LineAt(const std::vector<uint8_t>& text, int offset);
