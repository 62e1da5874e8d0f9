/*
 * Draws Avatar art by giving DrawOnTextScreen a handler for Avatar's own codes. The handler looks
 * at the byte at `at`, acts on the screen and answers Taken, NotOwn or Fault. For a taken code it
 * leaves `at` on the code's last byte, not past it. Bytes it does not own, text and ANSI sequences
 * among them, are left to the text screen.
 */
#include "host/compiler/avatar.h"


namespace {

constexpr char ClearCode = 0x0C;
constexpr char RepeatCode = 0x19;
constexpr char CommandCode = 0x16;
constexpr uint8_t ClearAttribute = 0x03;

// The operand bytes of each ^V command of AVT/0 and of the later level's
// (insert, scroll, clear and fill areas, delete), -1 for one not defined;
// ^V^Y, a repeated pattern, gives its own length.
int Operands(uint8_t command) {
    switch (command) {
        case 0x01: return 1;
        case 0x02: case 0x03: case 0x04: case 0x05: case 0x06: case 0x07: return 0;
        case 0x08: return 2;
        case 0x09: return 0;
        case 0x0A: case 0x0B: return 5;
        case 0x0C: return 3;
        case 0x0D: return 4;
        case 0x0E: return 0;
        default: return -1;
    }
}

}  // namespace

size_t CountAvatarCodes(std::string_view data, size_t enough) {
    size_t count = 0;
    // Asks for a byte after ^V^A, so a pair that ends the data is not counted. Adding to `at`
    // instead of subtracting from the size keeps data shorter than two bytes from wrapping.
    for (size_t at = 0; at + 2 < data.size() && count < enough; ++at) {
        if (data[at] == CommandCode && data[at + 1] == 0x01) ++count;
    }
    return count;
}

bool ReadAvatar(std::string_view data, CellGrid& cells, std::vector<std::string>& notes, ImportFault& fault,
                LineFeed lineFeed) {
    auto own = [&](TextScreen& screen, std::string_view drawing, size_t& at, ImportFault& fault) {
        const size_t end = drawing.size();
        auto fail = [&](size_t where, std::string what) {
            fault = ImportFault::AtByte(where, std::move(what));
            return CodeRead::Fault;
        };
        auto operand = [&](size_t where) { return static_cast<uint8_t>(drawing[where]); };
        const char byte = drawing[at];
        if (byte == ClearCode) {
            // Set before the clearing, because the blanks take the current attribute.
            screen.SetAttribute(ClearAttribute);
            screen.ClearScreen();
        } else if (byte == RepeatCode) {
            if (at + 2 >= end) return fail(at, "the repeat code (^Y, 19h) is cut off: expected a character and a count");
            // The count is an unsigned byte, 0 to 255; 0 draws nothing, yet the code's three bytes
            // are still taken.
            for (int i = 0; i < operand(at + 2); ++i) screen.Draw(operand(at + 1));
            at += 2;
        } else if (byte == CommandCode) {
            if (at + 1 >= end) return fail(at, "the command code (^V, 16h) is cut off: expected a command");
            const uint8_t command = operand(at + 1);
            int operands = Operands(command);
            // A pattern has a length byte, that many characters and a count, hence length + 2: 16
            // 19 02 'a' 'b' 03 has 4 operands. With the length byte itself missing, 1 makes the
            // check below report the cut.
            if (command == 0x19) operands = at + 2 < end ? operand(at + 2) + 2 : 1;
            if (operands < 0) {
                return fail(at + 1, "^V (16h) followed by " + HexByte(command) + ", which is no Avatar command");
            }
            // The last operand lies at `at + 1 + operands`. For ^V^H at byte 0 of a 3-byte drawing
            // that is 3, just past the end. Past this check the cases below can read their
            // operands without testing again.
            if (at + 1 + static_cast<size_t>(operands) >= end) {
                return fail(at, "the Avatar command ^V " + HexByte(command) + " is cut off: expected " +
                                    std::to_string(operands) + (operands == 1 ? " byte" : " bytes") + " after it");
            }
            switch (command) {
                // Dropping bit 7 turns 9Eh into 1Eh; blinking comes from ^V^B, which must follow
                // the attribute to last.
                case 0x01: screen.SetAttribute(operand(at + 2) & 0x7F); break;
                case 0x02: screen.SetBlink(); break;
                case 0x03: screen.MoveBy(-1, 0); break;
                case 0x04: screen.MoveBy(1, 0); break;
                case 0x05: screen.MoveBy(0, -1); break;
                case 0x06: screen.MoveBy(0, 1); break;
                case 0x07: screen.ClearToEndOfRow(); break;
                // The file counts rows and columns from 1, the screen from 0.
                case 0x08: screen.MoveTo(operand(at + 2) - 1, operand(at + 3) - 1); break;
                // Takes the place of ^V for the note, so it has to run before `at` moves on.
                default: screen.PassOver(at, "the Avatar command ^V " + HexByte(command) + " of a later level");
            }
            at += 1 + static_cast<size_t>(operands);
        } else {
            return CodeRead::NotOwn;
        }
        return CodeRead::Taken;
    };
    return DrawOnTextScreen(data, cells, notes, fault, lineFeed, own);
}
