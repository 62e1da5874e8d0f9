/* TOLV_NFO.EXE: an MZ header followed by one 64 KiB segment that holds the
   code, the read-only data (the document image among it) and the data; the
   uninitialised data and the stack follow it in memory, not in the file.
   The header asks DOS for exactly the memory the program needs: its
   minimum and maximum allocation are both the paragraphs of uninitialised
   data and stack. No relocations: CS = SS = the load segment. */
OUTPUT_FORMAT(binary)
ENTRY(_start)

HeaderBytes = 32;
StackBytes = DEFINED(StackBytes) ? StackBytes : 1536;

SECTIONS
{
  .header 0 : AT(0)
  {
    SHORT(0x5A4D)                        /* "MZ" */
    SHORT(FileBytes % 512)               /* bytes in the last page */
    SHORT((FileBytes + 511) / 512)       /* pages of 512 bytes */
    SHORT(0)                             /* relocations */
    SHORT(HeaderBytes / 16)              /* header paragraphs */
    SHORT(ExtraParagraphs)               /* minimum allocation */
    SHORT(ExtraParagraphs)               /* maximum allocation */
    SHORT(0)                             /* SS, relative to the load segment */
    SHORT(StackTop)                      /* SP */
    SHORT(0)                             /* checksum */
    SHORT(_start)                        /* IP */
    SHORT(0)                             /* CS, relative to the load segment */
    SHORT(0x1C)                          /* relocation table offset */
    SHORT(0)                             /* overlay number */
    SHORT(BssEnd)                        /* end of the uninitialised data, */
    SHORT(0)                             /* where the stack's room begins */
  }

  .image 0 : AT(HeaderBytes)
  {
    KEEP(*(.startup))
    *(.text .text.*)
    *(.rodata .rodata.*)
    *(.data .data.*)
    ImageEnd = .;
  }

  .bss (NOLOAD) : ALIGN(16)
  {
    BssStart = .;
    *(.bss .bss.* COMMON)
    BssEnd = .;
    . = ALIGN(16);
    StackBottom = .;
    . += StackBytes;
    StackTop = .;
  }

  FileBytes = HeaderBytes + ImageEnd;
  ExtraParagraphs = (StackTop - ((ImageEnd + 15) & ~15)) / 16;

  ASSERT(StackTop <= 0xFFFE, "the program does not fit one 64 KiB segment")

  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) }
}
