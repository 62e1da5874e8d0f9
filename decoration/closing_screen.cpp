#include "decoration/closing_screen.h"

#include "decoration/coded_text.h"
#include "platform/carried_block.h"
#include "platform/console.h"

void ShowClosingScreen() {
    ClearScreen();
    SetTextMode3();
    PlaceCursor(1, 1);
    const uint8_t* list = ClosingLineList();
    const uint8_t* line = list + 1;
    for (uint8_t count = list[0]; count > 0; --count) {
        WriteCodedText(line + 1, 1, line[0]);
        line = NextText(line + 1);
    }
    PlaceCursor(1, ClosingCursorRow());
}
