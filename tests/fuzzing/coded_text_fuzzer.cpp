// libFuzzer target for the colour-code writer, run on the simulated PC.
// An input is the column, the row and Program.CurrentAttribute before the call,
// one byte each, then the text (at most 255 bytes). Text memory starts
// filled with a pattern that no drawn cell is sure to match. Checked:
//   - every block the writer moves into text memory lies in the text's
//     row of the status page (the 4,000 bytes at offset 0), from the text's
//     column to the end of the row; with a column outside 1 to 80 or a row
//     outside 1 to 25 it moves none;
//   - afterwards all 32 KB of text memory are as before except for the
//     cells that a plain reading of the rule draws (codes of "@", one
//     unread byte, a decimal background digit, a foreground digit 0-9 or
//     A-F, missing or other digits 0; a code directly after a code is a
//     code too, the first other byte after them drawn; drawing
//     stops at column 80), and Program.CurrentAttribute is what that reading leaves;
//   - the writer does nothing else to the machine: no port, no interrupt.
#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <vector>

#include "decoration/coded_text.h"
#include "platform/console.h"
#include "platform/program_state.h"
#include "platform/sim/simulated_pc.h"
#include "platform/vga.h"

namespace {

constexpr unsigned PageRows = 25;

void Check(bool holds) {
    if (!holds) __builtin_trap();
}

uint8_t Digit(const std::vector<uint8_t>& text, size_t at, bool foreground) {
    if (at >= text.size()) return 0;
    const uint8_t byte = text[at];
    if (byte >= '0' && byte <= '9') return static_cast<uint8_t>(byte - '0');
    if (foreground && byte >= 'A' && byte <= 'F') return static_cast<uint8_t>(byte - 'A' + 10);
    return 0;
}

// The rule, read plainly: draws `text` (without its length byte) into
// `memory` and gives the attribute it leaves.
uint8_t Draw(const std::vector<uint8_t>& text, unsigned column, unsigned row, uint8_t attribute,
             std::vector<uint8_t>& memory) {
    const bool onPage = column >= 1 && column <= RowCells && row >= 1 && row <= PageRows;
    for (size_t i = 0; i < text.size(); ++i, ++column) {
        while (i < text.size() && text[i] == '@') {
            attribute = static_cast<uint8_t>(Digit(text, i + 2, false) * 16 + Digit(text, i + 3, true));
            i += 4;
        }
        if (i >= text.size()) break;
        if (onPage && column <= RowCells) {
            const size_t at = (row - 1) * RowBytes + (column - 1) * 2;
            memory[at] = text[i];
            memory[at + 1] = attribute;
        }
    }
    return attribute;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > 3 + 255) return 0;
    const uint8_t column = data[0];
    const uint8_t row = data[1];
    const uint8_t attributeBefore = data[2];
    const std::vector<uint8_t> text(data + 3, data + size);

    SimulatedPc pc;
    for (uint16_t offset = 0; offset < TextMemoryBytes; offset += 2) {
        pc.SetCell(offset, static_cast<uint8_t>(offset * 7 + 0x5A), static_cast<uint8_t>(offset >> 5 ^ 0xC3));
    }
    std::vector<uint8_t> expected = pc.TextMemory();
    const uint8_t attributeAfter = Draw(text, column, row, attributeBefore, expected);

    const bool onPage = column >= 1 && column <= RowCells && row >= 1 && row <= PageRows;
    const size_t allowedFrom = onPage ? (row - 1) * RowBytes + (column - 1) * 2 : 0;
    const size_t allowedTo = onPage ? row * RowBytes : 0;
    pc.WatchTextMoves([&](uint16_t offset, const uint8_t*, uint16_t count) {
        Check(offset >= allowedFrom && offset + count <= allowedTo);
    });
    const size_t eventsBefore = pc.Trace().size();

    std::vector<uint8_t> prefixed(1 + text.size());
    prefixed[0] = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), prefixed.begin() + 1);
    SetActivePc(&pc);
    Program.CurrentAttribute = attributeBefore;
    WriteCodedText(prefixed.data(), column, row);
    SetActivePc(nullptr);

    Check(pc.TextMemory() == expected);
    Check(Program.CurrentAttribute == attributeAfter);
    for (size_t i = eventsBefore; i < pc.Trace().size(); ++i) Check(pc.Trace()[i].Kind == TraceKind::TextMove);
    return 0;
}
