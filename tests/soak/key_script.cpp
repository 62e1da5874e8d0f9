#include "tests/soak/key_script.h"

#include <vector>

namespace {

constexpr int64_t Ms = 1000000;

// splitmix64: the same numbers for the same seed on every machine.
class Random {
public:
    explicit Random(uint64_t seed) : State(seed) {}
    uint64_t Next() {
        uint64_t z = (State += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A whole number from `low` to `high`, both included.
    int64_t Between(int64_t low, int64_t high) {
        return low + static_cast<int64_t>(Next() % static_cast<uint64_t>(high - low + 1));
    }
    bool Chance(int percent) { return Between(1, 100) <= percent; }
    template <typename T>
    const T& Pick(const std::vector<T>& items) {
        return items[static_cast<size_t>(Between(0, static_cast<int64_t>(items.size()) - 1))];
    }

private:
    uint64_t State;
};

const std::vector<KeyId> NavigationKeys = {KeyUp,     KeyDown,     KeyPgUp,     KeyPgDn,   KeyHome,   KeyEnd,
                                           KeyGreyUp, KeyGreyDown, KeyGreyPgUp, KeyGreyPgDn, KeyGreyHome, KeyGreyEnd};
const std::vector<KeyId> OtherKeys = {KeyEnter, KeyLeft, KeyRight, KeyLeftShift, {0x1E, false}, {0x39, false}};
const std::vector<KeyId> PageKeys = {KeyPgUp, KeyPgDn, KeyGreyPgUp, KeyGreyPgDn};
const std::vector<std::string> Tails = {"", " /TOLV", " /tolv", " /ToLv", " /TOLVX", " x /TOLV", " \t/tolv"};

std::string Letters(Random& random, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += static_cast<char>('a' + random.Between(0, 25));
    }
    return text;
}

KeyId AnyKey(Random& random) {
    return random.Chance(60) ? random.Pick(NavigationKeys) : random.Pick(OtherKeys);
}

// Control held around a tap of `key`: Ctrl-Break or Ctrl-C.
int64_t ControlChord(KeyboardModel& keys, KeyId key, int64_t at, Random& random) {
    int64_t tapAt = at + random.Between(10, 50) * Ms;
    keys.Press(KeyControl, at);
    keys.Tap(key, tapAt, random.Between(10, 60) * Ms);
    int64_t end = tapAt + 80 * Ms;
    keys.Release(KeyControl, end);
    return end;
}

// Letters tapped between `from` and `to`, none still down at `to`.
void TypeBetween(KeyboardModel& keys, Random& random, int64_t from, int64_t to) {
    int64_t every = random.Between(15, 120) * Ms;
    int count = static_cast<int>((to - from) / every);
    if (count > 0) {
        keys.Type(Letters(random, count), from, every);
    }
}

}  // namespace

KeyScript PutKeyScript(uint64_t seed, SimulatedPc& pc) {
    Random random(seed);
    KeyboardModel& keys = pc.Keys();
    KeyScript script;
    script.Seed = seed;
    script.Tail = random.Pick(Tails);
    script.BreakChecking = random.Chance(50);
    pc.SetCommandTail(script.Tail);
    pc.SetBreakChecking(script.BreakChecking);
    keys.SetTypematic(random.Between(250, 1000) * Ms, random.Between(33, 500) * Ms);

    // From the slide-in on: a few parts one after the other.
    int64_t t = random.Between(0, 900) * Ms;
    int parts = static_cast<int>(random.Between(1, 12));
    for (int part = 0; part < parts; ++part) {
        switch (random.Between(0, 6)) {
        case 0: {
            int64_t hold = random.Between(5, 150) * Ms;
            keys.Tap(AnyKey(random), t, hold);
            t += hold;
            script.Summary += "tap ";
            break;
        }
        case 1: {
            int64_t hold = random.Between(200, 2500) * Ms;
            KeyId key = random.Pick(NavigationKeys);
            keys.Press(key, t);
            if (random.Chance(50)) {
                TypeBetween(keys, random, t + 100 * Ms, t + hold - 50 * Ms);
            }
            keys.Release(key, t + hold);
            t += hold;
            script.Summary += "hold ";
            break;
        }
        case 2: {
            int taps = static_cast<int>(random.Between(5, 30));
            for (int i = 0; i < taps; ++i) {
                int64_t every = random.Between(8, 40) * Ms;
                keys.Tap(AnyKey(random), t, random.Between(3, every / Ms - 2) * Ms);
                t += every;
            }
            script.Summary += "burst ";
            break;
        }
        case 3: {
            int64_t length = random.Between(100, 2000) * Ms;
            TypeBetween(keys, random, t, t + length);
            t += length;
            script.Summary += "typing ";
            break;
        }
        case 4:
            t = ControlChord(keys, KeyBreak, t, random);
            script.Summary += "ctrl-break ";
            break;
        case 5:
            t = ControlChord(keys, KeyC, t, random);
            script.Summary += "ctrl-c ";
            break;
        default:
            t += random.Between(0, 1500) * Ms;
            script.Summary += "pause ";
            break;
        }
        t += random.Between(0, 300) * Ms;
    }

    // Sometimes an Esc tap, often right after a page key, so that it may
    // land in a page step and be lost; keys after it for 700 ms.
    if (random.Chance(30)) {
        if (random.Chance(50)) {
            keys.Tap(random.Pick(PageKeys), t, random.Between(10, 60) * Ms);
            t += random.Between(70, 300) * Ms;
        }
        keys.Tap(KeyEsc, t, random.Between(20, 120) * Ms);
        if (random.Chance(60)) {
            TypeBetween(keys, random, t + 150 * Ms, t + 700 * Ms);
        }
        t += 700 * Ms;
        script.Summary += "esc-tap ";
    }

    // The Esc that ends the run, after a quiet pause in which nothing is
    // held, held long enough to be seen; keys during the slide-out.
    t += 1500 * Ms;
    keys.Tap(KeyEsc, t, 600 * Ms);
    if (random.Chance(60)) {
        TypeBetween(keys, random, t + 50 * Ms, t + 700 * Ms);
        script.Summary += "esc+slide-out-keys";
    } else {
        script.Summary += "esc";
    }
    script.EndNs = t + 700 * Ms;
    return script;
}
