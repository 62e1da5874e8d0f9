// DOS start-up of TOLV_NFO.EXE. DOS enters here with CS:IP and SS:SP taken
// from the MZ header (all relative to the load segment) and DS = ES = PSP.
// The program lives in one 64 KiB segment: code, data, stack and the
// uninitialised data share it, so CS = DS = ES = SS from here on.
    .code16
    .section .startup,"ax"
    .globl _start
_start:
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
    movw $0x4C00, %ax
    int $0x21

// Ctrl-Break (interrupt 1Bh) and Ctrl-C (interrupt 23h) land here while the
// program runs, and are ignored.
    .globl BreakIgnored
BreakIgnored:
    iretw
