#include "document/viewport.h"

#include "platform/machine.h"
#include "platform/vga.h"

uint8_t PageBuffer[FullPageBytes];
int32_t ViewPosition;
uint16_t PageBytes;

void SetDisplayStart(uint16_t address) {
    CrtcWrite(CrtcStartAddressLow, static_cast<uint8_t>(address));
    CrtcWrite(CrtcStartAddressHigh, static_cast<uint8_t>(address >> 8));
}

// Assembles the view byte by byte in PageBuffer, then moves it to the
// document page in one block.
void ShowDocumentAt(uint16_t offset) {
    for (uint16_t i = 0; i < PageBytes; ++i) {
        PageBuffer[i] = DocumentImage[offset + i];
    }
    TextMove(DocumentPageOffset, PageBuffer, PageBytes);
    ViewPosition = offset;
}
