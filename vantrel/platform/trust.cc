// The one flag behind ConsoleKeysTrusted.
#include "vantrel/platform/trust.h"

namespace vantrel::detail {

namespace {
bool trusted = true;
}

bool ConsoleKeysTrusted() { return trusted; }

void SetConsoleKeysTrusted(bool value) { trusted = value; }

}  // namespace vantrel::detail
