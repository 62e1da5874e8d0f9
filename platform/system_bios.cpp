/*
 * Waits through one BIOS call that counts in microseconds.
 */
#include "platform/system_bios.h"

#include "platform/bios.h"
#include "platform/machine.h"

void Delay(uint16_t milliseconds) {
    // Needs 32 bits: 1000 ms is F4240h microseconds, so CX 000Fh, DX 4240h.
    uint32_t microseconds = static_cast<uint32_t>(milliseconds) * 1000;
    Registers registers = {SystemWait, 0, static_cast<uint16_t>(microseconds >> 16),
                           static_cast<uint16_t>(microseconds), 0};
    SystemBios(registers);
}
