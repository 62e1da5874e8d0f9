// The packed form of a document of text cells, as a viewer file may carry
// it, and its unpacker. The packer is host/viewer_file/cell_packer.h.
//
// A packed document is a row of tokens, each a control byte and what the
// token needs; a token stands for 1 to 65 cells (a cell is two bytes,
// character then attribute). The top two bits of the control byte say the
// kind, its low six bits L the cells:
//
//   00  cells  L + 1 cells as they are: 2 (L + 1) bytes follow
//   01  text   L + 1 cells of one attribute: the attribute, then the
//              L + 1 characters
//   10  run    L + 2 copies of one cell: the cell follows
//   11  match  L + 2 cells copied from D cells back in the output, the
//              copy running forwards (a match may overlap what it writes):
//              one byte B follows; B below 80h gives D = B + 1, otherwise
//              one more byte B2 gives D = (B - 80h) * 256 + B2 + 1
//
// The packed bytes may sit in the same buffer as the output, behind it:
// every token is read before its cells are written, but for the
// characters of cells and text tokens, each read before its cell is
// written, so the unpacker may write up to where it has read.
#pragma once

#include <stdint.h>

// Unpacks the tokens in [in, inEnd) into [out, outEnd), forwards. Reads
// nothing outside [in, inEnd) and writes nothing outside [out, outEnd),
// whatever the bytes; a match reaches back no further than `out`. True when
// the tokens filled the output exactly; false, with the output written up
// to some point, for a token that needs more input than is left, more room
// than is left, or cells from before `out`. Uses no global data, so that
// the viewer's start-up code can call it with DS = ES = the document's
// segment and near pointers into it; with C linkage, as the start-up
// code calls it by name.
extern "C" bool UnpackCells(uint8_t* out, uint8_t* outEnd, const uint8_t* in, const uint8_t* inEnd);
