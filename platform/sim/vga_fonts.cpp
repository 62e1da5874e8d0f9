/*
 * Keeps the sequencer registers and the font memory they choose from. A glyph load builds a
 * changed copy of the memory and swaps it in, while port writes touch only the sequencer,
 * including the map selection that BlockOf decodes.
 */
#include "platform/sim/vga_fonts.h"

#include <algorithm>

#include "host/codepage/code_page.h"
#include "platform/vga_look.h"

namespace {

// Mode 3's sequencer: running, 9-dot cells, planes 0 and 1 written, map 0
// for both, odd/even addressing.
constexpr std::array<uint8_t, 5> Mode3Sequencer = {0x03, 0x00, 0x03, 0x00, 0x02};

}  // namespace

// The memory must exist before Reset, whose glyph load starts from a copy of it.
FontModel::FontModel() : Fonts(std::make_shared<FontMemory>()) { Reset(); }

void FontModel::Reset() {
    Sequencer = Mode3Sequencer;
    Index = 0;
    LoadGlyphs(0, CodePageGlyphHeight, 0, 256, FindCodePage(437)->Font);
}

void FontModel::LoadGlyphs(uint8_t block, uint8_t height, uint16_t first, uint16_t count, const uint8_t* glyphs) {
    // Holders of the old memory keep their glyphs unchanged, at the cost of copying all eight
    // blocks (64 KiB) per load.
    auto memory = std::make_shared<FontMemory>(*Fonts);
    FontBlock& target = (*memory)[block % FontBlocks];
    for (uint16_t glyph = 0; glyph < count && first + glyph < 256; ++glyph) {
        const size_t at = static_cast<size_t>(first + glyph) * GlyphBytes;
        // Clears all 32 lines first, so a shorter glyph leaves no rows of a taller one it
        // replaces.
        std::fill(target.begin() + at, target.begin() + at + GlyphBytes, 0);
        std::copy(glyphs + glyph * height, glyphs + (glyph + 1) * height, target.begin() + at);
    }
    Fonts = std::move(memory);
}

int FontModel::BlockOf(bool bit3) const {
    const uint8_t select = Sequencer[SequencerCharacterMaps];
    // The high bit of each block number sits apart: map A uses bits 2, 3 and 5, map B bits 0, 1
    // and 4. Select 24h gives block 5 for A and block 0 for B.
    return bit3 ? ((select >> 2 & 3) | (select >> 3 & 4)) : ((select & 3) | (select >> 2 & 4));
}

bool FontModel::PortIn(uint16_t port, uint8_t& value) const {
    if (port == SequencerIndexPort) {
        value = Index;
    } else if (port == SequencerDataPort) {
        value = Index < Sequencer.size() ? Sequencer[Index] : 0xFF;
    } else {
        return false;
    }
    return true;
}

bool FontModel::PortOut(uint16_t port, uint8_t value) {
    if (port == SequencerIndexPort) {
        Index = value;
    } else if (port == SequencerDataPort) {
        if (Index < Sequencer.size()) Sequencer[Index] = value;
    } else {
        return false;
    }
    return true;
}
