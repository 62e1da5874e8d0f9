// The texts file of nfo_compile --texts=FILE: a group's own bar title and
// closing lines, in UTF-8.
//
//   # a comment (only before "closing:")
//   title: @X07our group's nfo viewer v@X0F1@X07.@X0F0
//   closing:
//   @X07our group's nfo reader
//
//   @X08code@X07: @X03someone
//
// "title:" gives the bar title (the text after the colon, one blank after
// it left out); "closing:" alone on its line starts the closing lines,
// every line after it one row from row 1 on, an empty line a blank row
// (empty lines at the end of the file are dropped). What the file leaves
// out keeps the project's own. "@X" with a background digit 0-9 and a
// foreground digit 0-9 or A-F sets the colour of what follows, as the
// viewer's text writer draws it; any other "@" is a fault, as the viewer
// cannot draw one.
#pragma once

#include <string>

#include "host/viewer_file/viewer_texts.h"

// Reads `bytes`, the contents of the texts file `path`, over the project's
// texts into `texts`. False, with `fault` as "PATH:LINE: fault" (and the
// column where one is meant), at the first thing the viewer could not
// draw as written; `texts` is then left as it was.
bool ReadTextsFile(const std::string& path, const std::string& bytes, ViewerTexts& texts, std::string& fault);
