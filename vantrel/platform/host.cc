/*
 * Holds the one pointer through which the program reaches its host; ShortenedWaitMs reads the
 * environment through it too, so SetHost must run first.
 */
#include "vantrel/platform/host.h"

#include <charconv>
#include <cstdlib>

#include "vantrel/platform/cmdline.h"

namespace vantrel::detail {

namespace {
Host* current = nullptr;
}

Host& TheHost() {
  if (!current) std::abort();  // main() or the test fixture installs one
  return *current;
}

// Stores the pointer only: the previous host is not deleted, and null makes TheHost abort again.
void SetHost(Host* host) { current = host; }

bool HostInstalled() { return current != nullptr; }

std::vector<std::string> Host::Arguments() { return SplitArguments(CommandTail()); }

int64_t ShortenedWaitMs(const std::string& name, int64_t fallback) {
  const std::string text = TheHost().Env(name);
  int64_t ms = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ms);
  // The end check refuses trailing text: with fallback 2000, "250" gives 250, but "250ms" stops at
  // the m and gives 2000.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      ms < 1 || ms > fallback)
    return fallback;
  return ms;
}

}  // namespace vantrel::detail
