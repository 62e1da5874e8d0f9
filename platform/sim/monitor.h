// What the monitor shows: the 400 scan lines of a mode 3 frame, walked as
// the VGA walks them. Each scan line draws one glyph row of one text row;
// the text row starts at the display start address until the scan line
// counter passes Line Compare, and from text memory address 0 after it.
#pragma once

#include <stdint.h>

#include <array>
#include <string>
#include <vector>

#include "platform/sim/simulated_pc.h"

struct ScanLineSource {
    uint16_t RowOffset;  // text memory byte offset of the row's first cell
    uint8_t GlyphRow;    // which of the character's scan lines is drawn
    bool BelowSplit;     // drawn from address 0, after Line Compare
};

using ScanLineMap = std::array<ScanLineSource, DisplayedLines>;

// The scan line sources of the display described by `crtc`.
ScanLineMap MapScanLines(const std::array<uint8_t, CrtcRegisterCount>& crtc);

// A run of scan lines that draws successive glyph rows of one text row.
struct ScanLineRun {
    int First;
    int Last;
};

// The scan lines [0, lines) of `map`, cut into such runs, top to bottom.
std::vector<ScanLineRun> ScanLineRuns(const ScanLineMap& map, int lines = DisplayedLines);

// The frame on view at `ns`: the last of `frames` (taken at each vertical
// retrace) taken no later than `ns`; null if none was.
const DisplaySnapshot* FrameShownAt(const std::vector<DisplaySnapshot>& frames, int64_t ns);

// The text memory offset of the row drawn on screen row `row` (1 to 25), or
// -1 when that screen row's 16 scan lines do not show one whole text row.
int WholeRowOffset(const ScanLineMap& map, int row);

// The character and attribute bytes of the cell of text row `rowOffset`,
// column `column` (1 to 80).
uint8_t CharacterAt(const DisplaySnapshot& display, int rowOffset, int column);
uint8_t AttributeAt(const DisplaySnapshot& display, int rowOffset, int column);

// The 80 characters of a text row, printable ASCII as it is and every other
// code as ".", for messages.
std::string RowText(const DisplaySnapshot& display, int rowOffset);

// A readable dump of the screen: each run of scan lines that shows one text
// row, with the row's page, number and characters, and under it the cells'
// attributes in hex.
std::string DescribeScreen(const DisplaySnapshot& display);
