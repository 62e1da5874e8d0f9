// The raw machine in the host build: every call goes to the active
// simulated PC.
#include "platform/machine.h"

#include "platform/sim/simulated_pc.h"

// A machine must have been installed with SetActivePc before this or the other forwarding calls
// run, because ActivePc dereferences its pointer unchecked. The call also moves the virtual clock,
// so keys and retraces can be handled before it returns.
uint8_t PortIn(uint16_t port) {
    return ActivePc().PortIn(port);
}

void PortOut(uint16_t port, uint8_t value) {
    ActivePc().PortOut(port, value);
}

void TextMove(uint16_t offset, const uint8_t* source, uint16_t count) {
    ActivePc().TextMove(offset, source, count);
}

void DocumentMove(uint8_t* destination, uint16_t offset, uint16_t count) {
    ActivePc().DocumentMove(destination, offset, count);
}

const uint8_t* CarriedBlock() {
    return ActivePc().CarriedBlock();
}

void VideoBiosAt(Registers& registers, const uint8_t* table) {
    ActivePc().VideoBiosAt(registers, table);
}

void VideoBios(Registers& registers) {
    ActivePc().VideoBios(registers);
}

void KeyboardBios(Registers& registers) {
    ActivePc().KeyboardBios(registers);
}

void SystemBios(Registers& registers) {
    ActivePc().SystemBios(registers);
}

void Multiplex(Registers& registers) {
    ActivePc().Multiplex(registers);
}

uint8_t EnvironmentByte(uint16_t offset) {
    return ActivePc().EnvironmentByte(offset);
}

const uint8_t* CommandTail() {
    return ActivePc().CommandTail();
}

void DosCall(Registers& registers) {
    ActivePc().DosCall(registers);
}

FarPointer GetVector(uint8_t vector) {
    return ActivePc().GetVector(vector);
}

void SetVector(uint8_t vector, FarPointer handler) {
    ActivePc().SetVector(vector, handler);
}

// Needs no active machine: it hands out the constant that SimulatedPc::BreakHeld compares both
// break vectors with. A different pointer here would make BreakHeld report false even with the
// handler installed.
FarPointer IgnoringHandler() {
    return ProgramIgnoringHandler;
}

// Does not return: the simulated PC ends by throwing ProgramExit, which unwinds through the
// caller.
void ExitToDos(uint8_t code) {
    ActivePc().ExitToDos(code);
}
