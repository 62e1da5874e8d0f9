// The name a viewer file has for DOS. DOS holds names of eight characters,
// a dot and three more, in upper case, from a set of characters; a longer
// name or one with other characters is seen through the short alias a
// long-name file system (or DOSBox's mounted folder) makes for it.
#pragma once

#include <string>

// The short name DOS sees for the file name `name` (no folder): `name` in
// upper case when it is a DOS name already, else its alias ("OURVIE~1.EXE"
// for "our viewer.exe"), as a VFAT file system first makes it.
std::string DosShortName(const std::string& name);

// Whether DOS sees the file `name` (no folder) under that name, letter case
// aside.
bool IsDosName(const std::string& name);
