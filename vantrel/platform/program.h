// Where the running program is, so that an installed door finds the files
// installed beside it (bin/../share/...) wherever the tree was unpacked.
#pragma once

#include <string>

namespace vantrel::detail {

// The absolute path of the running executable; "" when the system cannot
// tell.
std::string ProgramPath();
// Where the program was started from (argv[0]), for systems without /proc.
void NoteProgramPath(const char* argv0);

}  // namespace vantrel::detail
