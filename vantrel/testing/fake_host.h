// A host for a door's tests (Vantrel::testing): a clock that moves only when
// the door waits or sleeps, scripted keys from the sysop's keyboard and
// bytes from the caller, everything the door sends captured as bytes, and a
// working directory of the door's own.
//
// Waiting with nothing to read moves the clock forward (to the end of the
// wait, or to the next scripted event), so time limits, midnight and pauses
// are tested without sleeping. A wait that would run the simulated clock
// past a day and a half fails the test instead of hanging it.
//
//     vantrel::testing::FakeHost host;
//     vantrel::testing::ScopedFakeHost installed(host);  // a fresh session
//     host.WriteFile("MYDOOR.CFG", "DOOR.SYS\r\nThe Board\r\nAnn\r\nSysop\r\n");
//     host.commandTail = "MYDOOR.CFG";
//     host.CallerReplies("ENTER", "\r");
//     EXPECT_EQ(vantrel::RunInstalled(Hello), 0);
//
// This header stands alone: it needs nothing but the standard library.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::testing {

/// A moment on the fake clock: the local date and time of day.
struct ClockTime {
  int year = 1994, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  int millisecond = 0;
};

/// What the caller's link turns out to be once the door opens it.
struct LinkInfo {
  bool open = false;      ///< the link could be opened
  bool telnet = false;    ///< a TCP socket: the door speaks telnet on it
  bool terminal = false;  ///< a terminal device (serial port or pseudo-terminal)
  bool serial = false;    ///< a serial device the door programs itself
  bool stdio = false;     ///< the door's own standard input and output
  int64_t bitsPerSecond = 0;  ///< a serial line's speed as set; 0 unknown
  std::string error;      ///< why it could not be opened
};

class FakeHost {
 public:
  FakeHost();
  virtual ~FakeHost();
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  // --- Set-up ------------------------------------------------------------
  void SetTime(int hour, int minute, int second = 0);
  void SetDate(int year, int month, int day);
  void SetEnv(const std::string& name, const std::string& value) {
    env[name] = value;
  }
  /// Keys typed at the sysop's keyboard (terminal bytes, as a terminal sends
  /// them) and bytes from the caller, available at once.
  void Type(const std::string& bytes) { terminalIn += bytes; }
  void Send(const std::string& bytes) { callerIn += bytes; }
  /// Runs action once the clock reaches the given seconds from now.
  void After(double seconds, std::function<void()> action);
  /// A scripted dialogue: once ready() holds while the door waits, action
  /// runs; the steps are taken in order.
  void When(std::function<bool()> ready, std::function<void()> action);
  /// Shorthands: once the caller has been sent text containing `seen`
  /// (since the previous step), the caller sends `reply`.
  void CallerReplies(const std::string& seen, const std::string& reply);
  /// Once the local screen shows `seen` anywhere, the sysop types `keys`.
  void SysopTypes(const std::string& seen, const std::string& keys);

  // --- The door's files ----------------------------------------------------
  /// The door's working directory: a temporary directory of this host's
  /// own, made when first asked for and removed, with everything in it,
  /// when the host goes. While ScopedFakeHost has the host installed,
  /// every relative name the door (or the test) uses resolves against it.
  const std::string& Directory();
  /// A file in Directory(), written as given (no line-end change); its
  /// directories are made.
  void WriteFile(const std::string& name, const std::string& bytes);
  /// A file of Directory() read whole; "" when it is missing.
  std::string ReadFile(const std::string& name);

  // --- What the door did -------------------------------------------------
  std::string callerOut;      ///< every byte sent to the caller
  /// callerOut once the door has sent what it holds for the link (it would
  /// before its next wait): for tests that look between two waits.
  std::string& Sent();
  std::string terminalOut;    ///< every byte written to the sysop's terminal
  std::string linkSpec;       ///< what the door asked to open as the link
  std::vector<std::string> failures;  ///< failures reported: "door|text"
  /// The ones of them reported at start-up, before the link was open
  /// (standard error whatever standard input is).
  std::vector<std::string> atStart;
  /// The local screen as the door drew it (25 rows of 80, from 1): a row's
  /// characters, and the colour of one cell (the PC attribute: foreground
  /// in the low four bits, background above).
  std::string ScreenRow(int row) const;
  int ScreenColour(int row, int col) const;
  int linkOpens = 0, linkCloses = 0, shells = 0, purges = 0;
  int64_t sleptMs = 0;        ///< total of fixed pauses
  int cookedCalls = 0;        ///< the terminal put into cooked mode or back

  // --- Knobs -------------------------------------------------------------
  std::string commandTail;    ///< the command line after the program's name
  std::vector<std::string> arguments;  ///< when set: the arguments one by one
  std::map<std::string, std::string> env;
  int dosMajor = 6, dosMinor = 22;  ///< the operating system's version the door reports
  bool terminalPresent = true;
  bool utf8 = false;
  int terminalRows = 25, terminalCols = 80;
  unsigned terminalResizes = 0;
  LinkInfo linkInfo;          ///< what opening the link answers (open by default)
  bool carrier = true;        ///< carrier-detect line
  bool lineGone = false;      ///< reads give -1, writes fail
  int64_t writeBudget = -1;   ///< bytes the line takes before it drops; -1 all
  /// Bytes the caller takes before it stops reading (-1: it always reads);
  /// a write it does not take waits its full time on the clock.
  int64_t readBudget = -1;
  int linkWrites = 0;         ///< writes that handed the link bytes
  bool hangup = false;        ///< SIGHUP/SIGTERM arrived
  /// Standard input is a terminal the sysop did not name as the console.
  bool unnamedTerminal = false;
  std::string callerIn;       ///< bytes from the caller not yet read
  std::string terminalIn;     ///< keyboard bytes not yet read
  int64_t maxSimulatedMs = 36LL * 3600 * 1000;
  std::function<void()> onShell;  ///< what the "sysop" does in the shell

  // --- What the door asks of its host ----------------------------------
  // Each answers from the knobs above and records in the captures; a test
  // may stand in for one of them in a class of its own.
  virtual ClockTime Now();
  virtual int64_t MonotonicMs() { return elapsedMs_; }
  virtual void SleepMs(int64_t ms);
  virtual std::string Env(const std::string& name);
  virtual std::string CommandTail() { return commandTail; }
  virtual bool TerminalPresent() { return terminalPresent; }
  virtual bool TerminalUtf8() { return utf8; }
  virtual void TerminalSize(int& rows, int& cols, unsigned& resizes) {
    rows = terminalRows;
    cols = terminalCols;
    resizes = terminalResizes;
  }
  virtual void TerminalWrite(const std::string& bytes) { terminalOut += bytes; }
  virtual void ReportFailure(const std::string& door, const std::string& text) {
    failures.push_back(door + "|" + text);
  }
  virtual void ReportAtStart(const std::string& door, const std::string& text) {
    atStart.push_back(door + "|" + text);
    ReportFailure(door, text);
  }
  virtual std::string TerminalRead();
  virtual void TerminalCooked(bool /*cooked*/) { cookedCalls++; }
  virtual LinkInfo LinkOpen(const std::string& linkName);
  virtual void LinkClose() { linkCloses++; }
  virtual int LinkRead(char* buffer, int max);
  virtual int64_t LinkWrite(std::string_view bytes, int64_t waitMs);
  virtual bool LinkCarrier() { return carrier; }
  virtual void LinkPurge() { purges++; }
  virtual void WaitForInput(int64_t ms);
  virtual bool HangupRequested() { return hangup; }
  virtual bool UnnamedTerminalOnStdio() { return unnamedTerminal; }
  virtual void RunShell();

 private:
  friend struct SeamAccess;
  struct Seam;  // this host behind the framework's own interface

  void Advance(int64_t ms);
  void RunDue();
  bool InputWaiting() const;

  int64_t baseDays_ = 0;      ///< days since 1970-01-01 of the start date
  int64_t baseMs_ = 0;        ///< time of day at the start, ms
  int64_t elapsedMs_ = 0;
  struct Timed { int64_t at; std::function<void()> action; };
  std::deque<Timed> timed_;
  struct Step { std::function<bool()> ready; std::function<void()> action; };
  std::deque<Step> steps_;
  size_t callerMark_ = 0;     ///< callerOut already matched by CallerReplies
  std::string directory_;     ///< made on first use; removed with the host
  std::unique_ptr<Seam> seam_;
};

/// Installs host for the door with a fresh session (the session, the
/// caller's link and the local screen back to their starting values) and
/// the host's Directory() as the working directory; takes it away again,
/// and the working directory back, when it goes. One per test, declared
/// after the host:
///
///     FakeHost host;
///     ScopedFakeHost installed(host);
class ScopedFakeHost {
 public:
  explicit ScopedFakeHost(FakeHost& host);
  ~ScopedFakeHost();
  /// Takes the host away now; the working directory stays the host's until
  /// this goes. For a child process of a test that is to run on the real
  /// clock, as another node does.
  void TakeAway();
  ScopedFakeHost(const ScopedFakeHost&) = delete;
  ScopedFakeHost& operator=(const ScopedFakeHost&) = delete;

 private:
  std::string oldDirectory_;
};

}  // namespace vantrel::testing
