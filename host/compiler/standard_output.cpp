/*
 * Writes to the standard output descriptor until no bytes are left, and puts the system's reason
 * into words when it cannot.
 */
#include "host/compiler/standard_output.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

std::string StandardOutputFault(int error) {
    return std::string("standard output: cannot be written: ") + strerror(error);
}

bool WriteStandardOutput(std::string_view bytes, std::string& error) {
    while (!bytes.empty()) {
        const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write that takes nothing sets no errno, so it is reported as a full disk.
            error = StandardOutputFault(written < 0 ? errno : ENOSPC);
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}
