// Makes a DOS viewer file from a viewer template (linked by the build with
// platform/dos/dos.ld: a 16-byte descriptor, then the image) and the
// carried data:
//
//   offset 0   the MZ header, 48 bytes, written here:
//                00h "MZ"; 02h bytes in the last 512-byte page; 04h pages;
//                06h no relocations; 08h three header paragraphs;
//                0Ah, 0Ch minimum = maximum allocation, the paragraphs
//                    the layout needs beyond the load image;
//                0Eh SS, 10h SP: a start-up stack of 256 bytes at the
//                    top of that memory, above everything loaded;
//                12h checksum 0; 14h IP = the template's entry point;
//                16h CS = 0; 18h relocation table at 1Ch (empty);
//                1Ah overlay 0;
//                1Ch the image's bytes (where the carried block starts in
//                    the load image), 1Eh the end of the uninitialised
//                    data, 20h the top of the program's own stack (its
//                    room is the difference); zeros to 30h
//   offset 48  the template's image, a multiple of 16 bytes
//   then       the carried block, then the document as stored.
//
// In memory (from the load segment): the image; above it the uninitialised
// data and the stack up to the template's CarriedStart, where the start-up
// code moves the carried block; the document on the next paragraph.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "host/viewer_file/carried_block_writer.h"

// What the descriptor of a template says.
struct ViewerTemplateLayout {
    uint16_t ImageBytes = 0;
    uint16_t Entry = 0;
    uint16_t CarriedStart = 0;
    uint16_t BssEnd = 0;
};

// Reads the descriptor of `templ`; false, with `fault`, when it is not one.
bool ReadTemplateLayout(const std::vector<uint8_t>& templ, ViewerTemplateLayout& layout, std::string& fault);

// How the file stores the document. Packed: as document/cell_unpacker.h
// reads it, which the start-up code unpacks in place, where that is
// smaller than the document and needs no room beyond it (nearly always);
// the document as it is otherwise.
enum class DocumentStorage { Plain, Packed };

// The viewer file for `templ` with `carried`, its document stored as
// `storage` says (nfo_compile packs unless told --unpacked); false, with `fault`, when they do not fit one program
// segment and its document segment.
bool MakeViewerExe(const std::vector<uint8_t>& templ, const CarriedData& carried, std::vector<uint8_t>& exe,
                   std::string& fault, DocumentStorage storage);

// The carried data of a viewer file made by MakeViewerExe, its document
// unpacked if the file stores it packed (the block then says so no more);
// false, with `fault`, when `exe` is not one.
bool ReadViewerExe(const std::vector<uint8_t>& exe, CarriedData& carried, std::string& fault);

// The template carried inside this tool: the viewer program as the build
// linked it.
std::vector<uint8_t> BuiltViewerTemplate();
