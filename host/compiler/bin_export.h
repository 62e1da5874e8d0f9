// The document as a BIN screen dump for the art tools: its cells, an
// end-of-file byte, and a SAUCE record that gives the width (80 cells), the
// iCE colour flag, and the title, author, group, date and comments of the
// record the document came with.
#pragma once

#include <optional>
#include <string>

#include "host/compiler/cell_grid.h"
#include "host/compiler/sauce_record.h"

std::string EncodeBinWithSauce(const CellGrid& cells, bool iceColours,
                               const std::optional<SauceRecord>& described);
