#include "platform/multiplex.h"

#include "platform/machine.h"

void CallMultiplex(uint16_t ax, uint16_t bx) {
    Registers registers = {ax, bx, 0, 0, 0};
    Multiplex(registers);
}
