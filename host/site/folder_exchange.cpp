/*
 * Passes both paths to renameat2 with RENAME_EXCHANGE, which fails when either is missing, and
 * reports failure as errno's text.
 */
#include "host/site/folder_exchange.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>

// Linux swaps two names in one rename.
bool ExchangeFolders(const std::string& fresh, const std::string& old, std::string& error) {
    if (renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, old.c_str(), RENAME_EXCHANGE) == 0) return true;
    error = strerror(errno);
    return false;
}
