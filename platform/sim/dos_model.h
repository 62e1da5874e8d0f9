// The simulated DOS, as the program sees it: the program as DOS loaded it
// (its command tail, its environment block, its carried block and
// document), the break checking
// flag of service 33h, the vectors of services 25h and 35h, and the exit
// of service 4Ch, which gives back the vectors the PSP kept.
#pragma once

#include <stdint.h>

#include <array>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/sim/interrupt_vectors.h"

class DosModel {
public:
    // The block of SetProgramPath(path).
    static std::vector<uint8_t> MakeEnvironment(const std::string& path);

    // The command tail as DOS writes it to PSP:0080h: the length byte, the
    // first CommandTailMaxBytes bytes of `tail`, then a carriage return.
    void SetCommandTail(const std::string& tail);
    const uint8_t* CommandTail() const { return Tail.data(); }

    // The environment block as a shell leaves it for the program: a few
    // strings, an empty one, then (DOS 3 and later) the count 1 and the
    // program's `path`; "" for none after the strings, as DOS 2 leaves it.
    void SetProgramPath(const std::string& path);
    // Byte `offset` of the block; 0 past its end.
    uint8_t EnvironmentByte(uint16_t offset) const {
        return offset < Environment.size() ? Environment[offset] : 0;
    }

    // A viewer file's carried block and document, in the program's memory
    // where the DOS start-up code leaves them.
    void LoadCarried(std::vector<uint8_t> block, std::vector<uint8_t> document);
    bool HasCarried() const { return !Carried.empty(); }
    const uint8_t* CarriedBlock() const { return Carried.data(); }
    const std::vector<uint8_t>& Document() const { return DocumentBytes; }
    // The program's copy of `count` document bytes from `offset`. Throws
    // std::out_of_range for a range past the document's end, which a DOS
    // program would read as whatever memory lies there.
    void ReadDocument(uint8_t* destination, uint16_t offset, uint16_t count) const;

    // Loading the program: its PSP keeps interrupts 22h to 24h as `vectors`
    // hold them now.
    void StartProgram(const InterruptVectorTable& vectors);
    // Service 4Ch: interrupts 22h to 24h back into `vectors` as the PSP
    // kept them, and the program gone with exit code `code`.
    void Exit(InterruptVectorTable& vectors, uint8_t code);
    bool Exited() const { return HasExited; }
    uint8_t ExitCode() const { return ExitCodeValue; }

    // Service 33h with `r`: gets (AL = 0, into DL) or sets (AL = 1, from
    // DL) break checking.
    void Call(Registers& r);
    void SetBreakChecking(bool on) { BreakCheckingOn = on; }
    bool BreakChecking() const { return BreakCheckingOn; }

private:
    std::array<uint8_t, 128> Tail{};
    std::vector<uint8_t> Environment = MakeEnvironment("C:\\TOLV_NFO.EXE");
    std::vector<uint8_t> Carried;
    std::vector<uint8_t> DocumentBytes;
    // Interrupts 22h, 23h and 24h as the PSP keeps them.
    std::array<FarPointer, 3> PspVectors{};
    bool BreakCheckingOn = false;
    bool HasExited = false;
    uint8_t ExitCodeValue = 0;
};
