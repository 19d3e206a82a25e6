// The running executable's path, from /proc/self/exe where there is one
// (Linux), else from the path it was started by.
#include "vantrel/platform/program.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

namespace vantrel::detail {

namespace {
std::string startedAs;  // argv[0], for systems without /proc
}

void NoteProgramPath(const char* argv0) { startedAs = argv0 ? argv0 : ""; }

std::string ProgramPath() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n > 0) return std::string(buffer, static_cast<size_t>(n));
  // A bare name was found on PATH: nothing to go by.
  if (startedAs.find('/') == std::string::npos) return "";
  char* real = realpath(startedAs.c_str(), nullptr);
  if (!real) return "";
  std::string path = real;
  free(real);
  return path;
}

}  // namespace vantrel::detail
