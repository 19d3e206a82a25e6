// The sysop's shell: a child on the console's terminal, under default
// signal dispositions, while the door waits for it.
#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "vantrel/platform/host-posix-internal.h"

namespace vantrel::detail {

namespace {

// In the child: the console as standard input, output and error, the link
// not inherited, then the shell. Never returns.
[[noreturn]] void StartShell(const std::string& shell, int in, int out,
                             const std::vector<int>& hide) {
  posix::DefaultSignalsInChild();
  if (in < 0) in = open("/dev/null", O_RDONLY);
  // Copies above the standard three first, so no dup2 clobbers the other.
  int high_in = in >= 0 ? fcntl(in, F_DUPFD, 10) : -1;
  int high_out = fcntl(out, F_DUPFD, 10);
  if (high_in >= 0) dup2(high_in, 0);
  dup2(high_out, 1);
  dup2(high_out, 2);
  if (high_in >= 0) close(high_in);
  close(high_out);
  for (int fd : hide)
    if (fd > 2) close(fd);
  execl(shell.c_str(), shell.c_str(), "-i", static_cast<char*>(nullptr));
  execl("/bin/sh", "/bin/sh", "-i", static_cast<char*>(nullptr));
  _exit(127);
}

}  // namespace

namespace posix {

void RunShell(const std::string& shell, int in, int out,
              const std::vector<int>& hide) {
  if (out < 0) return;
  HoldTerminalSignals(true);
  pid_t child = fork();
  if (child == 0) StartShell(shell, in, out, hide);
  if (child > 0) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A shell with job control may leave its own process group in the
    // foreground: take the terminal back (SIGTTOU is still held).
    pid_t group = tcgetpgrp(out);
    if (group >= 0 && group != getpgrp()) tcsetpgrp(out, getpgrp());
  }
  HoldTerminalSignals(false);
}

}  // namespace posix

}  // namespace vantrel::detail
