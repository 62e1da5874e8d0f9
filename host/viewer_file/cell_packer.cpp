#include "host/viewer_file/cell_packer.h"

#include <algorithm>
#include <unordered_map>

namespace {

constexpr int MaxLiteral = 64;    // cells and text tokens
constexpr int MaxRepeat = 65;     // runs and matches
constexpr int NearDistance = 128;  // a one-byte distance
constexpr int FarDistance = 32768;
// Candidates tried for a match at each cell, nearest first.
constexpr int MaxCandidates = 256;

enum class Kind : uint8_t { Cells = 0x00, Text = 0x40, Run = 0x80, Match = 0xC0 };

struct Token {
    Kind What = Kind::Cells;
    int Cells = 0;
    int Distance = 0;  // matches
};

int TokenBytes(const Token& token) {
    switch (token.What) {
    case Kind::Cells:
        return 1 + 2 * token.Cells;
    case Kind::Text:
        return 2 + token.Cells;
    case Kind::Run:
        return 3;
    case Kind::Match:
        return token.Distance <= NearDistance ? 2 : 3;
    }
    return 0;
}

class Parser {
public:
    explicit Parser(const std::vector<uint8_t>& bytes) : Bytes(bytes), Count(static_cast<int>(bytes.size() / 2)) {}

    // The cheapest tokens from the first cell to the last: for every cell,
    // from the last back, the cheapest token there plus the cheapest rest.
    std::vector<Token> Parse() {
        std::vector<int> previous = PreviousSame();
        std::vector<int> cost(Count + 1, 0);
        std::vector<Token> best(Count);
        std::vector<int> sameCell(Count + 1, 0), sameAttribute(Count + 1, 0);
        for (int i = Count - 1; i >= 0; --i) {
            sameCell[i] = i + 1 < Count && Cell(i) == Cell(i + 1) ? sameCell[i + 1] + 1 : 1;
            sameAttribute[i] = i + 1 < Count && Attribute(i) == Attribute(i + 1) ? sameAttribute[i + 1] + 1 : 1;
            int left = Count - i;
            cost[i] = -1;
            auto consider = [&](const Token& token) {
                int total = TokenBytes(token) + cost[i + token.Cells];
                if (cost[i] < 0 || total < cost[i]) {
                    cost[i] = total;
                    best[i] = token;
                }
            };
            for (int n = 1; n <= std::min(MaxLiteral, left); ++n) {
                consider({Kind::Cells, n, 0});
            }
            for (int n = 1; n <= std::min(MaxLiteral, sameAttribute[i]); ++n) {
                consider({Kind::Text, n, 0});
            }
            for (int n = 2; n <= std::min(MaxRepeat, sameCell[i]); ++n) {
                consider({Kind::Run, n, 0});
            }
            // The nearest candidate that reaches a length is the cheapest
            // for it: a near one and a far one cover every length.
            int nearLength = 0, nearDistance = 0, farLength = 0, farDistance = 0;
            int tried = 0;
            for (int j = previous[i]; j >= 0 && i - j <= FarDistance && tried < MaxCandidates; j = previous[j], ++tried) {
                int length = 0;
                while (length < MaxRepeat && length < left && Cell(j + length) == Cell(i + length)) {
                    ++length;
                }
                if (i - j <= NearDistance && length > nearLength) {
                    nearLength = length;
                    nearDistance = i - j;
                }
                if (length > farLength) {
                    farLength = length;
                    farDistance = i - j;
                }
                if (farLength == std::min(MaxRepeat, left)) {
                    break;
                }
            }
            for (int n = 2; n <= farLength; ++n) {
                consider({Kind::Match, n, n <= nearLength ? nearDistance : farDistance});
            }
        }
        std::vector<Token> tokens;
        for (int i = 0; i < Count; i += best[i].Cells) {
            tokens.push_back(best[i]);
        }
        return tokens;
    }

    uint16_t Cell(int i) const { return static_cast<uint16_t>(Bytes[2 * i] | Bytes[2 * i + 1] << 8); }
    uint8_t Attribute(int i) const { return Bytes[2 * i + 1]; }

private:
    // For each cell, the last cell before it that starts the same two
    // cells, -1 if none.
    std::vector<int> PreviousSame() const {
        std::vector<int> previous(Count, -1);
        std::unordered_map<uint32_t, int> last;
        for (int i = 0; i + 1 < Count; ++i) {
            uint32_t key = static_cast<uint32_t>(Cell(i)) << 16 | Cell(i + 1);
            auto found = last.find(key);
            if (found != last.end()) {
                previous[i] = found->second;
            }
            last[key] = i;
        }
        return previous;
    }

    const std::vector<uint8_t>& Bytes;
    const int Count;
};

}  // namespace

PackedCells PackCells(const std::vector<uint8_t>& cells) {
    Parser parser(cells);
    PackedCells packed;
    std::vector<uint8_t>& out = packed.Bytes;
    // The writer's lead over the reader after each token, in bytes.
    int64_t written = 0, lead = 0, at = 0;
    for (const Token& token : parser.Parse()) {
        int bias = token.What == Kind::Run || token.What == Kind::Match ? 2 : 1;
        out.push_back(static_cast<uint8_t>(static_cast<uint8_t>(token.What) | (token.Cells - bias)));
        switch (token.What) {
        case Kind::Cells:
            out.insert(out.end(), cells.begin() + 2 * at, cells.begin() + 2 * (at + token.Cells));
            break;
        case Kind::Text:
            out.push_back(parser.Attribute(static_cast<int>(at)));
            for (int k = 0; k < token.Cells; ++k) {
                out.push_back(cells[2 * (at + k)]);
            }
            break;
        case Kind::Run:
            out.push_back(cells[2 * at]);
            out.push_back(cells[2 * at + 1]);
            break;
        case Kind::Match: {
            int code = token.Distance - 1;
            if (token.Distance > NearDistance) {
                out.push_back(static_cast<uint8_t>(0x80 | code >> 8));
            }
            out.push_back(static_cast<uint8_t>(code));
            break;
        }
        }
        at += token.Cells;
        written = 2 * at;
        lead = std::max(lead, written - static_cast<int64_t>(out.size()));
    }
    // The packed bytes start where the output ends, less their length, plus
    // the margin: the reader starts that far ahead of the writer.
    int64_t ahead = static_cast<int64_t>(cells.size()) - static_cast<int64_t>(out.size());
    packed.Margin = static_cast<uint32_t>(std::max<int64_t>(0, std::max<int64_t>(lead, 0) - ahead));
    return packed;
}
