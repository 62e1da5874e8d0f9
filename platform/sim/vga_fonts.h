// The simulated VGA's characters: the sequencer's clocking mode (8- or
// 9-dot cells) and character map select (which font block attribute bit 3
// set and clear show), through ports 3C4h and 3C5h, and the font memory of
// plane 2, eight blocks of 256 glyphs, each glyph 32 bytes of which a
// 16-line font uses the first 16. The BIOS mode set loads its ROM font
// (code page 437) into block 0 and sets 9-dot cells and map 0 for both.
#pragma once

#include <stdint.h>

#include <array>
#include <memory>

#include "platform/vga_look.h"

constexpr int FontBlocks = 8;
constexpr int GlyphBytes = 32;
using FontBlock = std::array<uint8_t, 256 * GlyphBytes>;
using FontMemory = std::array<FontBlock, FontBlocks>;

class FontModel {
public:
    FontModel();

    // What the BIOS mode set leaves.
    void Reset();

    bool PortIn(uint16_t port, uint8_t& value) const;
    bool PortOut(uint16_t port, uint8_t value);

    // Interrupt 10h function 1100h: `count` glyphs of `height` lines into
    // block `block` from code `first` on.
    void LoadGlyphs(uint8_t block, uint8_t height, uint16_t first, uint16_t count, const uint8_t* glyphs);
    // Interrupt 10h function 1103h.
    void SelectMaps(uint8_t select) { Sequencer[SequencerCharacterMaps] = select; }

    uint8_t Register(uint8_t index) const { return Sequencer[index % Sequencer.size()]; }
    bool EightDots() const { return (Sequencer[SequencerClockingMode] & ClockingEightDots) != 0; }
    // The block that attribute bit 3 set (map A) or clear (map B) shows.
    int BlockOf(bool bit3) const;
    // The memory as it is now; shared, and replaced rather than changed,
    // so that a frame's snapshot keeps the fonts it showed.
    std::shared_ptr<const FontMemory> Memory() const { return Fonts; }

private:
    std::array<uint8_t, 5> Sequencer{};
    uint8_t Index = 0;
    std::shared_ptr<const FontMemory> Fonts;
};
