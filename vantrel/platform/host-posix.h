// The real host on a POSIX system (Linux first).
#pragma once

#include "vantrel/platform/host.h"

namespace vantrel::detail {

// Reads the command line and VANTREL_CONSOLE, puts the sysop's terminal into
// raw mode (restored at exit, on every path), installs the signal handlers.
Host* CreatePosixHost(int argc, char** argv);

}  // namespace vantrel::detail
