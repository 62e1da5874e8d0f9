// Putting a new folder in the place of an old one in one step, so that
// whoever looks (a web server) sees all of the old or all of the new.
#pragma once

#include <string>

// Swaps the folders `fresh` and `old`, which both exist: afterwards `old`
// names what `fresh` held and `fresh` what `old` held. False with `error`
// (errno's text) when they cannot be swapped; then both are as they were.
bool ExchangeFolders(const std::string& fresh, const std::string& old, std::string& error);
