// What the vokrina command does before (or instead of) a visit: --help,
// --version, --init DIR, and the usage error for an option it does not know.
#pragma once

#include <string>
#include <vector>

#include "vantrel/platform/cmdline.h"

// The game's files, installed in share/vokrina and laid out by --init.
extern const std::vector<std::string> kGameFiles;

// The installed share directory of a program at programPath: bin/../share/
// vokrina (an installed or unpacked tree), else share/vokrina beside it (a
// build tree). "" when neither holds the game's files.
std::string FindShareDirectory(const std::string& programPath);

// Lays out a door directory: the game's files from share, and a commented
// sample configuration (an existing one is kept). False with error.
bool InitDoorDirectory(const std::string& dir, const std::string& share,
                       std::string& report, std::string& error);

// Acts on the command line when it asks for something other than a visit:
// returns the exit code, with out and err to print; -1 to go on with the
// visit (nothing has been read or written then).
int SetupCommand(const ParsedCommandLine& line, const std::string& programPath,
                 std::string& out, std::string& err);
