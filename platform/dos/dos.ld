/* A viewer template: one 64 KiB segment's code, read-only data and data,
   behind a 16-byte descriptor, made into an executable by the host's
   viewer file writer (host/viewer_file/), which writes the MZ header and
   appends the carried block and the document.

   The descriptor, words little-endian:
     0  "DTPL"
     4  the image's bytes, a multiple of 16 (the carried block follows it)
     6  the entry point's offset (_start)
     8  CarriedStart: where the start-up code moves the carried block, the
        top of the program's stack
     10 the end of the uninitialised data, where the stack's room begins
     12 four bytes of zero

   In memory, with CS = DS = ES = SS the load segment: the image from 0
   (its one-time start-up code last), the uninitialised data over that
   start-up code and the stack above it, the carried block from
   CarriedStart (near, the texts are read in place), and the document in
   a segment of its own on the next paragraph after the block. No
   relocations. */
OUTPUT_FORMAT(binary)
ENTRY(_start)

StackBytes = DEFINED(StackBytes) ? StackBytes : 1536;

SECTIONS
{
  .descriptor 0 : AT(0)
  {
    BYTE(0x44) BYTE(0x54) BYTE(0x50) BYTE(0x4C)   /* "DTPL" */
    SHORT(ImageEnd)
    SHORT(_start)
    SHORT(CarriedStart)
    SHORT(BssEnd)
    LONG(0)
  }

  .image 0 : AT(16)
  {
    *(.text .text.*)
    *(.rodata .rodata.*)
    *(.data .data.*)
    . = ALIGN(16);
    ResidentEnd = .;
    /* What runs once at the start (startup.S, and the unpacker compiled
       into .startup.unpack): under the uninitialised data, which wipes it
       out when it is cleared. */
    KEEP(*(.startup))
    KEEP(*(.startup.unpack))
    . = ALIGN(16);
    ImageEnd = .;
  }

  .bss ResidentEnd (NOLOAD) :
  {
    BssStart = .;
    *(.bss .bss.* COMMON)
    BssEnd = .;
    . = ALIGN(16);
    StackBottom = .;
    . += StackBytes;
    StackTop = .;
  }

  CarriedStart = StackTop;
  /* Paragraph numbers, relative to the load segment, for the start-up
     code's segment arithmetic. */
  ImageParagraphs = ImageEnd / 16;
  CarriedParagraph = CarriedStart / 16;

  ASSERT(StackTop <= 0xF000, "the program leaves too little of its segment for the carried block")
  /* The one-time start-up code may reach into the stack's room (in a
     program with little uninitialised data) but not into its top, which
     the start-up code itself and the interrupts during it use. */
  ASSERT(ImageEnd + 512 <= StackTop, "the start-up code reaches into the top of the stack it runs on")

  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) }
}
