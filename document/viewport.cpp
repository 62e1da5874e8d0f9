#include "document/viewport.h"

#include "platform/machine.h"
#include "platform/program_state.h"
#include "platform/vga.h"

// Assembles the view in Program.PageBuffer from the carried document, then moves
// it to the document page in one block.
void ShowDocumentAt(uint16_t offset) {
    DocumentMove(Program.PageBuffer, offset, Program.ViewBytes);
    TextMove(DocumentPageOffset, Program.PageBuffer, Program.ViewBytes);
    Program.ViewPosition = offset;
}
