// The processor check at the very start of TOLV_NFO.EXE, run from the
// program's entry point on a model of the few 8086 instructions it is
// written in, as an 8086, a 286 and a 386 in real mode treat FLAGS bits
// 12-15: the 8086 keeps them set, the 286 keeps them clear, the 386 lets
// bits 12-14 change. The simulated PC does not run the start-up code; this
// runs the bytes DOS would run.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "host/mz/mz_info.h"

namespace {

enum class Processor { I8086, I286, I386 };

// Real mode as far as the check goes: AX, DX, DS, SP, IP and FLAGS, the
// stack, and DOS services 09h (write a $-terminated string) and 4Ch (end
// the program). Stops at the first instruction it does not model.
class CheckModel {
public:
    CheckModel(Processor processor, const std::vector<uint8_t>& image, uint16_t ip)
        : Kind(processor), Image(image), Ip(ip) {
        Flags = FlagsAsLoaded(EntryFlags);
        EnteredWith = Flags;
    }

    // Runs until the program ends or an instruction outside the model.
    void Run() {
        for (int steps = 0; steps < 1000 && !Ended; ++steps) {
            if (!Step()) {
                return;
            }
        }
    }

    bool Ended = false;
    int ExitCode = -1;
    std::string Printed;
    uint16_t Sp = EntrySp;
    uint16_t Flags = 0;
    uint16_t EnteredWith = 0;  // FLAGS as DOS gave them
    uint16_t StoppedAt = 0;    // the first instruction outside the model

    static constexpr uint16_t EntrySp = 0xFFF0;

private:
    static constexpr uint16_t EntryFlags = 0x0202;  // interrupts on
    static constexpr uint16_t ZeroFlag = 0x0040;
    static constexpr uint16_t CodeSegment = 0x1000;

    // What a POPF leaves in FLAGS: bit 1 is always set, bits 3 and 5 always
    // clear; bits 12-15 as the processor keeps them.
    uint16_t FlagsAsLoaded(uint16_t value) const {
        value = static_cast<uint16_t>((value | 0x0002) & ~0x0028);
        switch (Kind) {
        case Processor::I8086:
            return value | 0xF000;
        case Processor::I286:
            return value & 0x0FFF;
        case Processor::I386:
            return value & 0x7FFF;
        }
        return value;
    }

    uint8_t Byte() { return Image.at(Ip++); }
    uint16_t Word() {
        uint16_t low = Byte();
        return static_cast<uint16_t>(low | Byte() << 8);
    }
    void Push(uint16_t value) { Stack[Sp -= 2] = value; }
    uint16_t Pop() {
        uint16_t value = Stack.at(Sp);
        Sp += 2;
        return value;
    }
    void SetZero(uint16_t result) { Flags = result ? Flags & ~ZeroFlag : Flags | ZeroFlag; }
    void Jump(bool taken) {
        int8_t offset = static_cast<int8_t>(Byte());
        Ip = static_cast<uint16_t>(Ip + (taken ? offset : 0));
    }

    void Dos() {
        uint8_t function = static_cast<uint8_t>(Ax >> 8);
        if (function == 0x09) {
            EXPECT_EQ(Ds, CodeSegment) << "the text is addressed through DS, which must be the program's segment";
            for (uint16_t at = Dx; Image.at(at) != '$'; ++at) {
                Printed += static_cast<char>(Image.at(at));
            }
        } else if (function == 0x4C) {
            Ended = true;
            ExitCode = Ax & 0xFF;
        } else {
            ADD_FAILURE() << "DOS function " << std::hex << int(function) << "h is not modelled";
            Ended = true;
        }
    }

    bool Step() {
        uint16_t at = Ip;
        switch (Byte()) {
        case 0x9C: Push(Flags); break;                              // pushf
        case 0x9D: Flags = FlagsAsLoaded(Pop()); break;             // popf
        case 0x50: Push(Ax); break;                                 // push ax
        case 0x58: Ax = Pop(); break;                               // pop ax
        case 0x0E: Push(CodeSegment); break;                        // push cs
        case 0x1F: Ds = Pop(); break;                               // pop ds
        case 0x25: Ax &= Word(); SetZero(Ax); break;                // and ax, imm16
        case 0x0D: Ax |= Word(); SetZero(Ax); break;                // or ax, imm16
        case 0x3D: SetZero(static_cast<uint16_t>(Ax - Word())); break;  // cmp ax, imm16
        case 0xA9: SetZero(Ax & Word()); break;                     // test ax, imm16
        case 0x74: Jump(Flags & ZeroFlag); break;                   // je
        case 0x75: Jump(!(Flags & ZeroFlag)); break;                // jne
        case 0xB8: Ax = Word(); break;                              // mov ax, imm16
        case 0xBA: Dx = Word(); break;                              // mov dx, imm16
        case 0xB4: Ax = static_cast<uint16_t>((Ax & 0x00FF) | Byte() << 8); break;  // mov ah, imm8
        case 0xCD:                                                  // int imm8
            if (Byte() != 0x21) {
                Ip = StoppedAt = at;
                return false;
            }
            Dos();
            break;
        default:
            Ip = StoppedAt = at;
            return false;
        }
        return true;
    }

    Processor Kind;
    const std::vector<uint8_t>& Image;
    uint16_t Ip;
    uint16_t Ax = 0, Dx = 0, Ds = 0x0FF0;  // DS: the PSP, as DOS starts a program
    std::map<uint16_t, uint16_t> Stack;
};

std::vector<uint8_t> ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ProcessorCase {
    const char* Name;
    Processor Kind;
    bool Refused;
};

void PrintTo(const ProcessorCase& processor, std::ostream* out) {
    *out << processor.Name;
}

class ProcessorCheck : public testing::TestWithParam<ProcessorCase> {};

// An 8086 or a 286 gets the one line and exit code 1 before anything else
// runs; a 386 goes on with the stack and FLAGS as DOS gave them.
TEST_P(ProcessorCheck, RunsFirst) {
    std::vector<uint8_t> exe = ReadAll(DOS_EXE_PATH);
    MzLayout layout;
    std::string error;
    ASSERT_TRUE(ReadMzLayout(exe, layout, error)) << error;
    ASSERT_EQ(layout.InitialCs, 0);
    std::vector<uint8_t> image(exe.begin() + layout.HeaderBytes, exe.end());
    CheckModel cpu(GetParam().Kind, image, layout.InitialIp);
    cpu.Run();
    if (GetParam().Refused) {
        EXPECT_TRUE(cpu.Ended);
        EXPECT_EQ(cpu.ExitCode, 1);
        EXPECT_EQ(cpu.Printed, "TOLV_NFO needs a 386 or later processor.\r\n");
    } else {
        EXPECT_FALSE(cpu.Ended);
        EXPECT_EQ(cpu.Printed, "");
        EXPECT_EQ(cpu.Sp, CheckModel::EntrySp);
        EXPECT_EQ(cpu.Flags, cpu.EnteredWith);
        EXPECT_GT(cpu.StoppedAt, layout.InitialIp);
    }
}

INSTANTIATE_TEST_SUITE_P(Processors, ProcessorCheck,
                         testing::Values(ProcessorCase{"Processor8086", Processor::I8086, true},
                                         ProcessorCase{"Processor286", Processor::I286, true},
                                         ProcessorCase{"Processor386", Processor::I386, false}),
                         [](const testing::TestParamInfo<ProcessorCase>& info) { return info.param.Name; });

}  // namespace
