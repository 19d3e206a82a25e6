// What a door's program does before (or instead of) a visit: --help,
// --version, --init DIR, and the usage error for an option it does not know.
// None of them reads a configuration or a drop file, or touches a terminal.
#pragma once

#include <string>
#include <vector>

#include "vantrel/platform/cmdline.h"

namespace vantrel::detail {

// A command of the door's own, as --help lists it.
struct ProgramCommandHelp {
  std::string option;  // "--import"
  std::string args;    // "FORMAT FILE --set N"
  std::string help;    // one line
};

// The door's own words for them. name "" : the program answers none of
// them itself (every command line is a visit, as before).
struct ProgramCommands {
  std::string name;     // the command's name, and share/<name>/
  std::string version;  // for --version: "<name> <version>"
  std::string summary;  // the first line of --help
  std::string usage;    // after "usage: ", one line
  std::string notes;    // the end of --help (settings, pages to read)
  std::vector<std::string> dataFiles;  // in share/<name>/, copied by --init
  std::string sampleName;  // the sample configuration --init writes ...
  std::string sampleText;  // ... with this text (an existing one is kept)
  std::string settingsName;  // a commented settings file it writes too ...
  std::string settingsText;  // ... (kept in the same way)
  std::vector<ProgramCommandHelp> commands;  // its own commands, for --help
};

// The usage: each form of program.usage (parted by " | ") on a line of its
// own, the first after "usage: ", a long one broken at its options so that
// every line fits 80 columns.
std::string UsageLine(const ProgramCommands& program);

// The installed share directory of a program at programPath: bin/../share/
// <name> (an installed or unpacked tree), else share/<name> beside it (a
// build tree). "" when neither holds every one of the data files.
std::string FindShareDirectory(const std::string& programPath,
                               const ProgramCommands& program);

// Lays out a door directory: the data files from share, and the sample
// configuration (an existing one is kept). False with error.
bool InitDoorDirectory(const std::string& dir, const std::string& share,
                       const ProgramCommands& program, std::string& report,
                       std::string& error);

// Acts on the command line when it asks for something other than a visit:
// returns the exit code, with out and err to print; -1 to go on with the
// visit (nothing has been read or written then).
int ProgramCommand(const ParsedCommandLine& line,
                   const std::string& programPath,
                   const ProgramCommands& program, std::string& out,
                   std::string& err);

}  // namespace vantrel::detail
