#include "decoration/closing_screen.h"

#include "decoration/coded_text.h"
#include "platform/console.h"

namespace {

constexpr uint8_t TitleText[] = "\x20@X07tolvanmere-sounds nfo reader";
constexpr uint8_t CodeCredit[] = "\x19@X08code@X07: @X03qim@X07";
constexpr uint8_t GraphicsCredit[] = "\x1B@X08gfx@X07 : @X03marrowfen";
constexpr uint8_t TextCredit[] = "\x35@X08text@X07: @X03plimb@X07 @X0B/@X07 @X03kestrelmoss";
constexpr uint8_t SwitchHint[] = "\x36@X07Tolv_Nfo.Exe /TOLV if running a 4dos-box under W95";

// Each text's length byte must match the bytes that follow it.
static_assert(sizeof(TitleText) == TitleText[0] + 2u, "length byte");
static_assert(sizeof(CodeCredit) == CodeCredit[0] + 2u, "length byte");
static_assert(sizeof(GraphicsCredit) == GraphicsCredit[0] + 2u, "length byte");
static_assert(sizeof(TextCredit) == TextCredit[0] + 2u, "length byte");
static_assert(sizeof(SwitchHint) == SwitchHint[0] + 2u, "length byte");

// The texts in the order they are drawn, each with its row.
struct ClosingLine {
    const uint8_t* Text;
    uint8_t Row;
};

const ClosingLine ClosingLines[] = {
    {TitleText, 1}, {CodeCredit, 3}, {GraphicsCredit, 4}, {TextCredit, 5}, {SwitchHint, 7}};

}  // namespace

void ShowClosingScreen() {
    ClearScreen();
    SetTextMode3();
    PlaceCursor(1, 1);
    for (const ClosingLine& line : ClosingLines) {
        WriteCodedText(line.Text, 1, line.Row);
    }
    PlaceCursor(1, 9);
}
