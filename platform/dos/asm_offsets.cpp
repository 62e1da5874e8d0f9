// The constants the start-up and interrupt code use, taken from their C++
// definitions as the build's first step for every DOS program: this file
// is compiled to assembly only (never linked), each constant appears there
// as a line "->NAME VALUE", and asm_offsets.cmake writes those lines as
// the assembler's .set directives into asm_offsets.h, which startup.S and
// interrupts.S include. A change of the carried block's layout or of
// Registers thus reaches the assembly with the C++, and a change the
// assembly cannot follow fails here, at compile time.
#include "platform/carried_block_layout.h"
#include "platform/dos_services.h"
#include "platform/machine.h"

// The start-up code reads the block's size and both document lengths as
// words and the flags as a byte, each at its own offset.
static_assert(CarriedBytesAt + 2 <= DocumentBytesAt || DocumentBytesAt + 2 <= CarriedBytesAt,
              "the start-up code reads the block's size as a word of its own");
static_assert(DocumentBytesAt + 2 <= StoredDocumentBytesAt || StoredDocumentBytesAt + 2 <= DocumentBytesAt,
              "the start-up code reads both document lengths as words of their own");
static_assert(CarriedFlagsAt + 1 <= CarriedTextsAt, "the flags are a byte of the header");
// interrupts.S loads and stores the registers as words, AX first, and the
// flags after DX.
static_assert(sizeof(Registers) == 10, "Registers is five words");

void AsmOffsets() {
    asm volatile("\n->CarriedBytesAt %c0" : : "i"(CarriedBytesAt));
    asm volatile("\n->DocumentBytesAt %c0" : : "i"(DocumentBytesAt));
    asm volatile("\n->StoredDocumentBytesAt %c0" : : "i"(StoredDocumentBytesAt));
    asm volatile("\n->CarriedFlagsAt %c0" : : "i"(CarriedFlagsAt));
    asm volatile("\n->PackedDocumentFlag %c0" : : "i"(PackedDocumentFlag));
    asm volatile("\n->PspCommandTailAt %c0" : : "i"(PspCommandTailAt));
    asm volatile("\n->CommandTailBytes %c0" : : "i"(CommandTailBytes));
    asm volatile("\n->RegistersAx %c0" : : "i"(__builtin_offsetof(Registers, Ax)));
    asm volatile("\n->RegistersBx %c0" : : "i"(__builtin_offsetof(Registers, Bx)));
    asm volatile("\n->RegistersCx %c0" : : "i"(__builtin_offsetof(Registers, Cx)));
    asm volatile("\n->RegistersDx %c0" : : "i"(__builtin_offsetof(Registers, Dx)));
    asm volatile("\n->RegistersFlags %c0" : : "i"(__builtin_offsetof(Registers, Flags)));
}
