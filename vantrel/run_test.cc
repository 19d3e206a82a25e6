// Run: the exit code of each way a program ends, through the real host (in
// a child process, so that the host it installs and drops is its own), and
// ThisDoor giving back what Start was given.
#include "vantrel/door.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "vantrel/platform/host.h"
#include "tests/test_support.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

// The child's exit code when Run left its host installed after the visit.
constexpr int kHostLeft = 99;

class RunTest : public DoorTest {
 protected:
  // The exit status of vantrel::Run(door, args) in a child process, its
  // standard input, output and error /dev/null, no console, in dir.
  int RunCode(const vantrel::DoorFunction& door, std::vector<std::string> args,
              const vantrel::Program* program = nullptr) {
    pid_t pid = ::fork();
    if (pid == 0) {
      int null = ::open("/dev/null", O_RDWR);
      for (int fd = 0; fd <= 2; ++fd) ::dup2(null, fd);
      ::setenv("VANTREL_CONSOLE", "none", 1);
      ::setenv("VANTREL_NODES", "none", 1);
      args.insert(args.begin(), "door");
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      const int argc = static_cast<int>(args.size());
      const int code = program ? vantrel::Run(door, argc, argv.data(), *program)
                               : vantrel::Run(door, argc, argv.data());
      // The host Run made went with the visit: none is left installed.
      ::_exit(HostInstalled() && !program ? kHostLeft : code);
    }
    int status = -1;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // The board's files for a caller on the local keyboard (COM0:), so the
  // visit needs no link.
  void WriteLocalLogon() {
    RemoteCaller local;
    local.port = "COM0:";
    local.speed = "0";
    WriteRemoteDropFile(local);
  }
};

void Visit() {
  vantrel::Start({.title = "RUN", .name = "RUN", .detectTerminal = false});
  vantrel::WriteLines("VISITED", {"yes"});
}

TEST_F(RunTest, EveryEndOfAVisitIsZeroAndOnlyAVisitNeverBegunIsNot) {
  struct Case {
    const char* name;
    vantrel::DoorFunction door;
    std::vector<std::string> args;
    bool logon;      // the board's files written
    int code;
    bool visited;    // the door got past Start
    bool errorLine;  // VANTREL.ERR has a line
  } cases[] = {
      {"Goodbye", [] { Visit(); vantrel::Goodbye(); }, {"DOOR.CFG"}, true, 0, true,
       false},
      {"the door returns", [] { Visit(); }, {"DOOR.CFG"}, true, 0, true, false},
      {"Fail", [] { Visit(); vantrel::Fail(53, "no such file"); }, {"DOOR.CFG"}, true,
       0, true, true},
      {"an exception", [] { Visit(); throw std::runtime_error("oops"); },
       {"DOOR.CFG"}, true, 0, true, true},
      {"the drop file missing at start", [] { Visit(); }, {"DOOR.CFG"}, false, 1,
       false, true},
      {"no configuration file named", [] { Visit(); }, {}, false, 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir / "VISITED");
    std::filesystem::remove(dir / "VANTREL.ERR");
    std::filesystem::remove(dir / "DOOR.SYS");
    if (c.logon) {
      WriteLocalLogon();
    } else {
      WriteFile("DOOR.CFG", CrLfLines({"DOOR.SYS", "The Board", "Ann", "Sysop"}));
    }
    EXPECT_EQ(RunCode(c.door, c.args), c.code);
    EXPECT_EQ(std::filesystem::exists(dir / "VISITED"), c.visited);
    EXPECT_EQ(ReadFile("VANTREL.ERR").find("ERROR #") != std::string::npos,
              c.errorLine)
        << ReadFile("VANTREL.ERR");
  }
}

TEST_F(RunTest, TheProgramsOwnAnswersKeepTheirCodes) {
  const vantrel::Program program{.name = "door", .version = "1.0",
                                 .summary = "a door", .usage = "door CONFIG"};
  bool ran = false;
  const vantrel::DoorFunction door = [&ran] { ran = true; };
  EXPECT_EQ(RunCode(door, {"--help"}, &program), 0);
  EXPECT_EQ(RunCode(door, {"--version"}, &program), 0);
  EXPECT_EQ(RunCode(door, {"--no-such-option"}, &program), 2);
  EXPECT_FALSE(std::filesystem::exists(dir / "VANTREL.ERR"));
}

TEST_F(RunTest, ThisDoorIsWhatStartWasGiven) {
  WriteLocalLogon();
  const vantrel::DoorInfo cases[] = {
      {.title = "T", .name = "N", .version = " 1.0"},
      {.title = "T", .name = "N", .version = "", .detectTerminal = false,
       .errorWritesBack = false},
  };
  for (const vantrel::DoorInfo& given : cases) {
    SCOPED_TRACE(given.detectTerminal);
    InstallFakeHost(host);
    host.commandTail = "DOOR.CFG";
    vantrel::DoorInfo seen;
    EXPECT_EQ(vantrel::RunInstalled([&] {
                vantrel::Start(given);
                seen = vantrel::ThisDoor();
              }),
              0);
    EXPECT_EQ(seen.title, given.title);
    EXPECT_EQ(seen.name, given.name);
    EXPECT_EQ(seen.version, given.version);
    EXPECT_EQ(seen.detectTerminal, given.detectTerminal);
    EXPECT_EQ(seen.errorWritesBack, given.errorWritesBack);
  }
}

}  // namespace
