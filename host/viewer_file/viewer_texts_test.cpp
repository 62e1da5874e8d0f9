#include "host/viewer_file/viewer_texts.h"

#include <gtest/gtest.h>

namespace {

// The project's texts laid out give the rows and lines the viewer has always
// drawn, byte for byte.
TEST(ViewerTexts, TheProjectsTextsGiveItsRowsAndLines) {
    EXPECT_EQ(StatusTopRowText(), "@X08\xDA" + std::string(77, '\xC4') + "\xBF");
    EXPECT_EQ(StatusBottomRowText(ProjectTexts().BarTitle),
              "@X08\xC0\xC4(@X07tolvanmere-sounds nfo viewer v@X0F1@X07.@X0F1@X08)\xC4\xC4\xC4\xC4("
              "@X07 @X08[@X09\x1E@X08] [@X09\x1F@X08] [@X09pgdn@X08] [@X09pgup@X08] [@X09home@X08] "
              "[@X09end@X08])\xD9");
    const std::vector<PlacedText> closing = ClosingScreenTexts(ProjectTexts());
    ASSERT_EQ(closing.size(), 4u) << "the program draws the switch hint";
    const PlacedText want[] = {{1, "@X07tolvanmere-sounds nfo reader"},
                               {3, "@X08code@X07: @X03qim@X07"},
                               {4, "@X08gfx@X07 : @X03marrowfen"},
                               {5, "@X08text@X07: @X03plimb@X07 @X0B/@X07 @X03kestrelmoss"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(closing[i].Row, want[i].Row) << i;
        EXPECT_EQ(closing[i].Text, want[i].Text) << i;
    }
    EXPECT_EQ(ClosingCursorRowFor(ProjectTexts()), 9);
}

// The line of box characters between the title and the legend grows and
// shrinks so that the row stays 79 cells, down to one character: the frame
// and the legend take 42 cells, the title and the line the other 37.
TEST(ViewerTexts, TheBarRowStaysSeventyNineCellsWhateverTheTitle) {
    const std::string legend =
        "(@X07 @X08[@X09\x1E@X08] [@X09\x1F@X08] [@X09pgdn@X08] [@X09pgup@X08] [@X09home@X08] [@X09end@X08])\xD9";
    const std::pair<std::string, int> cases[] = {{"", 37}, {"@X0Eab", 35}, {std::string(36, 'x'), 1}};
    for (const auto& [title, line] : cases) {
        EXPECT_EQ(StatusBottomRowText(title), "@X08\xC0\xC4(" + title + "@X08)" + std::string(line, '\xC4') + legend)
            << title;
    }
}

TEST(ViewerTexts, CellsLeaveColourCodesOutAlsoOneAfterAnother) {
    EXPECT_EQ(CodedTextCells(""), 0);
    EXPECT_EQ(CodedTextCells("@X07"), 0);
    EXPECT_EQ(CodedTextCells("a@X07@X1Fb"), 2);
    EXPECT_EQ(CodedTextCells("\xC4\xC4"), 2);
}

// Blank closing lines keep their rows but draw nothing; the cursor
// follows the lines after two rows, the program's hint between.
TEST(ViewerTexts, BlankClosingLinesKeepTheirRows) {
    const ViewerTexts texts{"t", {"", "two", "", "four"}};
    const std::vector<PlacedText> closing = ClosingScreenTexts(texts);
    ASSERT_EQ(closing.size(), 2u);
    EXPECT_EQ(closing[0].Row, 2);
    EXPECT_EQ(closing[1].Row, 4);
    EXPECT_EQ(ClosingCursorRowFor(texts), 8);
}

}  // namespace
