/*
 * Turns the wait's CX:DX count of microseconds into nanoseconds; other functions get the carry
 * flag and no delay.
 */
#include "platform/sim/system_bios.h"

#include "platform/bios.h"

int64_t SystemBiosCall(Registers& r) {
    if ((r.Ax & 0xFF00) != SystemWait) {
        r.Flags |= CarryFlag;
        return 0;
    }
    r.Flags &= static_cast<uint16_t>(~CarryFlag);
    const int64_t microseconds = (static_cast<int64_t>(r.Cx) << 16) | r.Dx;
    return microseconds * 1000;
}
