// BREAK.EXE: DOS break checking, set as COMMAND.COM's BREAK command sets it
// ("BREAK ON", "BREAK OFF"; "BREAK" alone prints "BREAK is on" or "BREAK is
// off"). DOSBox 0.74's shell has no BREAK command of its own, so the shell
// runs this program for it; a shell that has one runs its own.
#include "platform/dos_services.h"
#include "platform/machine.h"
#include "tests/dosbox/dos_text.h"

namespace {

enum class Wanted { Show, On, Off, Unknown };

// The command tail's one word: ON, OFF (any letter case) or nothing.
Wanted ReadArgument() {
    const uint8_t* tail = CommandTail();
    const uint8_t* end = tail + 1 + tail[0];
    const uint8_t* at = tail + 1;
    while (at < end && *at == ' ') {
        ++at;
    }
    while (end > at && (end[-1] == ' ' || end[-1] == '\r')) {
        --end;
    }
    auto is = [&](const char* word) {
        const uint8_t* p = at;
        for (; *word; ++word, ++p) {
            if (p == end || (*p | 0x20) != *word) {
                return false;
            }
        }
        return p == end;
    };
    return at == end ? Wanted::Show : is("on") ? Wanted::On : is("off") ? Wanted::Off : Wanted::Unknown;
}

}  // namespace

extern "C" void ProgramEntry() {
    Wanted wanted = ReadArgument();
    if (wanted == Wanted::Unknown) {
        WriteText("BREAK: expected ON or OFF\r\n");
        ExitToDos(1);
    }
    if (wanted == Wanted::Show) {
        WriteText(GetBreakChecking() ? "BREAK is on\r\n" : "BREAK is off\r\n");
        ExitToDos(0);
    }
    SetBreakChecking(wanted == Wanted::On ? 1 : 0);
    ExitToDos(0);
}
