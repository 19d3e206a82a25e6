// The host: the one seam between the door and the machine it runs on.
//
// Everything the door needs of the operating system beyond plain files goes
// through this interface: the clock, the environment and command line, the
// sysop's terminal (raw bytes both ways), the caller's link (raw bytes both
// ways plus the carrier), waiting, and the command interpreter. The real
// POSIX host (host-posix.cc) and the fake host of the tests (tests/fake_host.h)
// implement it. Files go through the real file system everywhere (dos.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::detail {

struct ClockTime {
  int year = 1994, month = 1, day = 1;  // local calendar date
  int hour = 0, minute = 0, second = 0; // local wall-clock time
  int millisecond = 0;                  // into the second, for timed waits
};

// What the caller link turned out to be once opened.
struct LinkInfo {
  bool open = false;      // the link could be opened
  bool telnet = false;    // a TCP socket: speak telnet on it
  bool terminal = false;  // a terminal device (serial port or pseudo-terminal)
  bool serial = false;    // a serial device programmed by us
  bool stdio = false;     // the door's own standard input and output
  int64_t bitsPerSecond = 0;  // a serial line's speed as set; 0 unknown
  std::string error;      // why it could not be opened
};

class Host {
 public:
  virtual ~Host() = default;

  // --- Clock -------------------------------------------------------------
  virtual ClockTime Now() = 0;            // local wall-clock time
  virtual int64_t MonotonicMs() = 0;      // for pauses and key time-outs
  virtual void SleepMs(int64_t ms) = 0;   // a fixed pause (flushes nothing)

  // --- Environment -------------------------------------------------------
  virtual std::string Env(const std::string& name) = 0;  // "" when unset
  virtual std::string CommandTail() = 0;  // arguments joined by blanks, as typed
  virtual void DosVersion(int& major, int& minor) = 0;
  // The arguments one by one (a path may hold blanks); by default the
  // command tail split at blanks.
  virtual std::vector<std::string> Arguments();
  // A failure the door ends on, for the sysop beyond the screen: the system
  // log (named after the door), and standard error where that cannot reach
  // the caller. Nothing by default.
  virtual void ReportFailure(const std::string& /*door*/,
                             const std::string& /*text*/) {}
  // A failure or warning at start-up, before the caller's link is open: the
  // system log, and standard error whatever standard input is, so that a
  // sysop at a terminal always reads why (and a caller there why the
  // screen stays blank). By default as ReportFailure.
  virtual void ReportAtStart(const std::string& door, const std::string& text) {
    ReportFailure(door, text);
  }
  // Standard input or output is a terminal that is neither the sysop's
  // named console (VANTREL_CONSOLE) nor the caller's link: a caller may be
  // sitting at it.
  virtual bool UnnamedTerminalOnStdio() { return false; }

  // --- The sysop's terminal (local console) --------------------------------
  // False when there is no local terminal (VANTREL_CONSOLE=none): the screen
  // model is still kept, nothing is shown, no local keys arrive.
  virtual bool TerminalPresent() = 0;
  virtual bool TerminalUtf8() = 0;        // translate CP437 to UTF-8
  // The terminal's size (0 where it cannot be told), and how many times it
  // has been resized so far: a new count means its content is lost.
  virtual void TerminalSize(int& rows, int& cols, unsigned& resizes) {
    rows = cols = 0;
    resizes = 0;
  }
  virtual void TerminalWrite(const std::string& bytes) = 0;
  virtual std::string TerminalRead() = 0; // bytes typed so far; never waits
  // Normal (cooked) mode around the sysop's shell, raw mode back afterwards.
  virtual void TerminalCooked(bool cooked) = 0;

  // --- The caller link ---------------------------------------------------
  // linkName: a device path, "fd:N" or "stdio" (see kit.h for how it is chosen).
  virtual LinkInfo LinkOpen(const std::string& linkName) = 0;
  virtual void LinkClose() = 0;           // gives the link back as found
  // Reads what has arrived, up to max bytes; never waits. Returns the count,
  // 0 when nothing is waiting, -1 when the line is gone (end of file,
  // hang-up, reset).
  virtual int LinkRead(char* buffer, int max) = 0;
  // Hands bytes to the link: what it takes at once, or, when it takes
  // nothing, what it takes within waitMs (ends early on a hang-up signal).
  // Returns the count taken (0 when none), -1 when the line is gone
  // (broken pipe, hang-up, reset).
  virtual int64_t LinkWrite(std::string_view bytes, int64_t waitMs) = 0;
  virtual bool LinkCarrier() = 0;         // carrier present (modem lines)
  virtual void LinkPurge() = 0;           // drop what the kernel holds

  // --- Waiting -----------------------------------------------------------
  // Blocks until the link or the terminal has input, or ms have passed.
  virtual void WaitForInput(int64_t ms) = 0;
  // SIGHUP or SIGTERM has arrived: end through the carrier-loss path.
  virtual bool HangupRequested() = 0;

  // --- Command interpreter -----------------------------------------------
  virtual void RunShell() = 0;            // interactive, on the local terminal
};

// The host in use. main() installs the POSIX host; tests install a fake.
Host& TheHost();
void SetHost(Host* host);
// False before main() or a test installs one (a program's own commands run
// without one).
bool HostInstalled();

// A wait a test may shorten through the environment variable name (the
// real-time run keeps the default): a whole number of milliseconds from 1
// to fallback. Unset, or anything else, is fallback.
int64_t ShortenedWaitMs(const std::string& name, int64_t fallback);

}  // namespace vantrel::detail
