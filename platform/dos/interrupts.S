// The BIOS, DOS and multiplex calls of the DOS build. Each entry takes a
// pointer to a Registers block (AX, BX, CX, DX, Flags) in EAX, where the
// compiled code passes its first argument (it is built with -mregparm=3),
// loads the four registers from it, raises its interrupt and stores the
// four registers and the flags back. EBX, ESI, EDI, EBP (which the compiled code expects kept) and ES
// (which its string moves rely on) survive the call whatever the interrupt
// handler does with them. The labels are the names of the functions in
// platform/machine.h, which gives them C linkage; the block's layout is
// Registers there.
    .code16

#include "asm_offsets.h"
    .text

    .globl VideoBios
VideoBios:
    call LoadRegisters
    int $0x10
    jmp StoreRegisters

    .globl KeyboardBios
KeyboardBios:
    call LoadRegisters
    int $0x16
    jmp StoreRegisters

    .globl SystemBios
SystemBios:
    call LoadRegisters
    int $0x15
    jmp StoreRegisters

    .globl Multiplex
Multiplex:
    call LoadRegisters
    int $0x2F
    jmp StoreRegisters

    .globl DosCall
DosCall:
    call LoadRegisters
    int $0x21
    jmp StoreRegisters

// Saves what must survive, keeps the block's address on the stack and
// loads AX, BX, CX, DX from the block.
LoadRegisters:
    popw %cx
    pushl %ebx
    pushl %esi
    pushl %edi
    pushl %ebp
    pushw %es
    pushw %ax
    pushw %cx
    movw %ax, %si
    movw RegistersBx(%si), %bx
    movw RegistersCx(%si), %cx
    movw RegistersDx(%si), %dx
    movw RegistersAx(%si), %ax
    ret

// Stores AX, BX, CX, DX and the flags into the block, restores what
// LoadRegisters saved and returns to the compiled caller.
StoreRegisters:
    pushfw
    movw %sp, %bp
    movw 2(%bp), %si
    movw %ax, RegistersAx(%si)
    movw %bx, RegistersBx(%si)
    movw %cx, RegistersCx(%si)
    movw %dx, RegistersDx(%si)
    popw RegistersFlags(%si)
    popw %ax
    popw %es
    popl %ebp
    popl %edi
    popl %esi
    popl %ebx
    retl
