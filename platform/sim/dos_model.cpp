/*
 * Holds the DOS state a program can see as plain members: byte blocks, a break flag and three
 * saved vectors. StartProgram copies the vectors out of the table and Exit writes them back, so
 * StartProgram has to run first, or Exit stores null pointers. Exit only records the code and a
 * flag; it stops nothing itself.
 */
#include "platform/sim/dos_model.h"

#include <algorithm>
#include <stdexcept>

#include "platform/dos_services.h"

std::vector<uint8_t> DosModel::MakeEnvironment(const std::string& path) {
    const std::string strings = std::string("COMSPEC=C:\\COMMAND.COM") + '\0' + "PATH=C:\\" + '\0' + '\0';
    std::vector<uint8_t> block(strings.begin(), strings.end());
    if (!path.empty()) {
        // The count is a 16-bit word, low byte first.
        block.push_back(1);
        block.push_back(0);
        block.insert(block.end(), path.begin(), path.end());
        block.push_back(0);
    }
    return block;
}

void DosModel::SetProgramPath(const std::string& path) {
    Environment = MakeEnvironment(path);
}

void DosModel::SetCommandTail(const std::string& tail) {
    // Clears what a longer, earlier tail left behind the new carriage return.
    Tail.fill(0);
    const size_t length = std::min<size_t>(tail.size(), CommandTailMaxBytes);
    Tail[0] = static_cast<uint8_t>(length);
    std::copy(tail.begin(), tail.begin() + static_cast<long>(length), Tail.begin() + 1);
    // With 126 bytes kept, this is Tail[127], the last element.
    Tail[length + 1] = 0x0D;
}

void DosModel::LoadCarried(std::vector<uint8_t> block, std::vector<uint8_t> document) {
    Carried = std::move(block);
    DocumentBytes = std::move(document);
}

void DosModel::ReadDocument(uint8_t* destination, uint16_t offset, uint16_t count) const {
    // The sum is an int, so 0xFFFF + 2 gives 65537 and cannot wrap to 1 and pass.
    if (offset + count > DocumentBytes.size()) {
        throw std::out_of_range("the program read bytes " + std::to_string(offset) + " to " +
                                std::to_string(offset + count) + " of a " + std::to_string(DocumentBytes.size()) +
                                "-byte document");
    }
    std::copy(DocumentBytes.begin() + offset, DocumentBytes.begin() + offset + count, destination);
}

void DosModel::StartProgram(const InterruptVectorTable& vectors) {
    for (uint8_t i = 0; i < PspVectors.size(); ++i) {
        PspVectors[i] = vectors.Get(static_cast<uint8_t>(VectorTerminate + i));
    }
}

void DosModel::Exit(InterruptVectorTable& vectors, uint8_t code) {
    for (uint8_t i = 0; i < PspVectors.size(); ++i) {
        vectors.Set(static_cast<uint8_t>(VectorTerminate + i), PspVectors[i]);
    }
    HasExited = true;
    ExitCodeValue = code;
}

void DosModel::Call(Registers& r) {
    if (r.Ax == DosGetBreakChecking) {
        // Only DL changes: 0x12FF becomes 0x1201 with checking on.
        r.Dx = static_cast<uint16_t>((r.Dx & 0xFF00) | (BreakCheckingOn ? 1 : 0));
    } else if (r.Ax == DosSetBreakChecking) {
        BreakCheckingOn = (r.Dx & 0xFF) != 0;
    }
}
