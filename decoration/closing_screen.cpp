#include "decoration/closing_screen.h"

#include "decoration/coded_text.h"
#include "platform/carried_block.h"
#include "platform/console.h"
#include "platform/program_name.h"

namespace {

// The switch hint: its colour code, the program's name, then the switch.
const char HintCode[] = "@X07";
const char HintSwitch[] = " /TOLV if running a 4dos-box under W95";
// The name where DOS gives none, and the longest a DOS name can be.
const char DefaultName[] = "Tolv_Nfo.Exe";
constexpr uint8_t NameCapacity = 12;
constexpr uint8_t HintCodeBytes = sizeof HintCode - 1;

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Writes the switch hint, length first, into `hint`: the name the program
// was started as, each part of it (between "_" and ".") with a capital
// first letter and the rest small, as "Tolv_Nfo.Exe" is written.
void MakeSwitchHint(uint8_t* hint) {
    uint8_t* out = hint + 1;
    for (const char* c = HintCode; *c != 0; ++c) {
        *out++ = static_cast<uint8_t>(*c);
    }
    uint8_t name[NameCapacity];
    uint8_t length = ProgramFileName(name, NameCapacity);
    if (length == 0) {
        for (; DefaultName[length] != 0; ++length) {
            name[length] = static_cast<uint8_t>(DefaultName[length]);
        }
    }
    bool partStart = true;
    for (uint8_t i = 0; i < length; ++i) {
        const char c = static_cast<char>(name[i]);
        *out++ = static_cast<uint8_t>(partStart ? Upper(c) : Lower(c));
        partStart = c == '_' || c == '.';
    }
    for (const char* c = HintSwitch; *c != 0; ++c) {
        *out++ = static_cast<uint8_t>(*c);
    }
    hint[0] = static_cast<uint8_t>(out - hint - 1);
}

}  // namespace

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
    uint8_t hint[1 + HintCodeBytes + NameCapacity + sizeof HintSwitch];
    MakeSwitchHint(hint);
    WriteCodedText(hint, 1, ClosingCursorRow() - 2);
    PlaceCursor(1, ClosingCursorRow());
}
