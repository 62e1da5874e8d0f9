// In the web page the compiler's module runs main once for every document
// and keeps its standard output, the module's print, for the next run: it
// is never closed. What a run writes there is taken line by line.
#include "host/compiler/standard_output.h"

bool CloseStandardOutput(std::string&) { return true; }
