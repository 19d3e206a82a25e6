// A host for tests (Vantrel::testing): a clock that moves only when the door waits or sleeps,
// scripted keys from the sysop's keyboard and bytes from the caller, and
// everything the door sends captured as bytes.
//
// Waiting with nothing to read moves the clock forward (to the end of the
// wait, or to the next scripted event), so time limits, midnight and pauses
// are tested without sleeping. A wait that would run the simulated clock
// past a day and a half fails the test instead of hanging it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "vantrel/platform/host.h"

namespace vantrel::testing {

using namespace vantrel::detail;

class FakeHost : public Host {
 public:
  FakeHost();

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

  // --- What the door did -------------------------------------------------
  std::string callerOut;      ///< every byte sent to the caller
  /// callerOut once the kit has sent what it holds (the door would before
  /// its next wait): for tests that look between two waits.
  std::string& Sent();
  std::string terminalOut;    ///< every byte written to the sysop's terminal
  std::string linkSpec;       ///< what LinkOpen was asked to open
  std::vector<std::string> failures;  ///< ReportFailure: "door|text"
  /// The ones of them reported at start-up (ReportAtStart), before the
  /// link was open: standard error whatever standard input is.
  std::vector<std::string> atStart;
  int linkOpens = 0, linkCloses = 0, shells = 0, purges = 0;
  int64_t sleptMs = 0;        ///< total of fixed pauses

  // --- Knobs -------------------------------------------------------------
  std::string commandTail;
  std::vector<std::string> arguments;  ///< when set: the arguments one by one
  std::map<std::string, std::string> env;
  int dosMajor = 6, dosMinor = 22;
  bool terminalPresent = true;
  bool utf8 = false;
  int terminalRows = 25, terminalCols = 80;
  unsigned terminalResizes = 0;
  LinkInfo linkInfo;          ///< what LinkOpen answers (open by default)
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

  // --- Host ----------------------------------------------------------------
  ClockTime Now() override;
  int64_t MonotonicMs() override { return elapsedMs_; }
  void SleepMs(int64_t ms) override;
  std::string Env(const std::string& name) override;
  std::string CommandTail() override { return commandTail; }
  std::vector<std::string> Arguments() override {
    return arguments.empty() ? Host::Arguments() : arguments;
  }
  void DosVersion(int& major, int& minor) override {
    major = dosMajor;
    minor = dosMinor;
  }
  bool TerminalPresent() override { return terminalPresent; }
  bool TerminalUtf8() override { return utf8; }
  void TerminalSize(int& rows, int& cols, unsigned& resizes) override {
    rows = terminalRows;
    cols = terminalCols;
    resizes = terminalResizes;
  }
  void TerminalWrite(const std::string& bytes) override { terminalOut += bytes; }
  void ReportFailure(const std::string& door, const std::string& text) override {
    failures.push_back(door + "|" + text);
  }
  void ReportAtStart(const std::string& door, const std::string& text) override {
    atStart.push_back(door + "|" + text);
    ReportFailure(door, text);
  }
  std::string TerminalRead() override;
  void TerminalCooked(bool /*cooked*/) override { cookedCalls++; }
  LinkInfo LinkOpen(const std::string& linkName) override;
  void LinkClose() override { linkCloses++; }
  int LinkRead(char* buffer, int max) override;
  int64_t LinkWrite(std::string_view bytes, int64_t waitMs) override;
  bool LinkCarrier() override { return carrier; }
  void LinkPurge() override { purges++; }
  void WaitForInput(int64_t ms) override;
  bool HangupRequested() override { return hangup; }
  bool UnnamedTerminalOnStdio() override { return unnamedTerminal; }
  void RunShell() override;

  std::function<void()> onShell;  ///< what the "sysop" does in the shell
  int cookedCalls = 0;

 private:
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
};

/// Installs host for a fresh session: the session record, the caller link and
/// the local screen model back to their starting values (a door's test calls
/// it before each run; SetHost(nullptr) when done).
void InstallFakeHost(FakeHost& host);

/// SetHost(nullptr) takes the fake host away again.
using detail::SetHost;

}  // namespace vantrel::testing
