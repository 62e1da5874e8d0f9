// Closing standard output, apart from writing it: the compiler in the web
// page runs main many times in one module, and there it stays open
// (web/compiler/page_standard_output_close.cpp).
#include <errno.h>
#include <unistd.h>

#include "host/compiler/standard_output.h"

bool CloseStandardOutput(std::string& error) {
    if (close(STDOUT_FILENO) != 0 && errno != EBADF && errno != EINTR) {
        error = StandardOutputFault(errno);
        return false;
    }
    return true;
}
