/*
 * Drives the CRT controller through its index and data ports and times retrace by polling.
 */
#include "platform/vga.h"

#include "platform/machine.h"

uint8_t CrtcRead(uint8_t index) {
    PortOut(CrtcIndexPort, index);
    return PortIn(CrtcDataPort);
}

void CrtcWrite(uint8_t index, uint8_t value) {
    PortOut(CrtcIndexPort, index);
    PortOut(CrtcDataPort, value);
}

void CrtcModify(uint8_t index, uint8_t mask, uint8_t bits) {
    uint8_t value = CrtcRead(index);
    // CrtcRead left the index port on this register, so only the data is written.
    PortOut(CrtcDataPort, static_cast<uint8_t>((value & ~mask) | (bits & mask)));
}

void WaitForRetrace() {
    // Without this loop, a call made mid-retrace would return at once, partway through the pulse.
    while (PortIn(InputStatus1Port) & VerticalRetraceBit) {
    }
    while (!(PortIn(InputStatus1Port) & VerticalRetraceBit)) {
    }
}
