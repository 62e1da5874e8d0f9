// The BIOS, DOS and multiplex calls of the DOS build. Each entry takes a
// pointer to a Registers block (AX, BX, CX, DX, Flags) in EAX, where the
// compiled code passes its first argument (it is built with -mregparm=3),
// loads the four registers from it, raises its interrupt and stores the
// four registers and the flags back. EBX, ESI, EDI, EBP (which the compiled code expects kept) and ES
// (which its string moves rely on) survive the call whatever the interrupt
// handler does with them. The labels are the C++ names of the functions in
// platform/machine.h.
    .code16
    .text

    .globl _Z9VideoBiosR9Registers
_Z9VideoBiosR9Registers:
    call LoadRegisters
    int $0x10
    jmp StoreRegisters

    .globl _Z12KeyboardBiosR9Registers
_Z12KeyboardBiosR9Registers:
    call LoadRegisters
    int $0x16
    jmp StoreRegisters

    .globl _Z10SystemBiosR9Registers
_Z10SystemBiosR9Registers:
    call LoadRegisters
    int $0x15
    jmp StoreRegisters

    .globl _Z9MultiplexR9Registers
_Z9MultiplexR9Registers:
    call LoadRegisters
    int $0x2F
    jmp StoreRegisters

    .globl _Z7DosCallR9Registers
_Z7DosCallR9Registers:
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
    movw 2(%si), %bx
    movw 4(%si), %cx
    movw 6(%si), %dx
    movw (%si), %ax
    ret

// Stores AX, BX, CX, DX and the flags into the block, restores what
// LoadRegisters saved and returns to the compiled caller.
StoreRegisters:
    pushfw
    movw %sp, %bp
    movw 2(%bp), %si
    movw %ax, (%si)
    movw %bx, 2(%si)
    movw %cx, 4(%si)
    movw %dx, 6(%si)
    popw 8(%si)
    popw %ax
    popw %es
    popl %ebp
    popl %edi
    popl %esi
    popl %ebx
    retl
