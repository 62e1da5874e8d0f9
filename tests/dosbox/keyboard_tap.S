// CALIBRAT.EXE's keyboard tap: an interrupt 9 (IRQ1) handler that keeps
// every byte the keyboard controller delivers in a ring of 256 bytes, then
// hands the interrupt on to the handler it replaced, which reads port 60h
// again and goes on as before. Polling the port instead would miss bytes
// that DOSBox delivers a fraction of a millisecond apart.
    .code16
    .text
    .globl KeyboardTap
KeyboardTap:
    pushw %ax
    pushw %bx
    pushw %ds
    movw %cs, %ax
    movw %ax, %ds
    inb $0x60, %al
    movw TapHead, %bx
    movb %al, TapBytes(%bx)
    incb %bl
    movw %bx, TapHead
    popw %ds
    popw %bx
    popw %ax
    ljmpw *%cs:PreviousKeyboardHandler

// The Ctrl-Break handler of CALIBRAT.EXE: counts the calls of interrupt 1Bh
// (the BIOS's Ctrl-Break call) in BreakCalls, and does nothing else.
    .globl CountBreak
CountBreak:
    incw %cs:BreakCalls
    iretw
