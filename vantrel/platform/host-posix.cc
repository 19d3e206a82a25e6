// The real host: the pieces of host-posix-internal.h behind the Host
// interface, and the choice of the sysop's console and its trust.
#include "vantrel/platform/host-posix.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "vantrel/platform/cmdline.h"
#include "vantrel/platform/host-posix-internal.h"
#include "vantrel/platform/nodes.h"
#include "vantrel/platform/trust.h"

namespace vantrel::detail {

namespace posix {

std::string GetEnv(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool LocaleIsUtf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    std::string value = GetEnv(name);
    if (value.empty()) continue;
    for (char& c : value)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return value.find("UTF-8") != std::string::npos ||
           value.find("UTF8") != std::string::npos;
  }
  return false;
}

}  // namespace posix

namespace {

using posix::GetEnv;
using posix::LocaleIsUtf8;


void RestoreAtExit() {
  posix::RestoreAllTerminals();
  nodes::RemoveSocketNow();
}

// Descriptors of the node socket and its viewers a wait looks at.
constexpr int kMaxNodeFds = 32;

class PosixHost : public Host {
 public:
  PosixHost(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
      if (i > 1) tail_ += ' ';
      tail_ += argv[i];
      args_.push_back(argv[i]);
    }
    // The same parse as the session's: LOCAL only as a whole argument.
    local_ = ParseCommandLine(args_).local;
    posix::InstallSignalHandlers();
    static bool registered = false;
    if (!registered) {
      registered = std::atexit(RestoreAtExit) == 0;
    }
    console_.Choose(GetEnv("VANTREL_CONSOLE"), local_);
    if (!console_.Warning().empty())
      std::fprintf(stderr, "%s\n", console_.Warning().c_str());
    utf8_ = LocaleIsUtf8();  // when the terminal does not say
    SetConsoleKeysTrusted(local_ || console_.Explicit());
  }

  ~PosixHost() override {
    link_.Close();
    console_.Detach();
  }

  ClockTime Now() override { return posix::LocalNow(); }
  int64_t MonotonicMs() override { return posix::MonotonicNowMs(); }
  void SleepMs(int64_t ms) override { posix::Sleep(ms); }

  std::string Env(const std::string& name) override {
    return GetEnv(name.c_str());
  }
  std::string CommandTail() override { return tail_; }
  std::vector<std::string> Arguments() override { return args_; }
  void DosVersion(int& major, int& minor) override {
    major = 6;
    minor = 22;
  }

  bool TerminalPresent() override { return console_.Present(); }
  bool TerminalUtf8() override {
    return console_.Utf8(GetEnv("VANTREL_CONSOLE_CHARSET"), utf8_);
  }
  void TerminalSize(int& rows, int& cols, unsigned& resizes) override {
    console_.Size(rows, cols);
    resizes = posix::ResizesSeen();
  }
  void TerminalWrite(const std::string& bytes) override {
    console_.Write(bytes);
  }
  std::string TerminalRead() override { return console_.Read(); }
  void TerminalCooked(bool cooked) override { console_.Cooked(cooked); }

  LinkInfo LinkOpen(const std::string& linkName) override {
    LinkInfo info = link_.Open(linkName, GetEnv("VANTREL_TELNET"));
    if (!info.open) return info;
    // The caller's terminal is never the sysop's console as well.
    if (console_.RefersTo(link_.InFd()) || console_.RefersTo(link_.OutFd()))
      console_.Detach();
    link_.Prepare();
    // Where the link is tells nothing about who sits at the console: only a
    // LOCAL session's terminal or the one VANTREL_CONSOLE names is trusted.
    SetConsoleKeysTrusted(local_ || console_.Explicit());
    return info;
  }
  void LinkClose() override { link_.Close(); }
  int LinkRead(char* buffer, int max) override {
    return link_.Read(buffer, max);
  }
  int64_t LinkWrite(std::string_view bytes, int64_t waitMs) override {
    return link_.Write(bytes, waitMs);
  }
  bool LinkCarrier() override { return link_.Carrier(); }
  void LinkPurge() override { link_.Purge(); }

  void WaitForInput(int64_t ms) override {
    pollfd fds[3 + kMaxNodeFds];
    int count = 0;
    int consoleAt = -1, wakeAt = -1;
    const bool link = link_.IsOpen();
    if (link) fds[count++] = {link_.InFd(), POLLIN, 0};
    if (console_.InFd() >= 0) {
      consoleAt = count;
      fds[count++] = {console_.InFd(), POLLIN, 0};
    }
    if (posix::HangupWakeFd() >= 0) {
      wakeAt = count;
      fds[count++] = {posix::HangupWakeFd(), POLLIN, 0};
    }
    // The node socket and its viewers (nodes.h): only they come after here.
    const int nodesAt = count;
    for (int fd : nodes::Watched())
      if (count < static_cast<int>(sizeof fds / sizeof fds[0]))
        fds[count++] = {fd, POLLIN, 0};
    int timeout = static_cast<int>(ms < 0 ? 0 : ms > INT_MAX ? INT_MAX : ms);
    const int ready = poll(fds, static_cast<nfds_t>(count), timeout);
    if (link) link_.NoteReadable(ready > 0 && fds[0].revents != 0);
    if (ready <= 0) return;
    for (int i = nodesAt; i < count; ++i)
      nodes::NoteReadable(fds[i].revents != 0);
    // A console that has hung up would wake every wait: no keys from it.
    if (consoleAt >= 0 &&
        (fds[consoleAt].revents & (POLLHUP | POLLERR | POLLNVAL)) &&
        !(fds[consoleAt].revents & POLLIN))
      console_.DropInput();
    if (wakeAt >= 0 && fds[wakeAt].revents != 0) posix::DrainHangupWake();
  }
  bool HangupRequested() override { return posix::HangupSeen(); }

  void ReportFailure(const std::string& door, const std::string& text) override {
    posix::SystemLog(door, text);
    // Standard error only where no caller can read it: not the link, not
    // the console (whose screen shows the error), and not the door's own
    // standard input or output when a board started it (a caller may be
    // there, whatever link the drop file names).
    auto reaches = [](int fd) { return fd >= 0 && posix::SameObject(2, fd); };
    if (reaches(link_.InFd()) || reaches(link_.OutFd()) ||
        (!local_ && (reaches(0) || reaches(1))))
      return;
    ToStandardError(door, text);
  }

  void ReportAtStart(const std::string& door, const std::string& text) override {
    posix::SystemLog(door, text);
    // Whatever standard input is: before the link opens there is nothing a
    // caller could read but this, and a sysop at a terminal must see why.
    ToStandardError(door, text);
  }

  bool UnnamedTerminalOnStdio() override {
    for (int fd : {0, 1}) {
      if (!posix::IsTerminal(fd)) continue;
      if (console_.Explicit() && console_.RefersTo(fd)) continue;
      if (link_.IsOpen() && (posix::SameObject(fd, link_.InFd()) ||
                             posix::SameObject(fd, link_.OutFd())))
        continue;
      return true;
    }
    return false;
  }

  void RunShell() override {
    // Only the sysop gets a shell: never on a terminal the caller may sit at.
    if (!console_.Present() || !ConsoleKeysTrusted()) return;
    std::string shell = GetEnv("SHELL");
    if (shell.empty()) shell = "/bin/sh";
    console_.Cooked(true);
    std::vector<int> hide;
    if (link_.IsOpen()) hide = {link_.InFd(), link_.OutFd()};
    posix::RunShell(shell, console_.InFd(), console_.OutFd(), hide);
    console_.Cooked(false);
  }

 private:
  // One line on standard error, unless it is closed or is the console's
  // terminal (whose screen shows the error).
  void ToStandardError(const std::string& door, const std::string& text) {
    if (fcntl(2, F_GETFL) == -1 || console_.RefersTo(2)) return;
    // A terminal may be in raw mode (a board's pseudo-terminal): CR too.
    std::string line =
        door + ": " + posix::VisibleText(text) + (isatty(2) ? "\r\n" : "\n");
    ssize_t ignored = write(2, line.data(), line.size());
    (void)ignored;
  }

  std::string tail_;
  std::vector<std::string> args_;
  bool local_ = false;
  bool utf8_ = false;
  posix::Console console_;
  posix::Link link_;
};

}  // namespace

Host* CreatePosixHost(int argc, char** argv) {
  return new PosixHost(argc, argv);
}

}  // namespace vantrel::detail
