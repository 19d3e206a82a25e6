// Signal dispositions of the door and the wake-up pipe of a hangup.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "vantrel/platform/host-posix-internal.h"
#include "vantrel/platform/nodes.h"

namespace vantrel::detail {

namespace {

volatile sig_atomic_t hangup = 0;
volatile sig_atomic_t resizes = 0;  // SIGWINCH seen so far
volatile sig_atomic_t resetFd = -1;  // the console's terminal, for OnFatal
int wake[2] = {-1, -1};  // the handler writes a byte to wake[1]
bool installed = false;

// Signals whose dispositions the door sets, and what they were when the
// shell's hold began.
constexpr int kHeld[] = {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU};
struct sigaction heldBefore[sizeof kHeld / sizeof kHeld[0]];
bool holding = false;

void Wake() {
  int saved = errno;
  if (wake[1] >= 0) {
    char byte = 1;
    ssize_t ignored = write(wake[1], &byte, 1);
    (void)ignored;
  }
  errno = saved;
}

void OnHangup(int) {
  hangup = 1;
  Wake();
}

// The sysop's terminal changed its size: the wait wakes so that the screen
// is drawn again at once.
void OnResize(int) {
  resizes = resizes + 1;
  Wake();
}

// Ended from outside (or by abort()): colours and cursor back to the
// terminal's own and the terminals' modes as found, before the default
// action ends the program.
void OnFatal(int sig) {
  int fd = resetFd;
  if (fd >= 0) {
    static const char kReset[] = "\x1b[0m\x1b[?25h\x1b[25;1H\r\n";
    ssize_t ignored = write(fd, kReset, sizeof kReset - 1);
    (void)ignored;
  }
  posix::RestoreAllTerminals();
  nodes::RemoveSocketNow();
  signal(sig, SIG_DFL);
  raise(sig);
}

void Handle(int sig, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;  // no SA_RESTART: a blocked read or write returns
  sigaction(sig, &action, nullptr);
}

// Keeps a disposition the board set to "ignore" (as shells do).
void HandleUnlessIgnored(int sig, void (*handler)(int)) {
  struct sigaction old {};
  if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
  Handle(sig, handler);
}

void OpenWakePipe() {
  if (pipe(wake) != 0) {
    wake[0] = wake[1] = -1;
    return;
  }
  for (int fd : wake) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    posix::NoteOwnFd(fd);
  }
}

}  // namespace

namespace posix {

void InstallSignalHandlers() {
  if (!installed) {
    installed = true;
    OpenWakePipe();
    Handle(SIGPIPE, SIG_IGN);
    Handle(SIGHUP, OnHangup);
    Handle(SIGTERM, OnHangup);
    HandleUnlessIgnored(SIGINT, OnFatal);
    HandleUnlessIgnored(SIGQUIT, OnFatal);
    Handle(SIGWINCH, OnResize, SA_RESTART);  // only the wait need wake
    Handle(SIGABRT, OnFatal);
  }
  hangup = 0;
  DrainHangupWake();
}

bool HangupSeen() { return hangup != 0; }

unsigned ResizesSeen() { return static_cast<unsigned>(resizes); }
void SetFatalResetFd(int fd) { resetFd = fd; }

int HangupWakeFd() { return wake[0]; }

void DrainHangupWake() {
  if (wake[0] < 0) return;
  char buffer[64];
  while (read(wake[0], buffer, sizeof buffer) > 0) {
  }
}

void HoldTerminalSignals(bool hold) {
  if (hold == holding) return;
  holding = hold;
  for (size_t i = 0; i < sizeof kHeld / sizeof kHeld[0]; ++i) {
    if (hold) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      sigaction(kHeld[i], &ignore, &heldBefore[i]);
    } else {
      sigaction(kHeld[i], &heldBefore[i], nullptr);
    }
  }
}

void DefaultSignalsInChild() {
  constexpr int kAll[] = {SIGHUP,  SIGTERM, SIGINT,  SIGQUIT, SIGPIPE,
                          SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD, SIGWINCH,
                          SIGABRT};
  for (int sig : kAll) signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace posix

}  // namespace vantrel::detail
