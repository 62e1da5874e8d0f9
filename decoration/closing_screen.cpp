#include "decoration/closing_screen.h"

#include "decoration/coded_text.h"
#include "platform/carried_block.h"
#include "platform/console.h"
#include "platform/program_name.h"

namespace {

// The switch hint: its colour code, the program's name (this one where DOS
// gives none), then the switch.
const char HintCode[] = "@X07";
const char DefaultName[] = "TOLV_NFO.EXE";
const char HintSwitch[] = " /TOLV if running a 4dos-box under W95";
constexpr uint8_t NameCapacity = 12;  // the longest DOS name, 8.3
constexpr uint8_t HintCodeBytes = sizeof HintCode - 1;

uint8_t* Append(uint8_t* out, const char* text) {
    while (*text != 0) {
        *out++ = static_cast<uint8_t>(*text++);
    }
    return out;
}

// Writes the switch hint, length first, into `hint`: the name the program
// was started as, each part of it (between "_" and ".") with a capital
// first letter and the rest small, as "Tolv_Nfo.Exe" is written.
void MakeSwitchHint(uint8_t* hint) {
    uint8_t* name = Append(hint + 1, HintCode);
    uint8_t length = ProgramFileName(name, NameCapacity);
    uint8_t* out = length == 0 ? Append(name, DefaultName) : name + length;
    bool partStart = true;
    for (uint8_t* c = name; c < out; ++c) {
        const bool upper = *c >= 'A' && *c <= 'Z', lower = *c >= 'a' && *c <= 'z';
        if ((partStart && lower) || (!partStart && upper)) {
            *c ^= 0x20;
        }
        partStart = *c == '_' || *c == '.';
    }
    out = Append(out, HintSwitch);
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
