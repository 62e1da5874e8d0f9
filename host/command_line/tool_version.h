// The project's version, as CMake's project(VERSION ...) gives it; both
// tools print it for --version.
#pragma once

extern const char* const ToolVersion;
