// The one flag behind ConsoleKeysTrusted, kept by the door context.
#include "vantrel/platform/trust.h"

#include "vantrel/platform/context.h"

namespace vantrel::detail {

bool ConsoleKeysTrusted() { return TheDoor().consoleKeysTrusted; }

void SetConsoleKeysTrusted(bool value) { TheDoor().consoleKeysTrusted = value; }

}  // namespace vantrel::detail
