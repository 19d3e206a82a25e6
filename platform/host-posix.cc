// Not written yet.
#include "platform/host-posix.h"
#include <cstdlib>
Host* CreatePosixHost(int, char**) { std::abort(); }
