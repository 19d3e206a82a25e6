// vokrina: the vocabulary quiz door.
#include <cstdio>
#include <string>
#include <vector>

#include "vantrel/platform/cmdline.h"
#include "vantrel/platform/host-posix.h"
#include "vantrel/platform/program.h"
#include "vantrel/session/vantrel.h"
#include "vokrina/setup.h"
#include "vokrina/vokrina.h"

int main(int argc, char** argv) {
  NoteProgramPath(argc > 0 ? argv[0] : nullptr);
  // --help, --version, --init and usage errors: before the host takes the
  // terminal or anything is read.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string out, err;
  int code = SetupCommand(ParseCommandLine(args), ProgramPath(), out, err);
  if (code >= 0) {
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    return code;
  }
  SetHost(CreatePosixHost(argc, argv));
  return RunDoor(VokrinaMain);
}
