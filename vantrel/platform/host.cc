#include "vantrel/platform/host.h"

#include <cstdlib>

#include "vantrel/platform/cmdline.h"

namespace {
Host* current = nullptr;
}

Host& TheHost() {
  if (!current) std::abort();  // main() or the test fixture installs one
  return *current;
}

void SetHost(Host* host) { current = host; }

bool HostInstalled() { return current != nullptr; }

std::vector<std::string> Host::Arguments() { return SplitArguments(CommandTail()); }
