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

}  // namespace

void ShowClosingScreen() {
    ClearScreen();
    SetTextMode3();
    PlaceCursor(1, 1);
    WriteCodedText(TitleText, 1, 1);
    WriteCodedText(CodeCredit, 1, 3);
    WriteCodedText(GraphicsCredit, 1, 4);
    WriteCodedText(TextCredit, 1, 5);
    WriteCodedText(SwitchHint, 1, 7);
    PlaceCursor(1, 9);
}
