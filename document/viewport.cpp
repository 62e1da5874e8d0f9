#include "document/viewport.h"

#include "platform/machine.h"
#include "platform/vga.h"

uint8_t PageBuffer[FullPageBytes];
int32_t ViewPosition;
uint16_t PageBytes;
uint16_t DocumentBytes;

void SetDisplayStart(uint16_t address) {
    CrtcWrite(CrtcStartAddressLow, static_cast<uint8_t>(address));
    CrtcWrite(CrtcStartAddressHigh, static_cast<uint8_t>(address >> 8));
}

// Assembles the view in PageBuffer from the carried document, then moves
// it to the document page in one block.
void ShowDocumentAt(uint16_t offset) {
    DocumentMove(PageBuffer, offset, PageBytes);
    TextMove(DocumentPageOffset, PageBuffer, PageBytes);
    ViewPosition = offset;
}
