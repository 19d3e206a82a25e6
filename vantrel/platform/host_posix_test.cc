// Which terminal the POSIX host takes as the sysop's console, whether its
// keys are trusted, raw mode on every way out, and the sysop's shell.
//
// Each case runs in a child process of its own session with standard input
// and output set up as a board (or the sysop) would start the door, and
// reports what it saw as a line of text.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "vantrel/platform/test_pty.h"
#include "vantrel/platform/host-posix.h"
#include "vantrel/platform/trust.h"

using namespace vantrel::detail;

namespace {

struct ChildResult {
  std::string report;
  int status = 0;
};

// Runs body in a child process on a session of its own (so without a
// controlling terminal) and collects what it reports.
ChildResult InChild(const std::function<std::string()>& body) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {"pipe failed", 0};
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(pipe_fds[0]);
    setsid();
    std::string report = body();
    ssize_t ignored = write(pipe_fds[1], report.data(), report.size());
    (void)ignored;
    _exit(0);
  }
  close(pipe_fds[1]);
  ChildResult result;
  char buffer[512];
  ssize_t n;
  while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0)
    result.report.append(buffer, static_cast<size_t>(n));
  close(pipe_fds[0]);
  waitpid(pid, &result.status, 0);
  return result;
}

enum class Std { kPty, kPipe, kSocket };

// Puts a fresh descriptor of the given kind at fd (0 or 1).
void Place(Std kind, int fd, const Pty& pty) {
  int fds[2];
  switch (kind) {
    case Std::kPty:
      dup2(pty.slave, fd);
      return;
    case Std::kPipe:
      if (pipe(fds) != 0) return;
      dup2(fd == 0 ? fds[0] : fds[1], fd);
      return;
    case Std::kSocket:
      if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return;
      dup2(fds[0], fd);
      return;
  }
}

Host* NewHost(const char* word) {
  static char name[] = "vokrina";
  static std::string arg;
  arg = word;
  char* argv[] = {name, arg.data(), nullptr};
  return CreatePosixHost(2, argv);
}

// A key typed at the console arrives as it is typed.
bool KeyArrives(Host& host, const Pty& a, const Pty& b) {
  if (!host.TerminalPresent()) return false;
  ssize_t ignored = write(a.master, "k", 1);
  ignored = write(b.master, "k", 1);
  (void)ignored;
  for (int turns = 0; turns < 20; ++turns) {
    host.WaitForInput(20);
    if (host.TerminalRead() == "k") return true;
  }
  return false;
}

struct ConsoleCase {
  const char* name;
  const char*
      console;       // VANTREL_CONSOLE; nullptr: unset; "PTY2": the second pty
  const char* word;  // the command line
  Std in, out;       // standard input and output (kPty: the first pty)
  const char* link;  // "": none; "fd:SOCK" a socket; "fd:DUP0" a copy of
                     // fd 0; "fd:PTY" a new descriptor on the first pty;
                     // "PTY2" the second pty's path
  const char* before;        // console, keys, raw (first pty, second), trust
  const char* after;         // console, trust and raw once the link is open
  bool controlling = false;  // the first pty is the controlling terminal
};

TEST(ConsoleChoiceTest, TerminalAndTrustByHowTheDoorWasStarted) {
  const ConsoleCase cases[] = {
      {"LOCAL at a terminal", nullptr, "LOCAL", Std::kPty, Std::kPty, "",
       "console=1 keys=1 raw=10 trusted=1", ""},
      {"local in any case", nullptr, "local", Std::kPty, Std::kPty, "",
       "console=1 keys=1 raw=10 trusted=1", ""},
      {"a path with local in it is no LOCAL", nullptr, "/bbs/localdoor.cfg",
       Std::kPty, Std::kPty, "", "console=0 keys=0 raw=00 trusted=0", ""},
      {"LOCAL without any terminal", nullptr, "LOCAL", Std::kPipe, Std::kPipe,
       "", "console=0 keys=0 raw=00 trusted=1", ""},
      // Started by a board, no terminal is the console unless named.
      {"board, caller on standard I/O", nullptr, "door.cfg", Std::kPty,
       Std::kPty, "stdio", "console=0 keys=0 raw=00 trusted=0",
       "console=0 trusted=0 raw=10"},
      {"board, caller on the pty by descriptor", nullptr, "door.cfg", Std::kPty,
       Std::kPty, "fd:PTY", "console=0 keys=0 raw=00 trusted=0",
       "console=0 trusted=0 raw=10"},
      {"board, output not a terminal", nullptr, "door.cfg", Std::kPty,
       Std::kPipe, "", "console=0 keys=0 raw=00 trusted=0", ""},
      {"board, caller on an inherited socket", nullptr, "door.cfg", Std::kPty,
       Std::kPty, "fd:SOCK", "console=0 keys=0 raw=00 trusted=0",
       "console=0 trusted=0 raw=00"},
      {"board, caller on the pty, a COM port that opens", nullptr, "door.cfg",
       Std::kPty, Std::kPty, "PTY2", "console=0 keys=0 raw=00 trusted=0",
       "console=0 trusted=0 raw=01"},
      {"board, caller on descriptor 0", nullptr, "door.cfg", Std::kSocket,
       Std::kPty, "fd:0", "console=0 keys=0 raw=00 trusted=0",
       "console=0 trusted=0 raw=00"},
      {"board, caller on a copy of standard input", nullptr, "door.cfg",
       Std::kSocket, Std::kPty, "fd:DUP0", "console=0 keys=0 raw=00 trusted=0",
       "console=0 trusted=0 raw=00"},
      {"board, caller on standard I/O sockets", nullptr, "door.cfg",
       Std::kSocket, Std::kSocket, "stdio", "console=0 keys=0 raw=00 trusted=0",
       "console=0 trusted=0 raw=00"},
      {"named stdio", "stdio", "door.cfg", Std::kPty, Std::kPty, "",
       "console=1 keys=1 raw=10 trusted=1", ""},
      {"named stdio, then the caller there too", "STDIO", "door.cfg", Std::kPty,
       Std::kPty, "stdio", "console=1 keys=1 raw=10 trusted=1",
       "console=0 trusted=1 raw=10"},
      {"none with LOCAL", "none", "LOCAL", Std::kPty, Std::kPty, "",
       "console=0 keys=0 raw=00 trusted=1", ""},
      {"NONE from a board", "NONE", "door.cfg", Std::kPty, Std::kPty, "",
       "console=0 keys=0 raw=00 trusted=0", ""},
      {"a named terminal", "PTY2", "door.cfg", Std::kPipe, Std::kPipe,
       "fd:SOCK", "console=1 keys=1 raw=01 trusted=1",
       "console=1 trusted=1 raw=01"},
      {"a named terminal that is the caller's", "PTY2", "door.cfg", Std::kPipe,
       Std::kPipe, "PTY2", "console=1 keys=1 raw=01 trusted=1",
       "console=0 trusted=1 raw=01"},
      {"a named terminal that does not exist", "/nonexistent/tty", "LOCAL",
       Std::kPty, Std::kPty, "", "console=0 keys=0 raw=00 trusted=1", ""},
      {"/dev/tty stands for the caller's pty", "/dev/tty", "door.cfg",
       Std::kPipe, Std::kPipe, "fd:PTY", "console=1 keys=1 raw=10 trusted=1",
       "console=0 trusted=1 raw=10", true},
      {"LOCAL falls back to /dev/tty", nullptr, "LOCAL", Std::kPipe, Std::kPipe,
       "", "console=1 keys=1 raw=10 trusted=1", "", true},
  };
  for (const ConsoleCase& c : cases) {
    Pty one, two;
    ASSERT_GE(one.slave, 0);
    ASSERT_GE(two.slave, 0);
    ChildResult result = InChild([&] {
      if (c.controlling) {
        if (ioctl(one.slave, TIOCSCTTY, 0) != 0) return std::string("no ctty");
      }
      Place(c.in, 0, one);
      Place(c.out, 1, one);
      std::string console = c.console ? c.console : "";
      if (console == "PTY2") console = two.name;
      if (c.console) {
        setenv("VANTREL_CONSOLE", console.c_str(), 1);
      } else {
        unsetenv("VANTREL_CONSOLE");
      }
      std::unique_ptr<Host> host(NewHost(c.word));
      SetHost(host.get());
      std::string report =
          "console=" + std::to_string(host->TerminalPresent()) +
          " keys=" + std::to_string(KeyArrives(*host, one, two)) +
          " raw=" + std::to_string(one.Raw()) + std::to_string(two.Raw()) +
          " trusted=" + std::to_string(ConsoleKeysTrusted());
      std::string link = c.link;
      if (link.empty()) return report;
      int sock[2];
      if (link == "fd:SOCK" && socketpair(AF_UNIX, SOCK_STREAM, 0, sock) == 0)
        link = "fd:" + std::to_string(sock[0]);
      if (link == "fd:DUP0") link = "fd:" + std::to_string(dup(0));
      if (link == "fd:PTY")
        link =
            "fd:" + std::to_string(open(one.name.c_str(), O_RDWR | O_NOCTTY));
      if (link == "PTY2") link = two.name;
      LinkInfo info = host->LinkOpen(link);
      if (!info.open) return report + " | " + info.error;
      return report + " | console=" + std::to_string(host->TerminalPresent()) +
             " trusted=" + std::to_string(ConsoleKeysTrusted()) +
             " raw=" + std::to_string(one.Raw()) + std::to_string(two.Raw());
    });
    std::string expected = c.before;
    if (*c.after) expected += std::string(" | ") + c.after;
    EXPECT_EQ(result.report, expected) << c.name;
    EXPECT_TRUE(WIFEXITED(result.status)) << c.name;
    EXPECT_FALSE(one.Raw()) << c.name << ": the terminal is given back";
    EXPECT_FALSE(two.Raw()) << c.name << ": the terminal is given back";
  }
}

// The console's raw mode is undone on each way out of the program.
TEST(ConsoleModeTest, RestoredOnEveryWayOut) {
  struct {
    const char* name;
    std::function<std::string(Host&)> end;
    int killedBy;  // 0: ends normally
  } cases[] = {
      {"host deleted",
       [](Host& host) {
         delete &host;
         return std::string("ended");
       },
       0},
      {"exit without deleting the host", [](Host&) -> std::string { exit(0); },
       0},
      {"SIGTERM, then the normal end",
       [](Host& host) -> std::string {
         raise(SIGTERM);
         if (!host.HangupRequested()) return "no hangup";
         exit(0);
       },
       0},
      {"SIGINT from outside",
       [](Host&) -> std::string {
         raise(SIGINT);
         return "survived";
       },
       SIGINT},
      {"SIGQUIT from outside",
       [](Host&) -> std::string {
         raise(SIGQUIT);
         return "survived";
       },
       SIGQUIT},
      {"abort()",
       [](Host&) -> std::string {
         abort();
       },
       SIGABRT},
  };
  for (const auto& c : cases) {
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    ChildResult result = InChild([&] {
      Place(Std::kPty, 0, pty);
      Place(Std::kPty, 1, pty);
      unsetenv("VANTREL_CONSOLE");
      Host* host = NewHost("LOCAL");
      if (!pty.Raw()) return std::string("not raw");
      return c.end(*host);
    });
    EXPECT_FALSE(pty.Raw()) << c.name;
    if (c.killedBy) {
      EXPECT_TRUE(WIFSIGNALED(result.status) &&
                  WTERMSIG(result.status) == c.killedBy)
          << c.name;
      // Colours and cursor are the terminal's own again.
      std::string shown;
      char buffer[256];
      fcntl(pty.master, F_SETFL, O_NONBLOCK);
      ssize_t n;
      while ((n = read(pty.master, buffer, sizeof buffer)) > 0)
        shown.append(buffer, static_cast<size_t>(n));
      EXPECT_NE(shown.find("\x1b[0m\x1b[?25h"), std::string::npos) << c.name;
    } else {
      EXPECT_TRUE(WIFEXITED(result.status)) << c.name;
      EXPECT_TRUE(result.report == "" || result.report == "ended")
          << c.name << ": " << result.report;
    }
  }
}

TEST(ConsoleModeTest, CookedAroundTheShellAndRawAgain) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  ChildResult result = InChild([&] {
    Place(Std::kPty, 0, pty);
    Place(Std::kPty, 1, pty);
    unsetenv("VANTREL_CONSOLE");
    std::unique_ptr<Host> host(NewHost("LOCAL"));
    std::string report = std::to_string(pty.Raw());
    host->TerminalCooked(true);
    report += std::to_string(pty.Raw());
    host->TerminalCooked(false);
    report += std::to_string(pty.Raw());
    host->TerminalWrite("shown");
    return report;
  });
  EXPECT_EQ(result.report, "101");
  char buffer[16] = {};
  pollfd p{pty.master, POLLIN, 0};
  ASSERT_GT(poll(&p, 1, 1000), 0);
  EXPECT_EQ(std::string(buffer, read(pty.master, buffer, sizeof buffer)),
            "shown");
}

class ShellTest : public ::testing::Test {
 protected:
  ShellTest() {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() /
          ("vantrel-shell-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    script = (dir / "shell").string();
    out = (dir / "seen").string();
    std::ofstream s(script);
    // What the sysop's shell finds: its terminal and mode, whether the
    // caller's descriptor reached it, its arguments, its ignored signals.
    s << "#!/bin/sh\n"
         "{\n"
         "  [ -t 0 ] && [ -t 2 ] && echo tty\n"
         "  if stty -a | grep -q -- -icanon; then echo raw; else echo cooked; "
         "fi\n"
         "  if [ -e /dev/fd/$LINKFD ]; then echo link-open; else echo "
         "link-closed; fi\n"
         "  echo \"args=$*\"\n"
         "  if [ -r /proc/$$/status ]; then awk '/SigIgn/ {print $2}' "
         "/proc/$$/status;"
         " else echo 0; fi\n"
         "} > \"$SEEN\"\n";
    s.close();
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }
  ~ShellTest() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  std::string Seen() {
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Runs the shell from a door started with word, the caller on a socket
  // (as standard input when onStdin); reports whether the console is raw
  // again afterwards.
  ChildResult Run(const char* word, bool onStdin) {
    Pty pty;
    return InChild([&] {
      Place(onStdin ? Std::kSocket : Std::kPty, 0, pty);
      Place(Std::kPty, 1, pty);
      unsetenv("VANTREL_CONSOLE");
      setenv("SHELL", script.c_str(), 1);
      setenv("SEEN", out.c_str(), 1);
      std::unique_ptr<Host> host(NewHost(word));
      int sock[2];
      if (socketpair(AF_UNIX, SOCK_STREAM, 0, sock) != 0) return std::string();
      if (onStdin) sock[0] = 0;
      setenv("LINKFD", std::to_string(sock[0]).c_str(), 1);
      LinkInfo info = host->LinkOpen("fd:" + std::to_string(sock[0]));
      if (!info.open) return info.error;
      host->RunShell();
      return std::string(pty.Raw() ? "raw" : "cooked");
    });
  }

  std::filesystem::path dir;
  std::string script, out;
};

TEST_F(ShellTest, RunsOnTheConsoleCookedWithoutTheLink) {
  ChildResult result = Run("LOCAL", false);
  EXPECT_EQ(result.report, "raw") << "raw mode again after the shell";
  std::string seen = Seen();
  EXPECT_EQ(seen.substr(0, seen.find("args")), "tty\ncooked\nlink-closed\n");
  EXPECT_NE(seen.find("args=-i\n"), std::string::npos) << seen;
  // The door ignores SIGPIPE; the shell must not inherit that (bit 13).
  std::string mask = seen.substr(seen.find("\n", seen.find("args")) + 1);
  unsigned long ignored = std::stoul(mask, nullptr, 16);
  EXPECT_EQ(ignored & (1ul << (SIGPIPE - 1)), 0ul) << mask;
}

// Keys that may be the caller's never open a shell. Started by a board,
// the terminal is not even taken for a console: it is left as it was.
TEST_F(ShellTest, NoShellWhenTheKeysAreNotTrusted) {
  ChildResult result = Run("door.cfg", true);
  EXPECT_EQ(result.report, "cooked");
  EXPECT_EQ(Seen(), "");
  EXPECT_TRUE(WIFEXITED(result.status));
}

}  // namespace

namespace {

// What the pty's far end has received so far.
std::string Drain(int master) {
  std::string got;
  char buffer[512];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) break;
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

// A board started the door on a terminal, standard error there too (as a
// sysop who tries the door in a shell has it). A failure once the visit is
// under way stays off that terminal (a caller may read it); one at start-up
// is always written there, and both go to the VANTREL_LOG file. Control
// bytes reach neither as they are.
TEST(FailureReportTest, StartUpReportsReachStandardErrorWhateverStandardInputIs) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  char logName[] = "/tmp/vantrel-log.XXXXXX";
  int logFd = mkstemp(logName);
  ASSERT_GE(logFd, 0);
  close(logFd);
  struct {
    const char* console;  // VANTREL_CONSOLE, nullptr unset
    Std in;
    bool unnamed;  // UnnamedTerminalOnStdio()
  } terminals[] = {{nullptr, Std::kPty, true},
                   {"none", Std::kPty, true},
                   {"stdio", Std::kPty, false},
                   {nullptr, Std::kPipe, true}};  // stdout still the pty
  for (const auto& t : terminals) {
    SCOPED_TRACE(std::string(t.console ? t.console : "unset") +
                 (t.in == Std::kPty ? ", stdin the pty" : ", stdin a pipe"));
    ChildResult result = InChild([&] {
      Place(t.in, 0, pty);
      Place(Std::kPty, 1, pty);
      dup2(pty.slave, 2);
      if (t.console) setenv("VANTREL_CONSOLE", t.console, 1);
      else unsetenv("VANTREL_CONSOLE");
      setenv("VANTREL_LOG", logName, 1);
      std::unique_ptr<Host> host(NewHost("door.cfg"));
      std::string seen = host->UnnamedTerminalOnStdio() ? "unnamed" : "named";
      host->ReportFailure("vokrina", "during the visit");
      host->ReportAtStart("vokrina", "at start \x1b[2J");
      return seen;
    });
    EXPECT_EQ(result.report, t.unnamed ? "unnamed" : "named");
    std::string shown = Drain(pty.master);
    if (t.console && std::string(t.console) == "stdio") {
      EXPECT_EQ(shown.find("vokrina: at start"), std::string::npos)
          << "the console's screen shows the error itself";
    } else {
      // Control bytes shown, not acted on; CR too (a board's raw terminal).
      EXPECT_NE(shown.find("vokrina: at start \\x1b[2J\r"), std::string::npos) << shown;
    }
    EXPECT_EQ(shown.find("during the visit"), std::string::npos) << shown;
  }
  std::ifstream log(logName);
  std::string line, lines;
  int count = 0;
  while (std::getline(log, line)) {
    ++count;
    lines += line + "\n";
    EXPECT_NE(line.find(" vokrina["), std::string::npos) << line;
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
  }
  EXPECT_EQ(count, 8) << lines;
  EXPECT_NE(lines.find("]: at start \\x1b[2J\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("]: during the visit\n"), std::string::npos) << lines;
  unlink(logName);
}

}  // namespace
