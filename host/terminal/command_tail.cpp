/*
 * Joins the arguments into one string, a space before each, and refuses it when DOS could not hold
 * it.
 */
#include "host/terminal/command_tail.h"

#include "platform/dos_services.h"

bool DosCommandTail(int count, const char* const* arguments, std::string& tail, std::string& error) {
    tail.clear();
    for (int i = 0; i < count; ++i) {
        tail += ' ';
        tail += arguments[i];
    }
    // The leading spaces count: "a" and "bc" make 5 bytes. `tail` keeps the overlong text on
    // failure.
    if (tail.size() > CommandTailMaxBytes) {
        error = "the arguments make a DOS command tail of " + std::to_string(tail.size()) +
                " bytes; DOS takes at most " + std::to_string(CommandTailMaxBytes);
        return false;
    }
    return true;
}
