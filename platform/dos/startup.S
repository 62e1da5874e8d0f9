// DOS start-up of TOLV_NFO.EXE. DOS enters here with CS:IP and SS:SP taken
// from the MZ header (all relative to the load segment) and DS = ES = PSP.
// The program lives in one 64 KiB segment: code, data, stack and the
// uninitialised data share it, so CS = DS = ES = SS from here on.
    .code16
    .section .startup,"ax"
    .globl _start
_start:
    // The compiled code needs a 386: test the processor first, in 8086
    // instructions only (the assembler refuses any other here).
    .arch i8086
    pushf                           // FLAGS as DOS gave them, for afterwards
    // An 8086 or 186 keeps FLAGS bits 12-15 set whatever is loaded.
    pushf
    popw %ax
    andw $0x0FFF, %ax
    pushw %ax
    popf
    pushf
    popw %ax
    andw $0xF000, %ax
    cmpw $0xF000, %ax
    je TooOldProcessor
    // A 286 in real mode keeps them clear whatever is loaded; a 386 lets
    // at least the nested-task bit (14) change, also in virtual 8086 mode.
    orw $0xF000, %ax
    pushw %ax
    popf
    pushf
    popw %ax
    testw $0xF000, %ax
    jnz ProcessorIsEnough
TooOldProcessor:
    pushw %cs
    popw %ds
    movw $TooOldText, %dx
    movb $0x09, %ah                 // DOS: write a $-terminated string
    int $0x21
    movw $0x4C01, %ax               // DOS: end the program, exit code 1
    int $0x21
TooOldText:
    .ascii "TOLV_NFO needs a 386 or later processor.\r\n$"
    .arch generic32
ProcessorIsEnough:
    popf
    cld
    movw %cs, %ax
    movw %ax, %es
    // DOS does not clear the memory it gives: zero the uninitialised data.
    movw $BssStart, %di
    movw $BssEnd, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    // Keep the command tail (PSP:0080h, length byte and 127 bytes).
    movw $0x80, %si
    movw $DosCommandTail, %di
    movw $128, %cx
    rep movsb
    movw %es, %ax
    movw %ax, %ds
    // Compiled code addresses through 32-bit registers: their upper halves
    // must be zero, whatever DOS or an earlier program left there.
    movzwl %sp, %esp
    xorl %eax, %eax
    xorl %ebx, %ebx
    xorl %ecx, %ecx
    xorl %edx, %edx
    xorl %esi, %esi
    xorl %edi, %edi
    xorl %ebp, %ebp
    calll ProgramEntry
    // ProgramEntry ends the program through ExitToDos; this is a backstop.
    movw $0x4C00, %ax               // DOS: end the program, exit code 0
    int $0x21

// Ctrl-Break (interrupt 1Bh) and Ctrl-C (interrupt 23h) land here while the
// program runs, and are ignored.
    .globl BreakIgnored
BreakIgnored:
    iretw
