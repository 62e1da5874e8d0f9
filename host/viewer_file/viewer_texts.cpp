/*
 * Lays out coded texts for the status bar and the closing screen, measuring them in drawn cells
 * rather than bytes. The bottom row is fitted around its title by that count, while a closing
 * line's row follows from its place in the list. No state is kept between calls.
 */
#include "host/viewer_file/viewer_texts.h"

namespace {

constexpr int CodeBytes = 4;

// Drawn after the title: the frame's ")", a line of "─" long enough to
// keep the row at 79 cells, then the key legend.
const char TopRow[] = "@X08\xDA";
const char TitleOpen[] = "@X08\xC0\xC4(";
const char TitleClose[] = "@X08)";
const char Legend[] =
    "(@X07 @X08[@X09\x1E@X08] [@X09\x1F@X08] [@X09pgdn@X08] [@X09pgup@X08] [@X09home@X08] "
    "[@X09end@X08])\xD9";

}  // namespace

ViewerTexts ProjectTexts() {
    return {"@X07tolvanmere-sounds nfo viewer v@X0F1@X07.@X0F1",
            {"@X07tolvanmere-sounds nfo reader", "", "@X08code@X07: @X03qim@X07", "@X08gfx@X07 : @X03marrowfen",
             "@X08text@X07: @X03plimb@X07 @X0B/@X07 @X03kestrelmoss"}};
}

int CodedTextCells(const std::string& text) {
    int cells = 0;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '@') {
            i += CodeBytes;
        } else {
            ++cells;
            ++i;
        }
    }
    return cells;
}

std::string StatusTopRowText() {
    return std::string(TopRow) + std::string(LineCells - 2, '\xC4') + "\xBF";
}

std::string StatusBottomRowText(const std::string& title) {
    const int fixed = CodedTextCells(TitleOpen) + CodedTextCells(TitleClose) + CodedTextCells(Legend);
    // The project's title draws 33 cells and the fixed parts 42, so 79 - 42 - 33 leaves a line of
    // 4.
    const int line = LineCells - fixed - CodedTextCells(title);
    // The clamp keeps a negative count from becoming a huge size_t; a title of 37 cells or more
    // gets no line.
    return TitleOpen + title + TitleClose + std::string(line > 0 ? line : 0, '\xC4') + Legend;
}

std::vector<PlacedText> ClosingScreenTexts(const ViewerTexts& texts) {
    std::vector<PlacedText> placed;
    for (size_t i = 0; i < texts.ClosingLines.size(); ++i) {
        if (!texts.ClosingLines[i].empty()) placed.push_back({static_cast<uint8_t>(i + 1), texts.ClosingLines[i]});
    }
    return placed;
}

uint8_t ClosingCursorRowFor(const ViewerTexts& texts) {
    // Five closing lines give row 9: the hint goes on row 7, with rows 6 and 8 blank.
    return static_cast<uint8_t>(texts.ClosingLines.size() + 4);
}
