// DOS start-up of a viewer file. DOS enters here with CS:IP and SS:SP taken
// from the MZ header (relative to the load segment) and DS = ES = PSP.
//
// DOS has loaded the file's carried block and document right after the
// image (at ImageParagraphs); they belong above the uninitialised data and
// the stack (at CarriedParagraph), which share the image's 64 KiB segment
// at fixed addresses. The header's stack lies at the top of the memory DOS
// gives, above everything loaded, so that the processor check and any
// interrupt before the move touch none of the loaded bytes. The move is
// backwards, highest bytes first, since every destination lies above its
// source, in chunks of 32 KiB that each fit one segment; it runs with
// interrupts off and no stack in use, as its first destinations may cover
// the header's stack. Then CS = DS = ES = SS, with the program's own stack
// below the carried block.
//
// A document stored packed is then unpacked in place (see
// document/cell_unpacker.h): moved to the top of its place and unpacked
// forwards into it, before anything of the program runs.
//
// All of it but ProgramStart and BreakIgnored runs once, from the section
// .startup (the unpacker's code with it), which dos.ld puts at the end of
// the image, under the uninitialised data: it costs the file its bytes but
// no memory, as the data's clearing in ProgramStart wipes it out. What it
// sets for the program (the command tail, the document's segment) is
// initialised data for that reason.
    .code16

// Where the carried block keeps its size, the document's lengths and the
// flags (platform/carried_block_layout.h), and where the PSP keeps the
// command tail (platform/dos_services.h).
#include "asm_offsets.h"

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
    movw %ds, %bp                       // the PSP
    movw %cs, %ax
    movw %ax, %ds
    // Paragraphs to move: the carried block and the document as stored.
    movw ImageEnd + CarriedBytesAt, %bx
    shrw $4, %bx
    movw ImageEnd + StoredDocumentBytesAt, %dx
    addw $15, %dx                       // the file pads it to a paragraph
    shrw $4, %dx
    addw %dx, %bx
    cli
    std
1:  testw %bx, %bx
    jz 3f
    movw $0x800, %cx                    // at most 32 KiB a chunk
    cmpw %cx, %bx
    jae 2f
    movw %bx, %cx
2:  subw %cx, %bx
    movw %cs, %ax
    addw $ImageParagraphs, %ax
    addw %bx, %ax
    movw %ax, %ds
    movw %cs, %ax
    addw $CarriedParagraph, %ax
    addw %bx, %ax
    movw %ax, %es
    shlw $2, %cx                        // double words
    movw %cx, %si
    shlw $2, %si
    subw $4, %si
    movw %si, %di
    rep movsl
    jmp 1b
3:  cld
    movw %cs, %ax
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %ss                       // no interrupt before the next move
    movw $StackTop, %sp
    sti
    // Keep the command tail (PSP:0080h, length byte and 127 bytes) and
    // the environment's segment (PSP:002Ch).
    movw %bp, %ds
    movw 0x2C, %ax
    movw %ax, %es:EnvironmentSegment
    movw $PspCommandTailAt, %si
    movw $DosCommandTail, %di
    movw $CommandTailBytes, %cx
    rep movsb
    movw %es, %ax
    movw %ax, %ds
    // The document's segment: the paragraph after the carried block.
    movw CarriedStart + CarriedBytesAt, %ax
    shrw $4, %ax
    addw $CarriedParagraph, %ax
    movw %cs, %dx
    addw %dx, %ax
    movw %ax, DocumentSegment
    testb $PackedDocumentFlag, CarriedStart + CarriedFlagsAt
    jz 4f
    // The packed bytes to the top of the document's place, highest first,
    // as they may overlap where they go.
    movw CarriedStart + DocumentBytesAt, %dx
    movw CarriedStart + StoredDocumentBytesAt, %bx
    movw %ax, %ds
    movw %ax, %es
    movw %bx, %si
    decw %si
    movw %dx, %di
    decw %di
    movw %bx, %cx
    std
    rep movsb
    cld
    // UnpackCells(out 0, outEnd N, in N - P, inEnd N), near pointers into
    // the document's segment: the first three in EAX, EDX and ECX, the
    // last on the stack (-mregparm=3). The compiled code takes the upper
    // halves of its registers as zero.
    movzwl %dx, %edx
    movzwl %bx, %ebx
    movl %edx, %ecx
    subl %ebx, %ecx
    movzwl %sp, %esp
    xorl %eax, %eax
    xorl %ebx, %ebx
    xorl %esi, %esi
    xorl %edi, %edi
    pushl %edx
    calll UnpackCells
    popl %edx
    movw %cs, %ax
    movw %ax, %ds
    movw %ax, %es
    // Compiled code addresses through 32-bit registers: their upper halves
    // must be zero, whatever DOS or an earlier program left there.
4:  movzwl %sp, %esp
    xorl %eax, %eax
    xorl %ebx, %ebx
    xorl %ecx, %ecx
    xorl %edx, %edx
    xorl %esi, %esi
    xorl %edi, %edi
    xorl %ebp, %ebp
    movw $BssStart, %di
    movw $BssEnd, %cx
    subw %di, %cx
    jmp ProgramStart

// From here on the program's memory is its own: the part of the start-up
// that stays.
    .text
ProgramStart:
    // DOS does not clear the memory it gives: zero the uninitialised data
    // (from DI, CX bytes), and with it the start-up code above.
    rep stosb
    calll ProgramEntry
    // ProgramEntry ends the program through ExitToDos; this is a backstop.
    movw $0x4C00, %ax               // DOS: end the program, exit code 0
    int $0x21

// Ctrl-Break (interrupt 1Bh) and Ctrl-C (interrupt 23h) land here while the
// program runs, and are ignored.
    .globl BreakIgnored
BreakIgnored:
    iretw
