// SCRMODE.EXE: sets the screen the DOSBox suite starts the viewer on, as a
// shell or the MODE command leaves it. "SCRMODE M" sets BIOS video mode M
// (one hexadecimal digit); "SCRMODE M 50" then loads the ROM's 8x8 font,
// which gives an 80-column text mode its 50 rows (MODE CON LINES=50 does
// the same). Anything else is refused with exit code 1.
#include "platform/machine.h"
#include "platform/video_bios.h"
#include "tests/dosbox/dos_text.h"

namespace {

// The words of the command tail: the mode digit and, if any, "50".
bool ReadArguments(uint8_t& mode, bool& fiftyRows) {
    const uint8_t* tail = CommandTail();
    const uint8_t* end = tail + 1 + tail[0];
    const uint8_t* at = tail + 1;
    while (at < end && *at == ' ') {
        ++at;
    }
    if (at == end) {
        return false;
    }
    uint8_t digit = *at++;
    if (digit >= '0' && digit <= '9') {
        mode = static_cast<uint8_t>(digit - '0');
    } else if ((digit | 0x20) >= 'a' && (digit | 0x20) <= 'f') {
        mode = static_cast<uint8_t>((digit | 0x20) - 'a' + 10);
    } else {
        return false;
    }
    while (at < end && *at == ' ') {
        ++at;
    }
    fiftyRows = end - at >= 2 && at[0] == '5' && at[1] == '0';
    at += fiftyRows ? 2 : 0;
    while (at < end && *at == ' ') {
        ++at;
    }
    return at == end;
}

}  // namespace

extern "C" void ProgramEntry() {
    uint8_t mode = 0;
    bool fiftyRows = false;
    if (!ReadArguments(mode, fiftyRows)) {
        WriteText("SCRMODE: expected a video mode digit, and 50 for 50 rows: SCRMODE 3 50\r\n");
        ExitToDos(1);
    }
    SetVideoMode(mode);
    if (fiftyRows) {
        LoadFont8x8Rows();
    }
    ExitToDos(0);
}
