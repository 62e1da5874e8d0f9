/*
 * Drives the CRT controller through its index and data ports: the index goes out first, and it
 * picks the register that the data port then reaches.
 */
#include "platform/crtc.h"

#include "platform/machine.h"
#include "platform/vga.h"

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
    // CrtcRead left the index on this register, so only the data goes out; 0Fh with mask and bits
    // both 40h becomes 4Fh.
    PortOut(CrtcDataPort, static_cast<uint8_t>((value & ~mask) | (bits & mask)));
}

void SetDisplayStart(uint16_t address) {
    CrtcWrite(CrtcStartAddressLow, static_cast<uint8_t>(address));
    CrtcWrite(CrtcStartAddressHigh, static_cast<uint8_t>(address >> 8));
}

void SetLineCompare(uint16_t value) {
    WaitForRetrace();
    CrtcModify(CrtcMaximumScanLine, MaximumScanLineLineCompare9,
               static_cast<uint8_t>((value >> 9) & 1 ? MaximumScanLineLineCompare9 : 0));
    CrtcWrite(CrtcLineCompare, static_cast<uint8_t>(value));
    CrtcModify(CrtcOverflow, OverflowLineCompare8,
               static_cast<uint8_t>((value >> 8) & 1 ? OverflowLineCompare8 : 0));
}
