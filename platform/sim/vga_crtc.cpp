/*
 * Assembles values spread over several registers of a register file, and applies index selection
 * and write protection to data writes; Program replaces the whole file regardless of that
 * protection.
 */
#include "platform/sim/vga_crtc.h"

#include "platform/crtc.h"

uint16_t LineCompareOf(const CrtcRegisterFile& crtc) {
    return static_cast<uint16_t>(crtc[CrtcLineCompare] | ((crtc[CrtcOverflow] & OverflowLineCompare8) << 4) |
                                 ((crtc[CrtcMaximumScanLine] & MaximumScanLineLineCompare9) << 3));
}

uint16_t DisplayStartOf(const CrtcRegisterFile& crtc) {
    return static_cast<uint16_t>((crtc[CrtcStartAddressHigh] << 8) | crtc[CrtcStartAddressLow]);
}

int DisplayedLinesOf(const CrtcRegisterFile& crtc) {
    const uint8_t overflow = crtc[CrtcOverflow];
    // Overflow bits 1 and 6 supply bits 8 and 9, and the value is the last line's number: 8Fh with
    // Overflow bit 1 set gives 143 + 256 + 1 = 400.
    return crtc[CrtcVerticalDisplayEnd] + ((overflow & OverflowVerticalDisplayEnd8) << 7) +
           ((overflow & OverflowVerticalDisplayEnd9) << 3) + 1;
}

uint8_t CrtcModel::ReadData() const {
    return IndexValue < CrtcRegisterCount ? File[IndexValue] : 0xFF;
}

bool CrtcModel::WriteData(uint8_t value) {
    if (IndexValue >= CrtcRegisterCount) {
        return false;
    }
    uint8_t& reg = File[IndexValue];
    // Vertical Retrace End itself lies above the protected range, so its bit 7 can always be
    // cleared to unlock the others.
    const bool isProtected = (File[CrtcVerticalRetraceEnd] & CrtcProtectBit) && IndexValue <= CrtcOverflow;
    if (!isProtected) {
        reg = value;
    } else if (IndexValue == CrtcOverflow) {
        reg = static_cast<uint8_t>((reg & ~OverflowLineCompare8) | (value & OverflowLineCompare8));
    }
    return true;
}

void CrtcModel::Program(const CrtcRegisterFile& registers) {
    File = registers;
    IndexValue = 0;
}
