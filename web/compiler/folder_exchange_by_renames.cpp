// Swapping two folders in the maker page's memory, where nothing else
// looks at them meanwhile: three renames, undone as far as they went.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "host/site/folder_exchange.h"

bool ExchangeFolders(const std::string& fresh, const std::string& old, std::string& error) {
    const std::string aside = fresh + ".old";
    if (rename(old.c_str(), aside.c_str()) != 0) {
        error = strerror(errno);
        return false;
    }
    if (rename(fresh.c_str(), old.c_str()) != 0) {
        error = strerror(errno);
        rename(aside.c_str(), old.c_str());
        return false;
    }
    rename(aside.c_str(), fresh.c_str());
    return true;
}
