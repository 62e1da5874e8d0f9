/*
 * Busy-waits on the colour status port until a retrace begins.
 */
#include "platform/vga.h"

#include "platform/machine.h"

void WaitForRetrace() {
    while (PortIn(InputStatus1Port) & VerticalRetraceBit) {
    }
    while (!(PortIn(InputStatus1Port) & VerticalRetraceBit)) {
    }
}
