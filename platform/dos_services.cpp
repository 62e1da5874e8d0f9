#include "platform/dos_services.h"

#include "platform/machine.h"

namespace {

// Service 33h with AX = `ax` and DL = `dl`; returns DL.
uint8_t BreakChecking(uint16_t ax, uint8_t dl) {
    Registers registers = {ax, 0, 0, dl, 0};
    DosCall(registers);
    return static_cast<uint8_t>(registers.Dx);
}

}  // namespace

uint8_t GetBreakChecking() {
    return BreakChecking(DosGetBreakChecking, 0);
}

void SetBreakChecking(uint8_t on) {
    BreakChecking(DosSetBreakChecking, on);
}
