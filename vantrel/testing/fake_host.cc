/*
 * Plays the machine a door runs on, with a simulated clock, a link kept in strings, and a caller
 * and sysop who follow a script. The framework's calls come in through Seam, which turns them into
 * calls on the FakeHost. Sleeps, waits and blocked writes move elapsedMs_ forward and run the
 * timed events on the way, while scripted steps run from WaitForInput, at most one per call. A
 * fake is installed before the door runs and must outlive its use as the host; ScopedFakeHost also
 * makes its directory the current one for that time.
 */
#include "vantrel/testing/fake_host.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "vantrel/dropfile/session.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/context.h"
#include "vantrel/platform/kit.h"
#include "vantrel/platform/nodes.h"
#include "vantrel/terminal/screen.h"
#include "vantrel/testing/seam.h"

namespace vantrel::testing {

using detail::Host;

namespace {

// Days since 1970-01-01 of a civil date, and back.
int64_t DaysFromCivil(int y, int m, int d) {
  // Years are counted from March, which puts the leap day last in the year and keeps the month
  // sums free of it.
  y -= m <= 2;
  // 400-year eras all have 146097 days. The - 399 makes the division round down for negative
  // years.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the day number of 1970-01-01 in this count. For that date y becomes 1969, era 4, yoe
  // 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 gives 0.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. Day 0 gives doe 135080, and (135080 - 92 + 3 -
  // 0) / 365 is 369.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the March-based year before, so they get the one back that
  // DaysFromCivil took off: 369 + 1600 + 1 is 1970.
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

}  // namespace

// The framework's host interface over a FakeHost: each call handed to the
// fake's own (virtual) answer, in the framework's types.
struct FakeHost::Seam final : Host {
  // Keeps a reference, not a copy, so what a test changes on the fake during a run shows at the
  // next call.
  explicit Seam(FakeHost& fake) : host(fake) {}
  FakeHost& host;

  detail::ClockTime Now() override {
    const ClockTime t = host.Now();
    return {t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond};
  }
  int64_t MonotonicMs() override { return host.MonotonicMs(); }
  void SleepMs(int64_t ms) override { host.SleepMs(ms); }
  std::string Env(const std::string& name) override { return host.Env(name); }
  std::string CommandTail() override { return host.CommandTail(); }
  std::vector<std::string> Arguments() override {
    // A test that sets no arguments gets the answer of the base Host.
    return host.arguments.empty() ? Host::Arguments() : host.arguments;
  }
  void DosVersion(int& major, int& minor) override {
    major = host.dosMajor;
    minor = host.dosMinor;
  }
  bool TerminalPresent() override { return host.TerminalPresent(); }
  bool TerminalUtf8() override { return host.TerminalUtf8(); }
  void TerminalSize(int& rows, int& cols, unsigned& resizes) override {
    host.TerminalSize(rows, cols, resizes);
  }
  void TerminalWrite(const std::string& bytes) override { host.TerminalWrite(bytes); }
  void ReportFailure(const std::string& door, const std::string& text) override {
    host.ReportFailure(door, text);
  }
  void ReportAtStart(const std::string& door, const std::string& text) override {
    host.ReportAtStart(door, text);
  }
  bool UnnamedTerminalOnStdio() override { return host.UnnamedTerminalOnStdio(); }
  std::string TerminalRead() override { return host.TerminalRead(); }
  void TerminalCooked(bool cooked) override { host.TerminalCooked(cooked); }
  detail::LinkInfo LinkOpen(const std::string& linkName) override {
    const LinkInfo i = host.LinkOpen(linkName);
    // The values are matched to the framework's fields by position, so the order here must follow
    // the order of detail::LinkInfo.
    return {i.open, i.telnet, i.terminal, i.serial, i.stdio, i.bitsPerSecond, i.error};
  }
  void LinkClose() override { host.LinkClose(); }
  int LinkRead(char* buffer, int max) override { return host.LinkRead(buffer, max); }
  int64_t LinkWrite(std::string_view bytes, int64_t waitMs) override {
    return host.LinkWrite(bytes, waitMs);
  }
  bool LinkCarrier() override { return host.LinkCarrier(); }
  void LinkPurge() override { host.LinkPurge(); }
  void WaitForInput(int64_t ms) override { host.WaitForInput(ms); }
  bool HangupRequested() override { return host.HangupRequested(); }
  void RunShell() override { host.RunShell(); }
};

// Hands out seam_ as a plain Host, so AsHost and its callers need not name the nested type.
struct SeamAccess {
  static Host& Of(FakeHost& host) { return *host.seam_; }
};

Host& AsHost(FakeHost& host) { return SeamAccess::Of(host); }

// The seam only stores the reference here, so it may be made before the rest of the constructor
// has run. The start is a fixed date and time, so output that shows the clock is the same on each
// run.
FakeHost::FakeHost() : seam_(std::make_unique<Seam>(*this)) {
  SetDate(1994, 12, 21);
  SetTime(10, 0, 0);
  linkInfo.open = true;
}

FakeHost::~FakeHost() {
  // Takes away the installed host only if it is this one's seam; another fake may have been
  // installed since.
  if (detail::HostInstalled() && &detail::TheHost() == seam_.get())
    detail::SetHost(static_cast<Host*>(nullptr));
  // Empty means Directory was never asked for and there is nothing to delete. The error code form
  // below keeps a failed removal from throwing out of the destructor.
  if (directory_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(directory_, ec);
}

const std::string& FakeHost::Directory() {
  // Made on first use. The process id and a random number keep test programs running side by side
  // apart.
  if (directory_.empty()) {
    std::random_device rd;
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("vantrel-fake-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    directory_ = dir.string();
  }
  return directory_;
}

void FakeHost::WriteFile(const std::string& name, const std::string& bytes) {
  std::filesystem::path p = std::filesystem::path(Directory()) / name;
  // The name may contain subdirectories; they are made as needed.
  std::filesystem::create_directories(p.parent_path());
  // The temporary stream is closed at the end of the statement, so the bytes are in the file
  // before the door looks. Binary mode leaves line ends alone.
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string FakeHost::ReadFile(const std::string& name) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(std::filesystem::path(Directory()) / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void FakeHost::SetTime(int hour, int minute, int second) {
  baseMs_ = ((hour * 60 + minute) * 60 + second) * 1000LL;
  // Now adds elapsedMs_ again, so its part within a day is taken off here. After 5 simulated
  // seconds, SetTime(10, 0, 0) stores 36000000 - 5000, and Now still says 10:00:00.
  baseMs_ -= elapsedMs_ % (86400LL * 1000);
}

void FakeHost::SetDate(int year, int month, int day) {
  baseDays_ = DaysFromCivil(year, month, day);
}

ClockTime FakeHost::Now() {
  // Division and remainder round towards zero, so the split into day and time of day holds for
  // moments from 1970 on.
  int64_t total = baseDays_ * 86400000LL + baseMs_ + elapsedMs_;
  int64_t days = total / 86400000LL;
  int64_t ms = total % 86400000LL;
  ClockTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(ms / 3600000);
  t.minute = static_cast<int>(ms / 60000 % 60);
  t.second = static_cast<int>(ms / 1000 % 60);
  t.millisecond = static_cast<int>(ms % 1000);
  return t;
}

void FakeHost::After(double seconds, std::function<void()> action) {
  // Counted from the present simulated moment; fractions of a millisecond are dropped.
  Timed t{elapsedMs_ + static_cast<int64_t>(seconds * 1000), std::move(action)};
  // Keeps timed_ sorted, which RunDue, Advance and the waits rely on when they look at the front
  // alone. upper_bound puts an event after others of the same moment, so they run in the order
  // they were added.
  auto at = std::upper_bound(
      timed_.begin(), timed_.end(), t,
      [](const Timed& a, const Timed& b) { return a.at < b.at; });
  timed_.insert(at, std::move(t));
}

void FakeHost::When(std::function<bool()> ready, std::function<void()> action) {
  // Steps run strictly in order: a later one is not looked at until those before it have run.
  steps_.push_back({std::move(ready), std::move(action)});
}

void FakeHost::CallerReplies(const std::string& seen, const std::string& reply) {
  When(
      [this, seen] {
        // The search starts behind the previous match, so a prompt shown twice needs two steps and
        // one showing cannot satisfy both. Finding the text moves the mark, so a true answer must
        // be followed by the action.
        size_t at = callerOut.find(seen, callerMark_);
        if (at == std::string::npos) return false;
        callerMark_ = at + seen.size();
        return true;
      },
      [this, reply] { Send(reply); });
}

void FakeHost::SysopTypes(const std::string& seen, const std::string& keys) {
  When(
      [seen] {
        // The sysop reads the screen model, not the bytes sent to the caller. The text has to
        // stand within one row, and there is no mark: text still on the screen from earlier
        // matches again.
        detail::Screen& s = detail::console::Model();
        for (int row = 1; row <= 25; ++row)
          if (s.RowText(row).find(seen) != std::string::npos) return true;
        return false;
      },
      [this, keys] { Type(keys); });
}

std::string FakeHost::ScreenRow(int row) const {
  return detail::console::Model().RowText(row);
}

int FakeHost::ScreenColour(int row, int col) const {
  return detail::console::Model().Attr(row, col);
}

std::string FakeHost::Env(const std::string& name) {
  auto it = env.find(name);
  return it == env.end() ? std::string() : it->second;
}

std::string FakeHost::TerminalRead() {
  std::string bytes;
  // Hands over the waiting keys in one go and leaves terminalIn empty.
  bytes.swap(terminalIn);
  return bytes;
}

LinkInfo FakeHost::LinkOpen(const std::string& linkName) {
  linkSpec = linkName;
  linkOpens++;
  // Whatever the test put in linkInfo is the answer, a refusal included.
  return linkInfo;
}

int FakeHost::LinkRead(char* buffer, int max) {
  // Bytes that came before the line dropped are still delivered; -1 follows once they are used up.
  // 0 means nothing has come yet.
  if (callerIn.empty()) return lineGone ? -1 : 0;
  int n = std::min<int>(max, static_cast<int>(callerIn.size()));
  std::copy_n(callerIn.begin(), n, buffer);
  callerIn.erase(0, n);
  return n;
}

int64_t FakeHost::LinkWrite(std::string_view bytes, int64_t waitMs) {
  if (lineGone) return -1;
  int64_t size = static_cast<int64_t>(bytes.size());
  // A negative writeBudget means no limit. Otherwise the line drops inside the write that goes
  // over it: with 10 left, a write of 4 passes and leaves 6, and a write of 8 then gets 6 bytes
  // out and returns -1.
  if (writeBudget >= 0 && size > writeBudget) {
    callerOut.append(bytes.substr(0, static_cast<size_t>(writeBudget)));
    writeBudget = 0;
    lineGone = true;
    carrier = false;
    return -1;
  }
  // readBudget is what the caller still takes before it stops reading, negative for no limit. With
  // 5 left, a write of 8 returns 5 and the next one gets nothing through.
  int64_t taken = readBudget < 0 ? size : std::min(size, readBudget);
  if (taken == 0) {
    // Nothing taken: the write waits its time, or until the next scripted
    // event (which may let the caller read again, or hang up).
    if (hangup) return 0;
    // At least 1 ms passes, so a door that retries with no wait time still moves the clock on
    // towards the next event.
    int64_t end = elapsedMs_ + std::max<int64_t>(waitMs, 1);
    if (!timed_.empty() && timed_.front().at < end) {
      elapsedMs_ = std::max(elapsedMs_, timed_.front().at);
      RunDue();
    } else {
      Advance(end - elapsedMs_);
    }
    // Even if the event let the caller read again, nothing of this write has been taken; the bytes
    // have to be offered again.
    return lineGone ? -1 : 0;
  }
  if (writeBudget >= 0) writeBudget -= taken;
  if (readBudget >= 0) readBudget -= taken;
  callerOut.append(bytes.substr(0, static_cast<size_t>(taken)));
  linkWrites++;
  return taken;
}

std::string& FakeHost::Sent() {
  // Flushed first, so that output the flush pushes through LinkWrite is in callerOut when the test
  // reads it.
  detail::ComFlush();
  return callerOut;
}

void FakeHost::SleepMs(int64_t ms) {
  // Adds up the sleeps asked for, apart from time spent in waits and blocked writes.
  sleptMs += ms;
  Advance(ms);
}

bool FakeHost::InputWaiting() const {
  // A dropped line or a hangup counts as input, so that a waiting door wakes up and notices it.
  return !callerIn.empty() || !terminalIn.empty() || lineGone || hangup;
}

void FakeHost::RunDue() {
  while (!timed_.empty() && timed_.front().at <= elapsedMs_) {
    // Moved out and removed before it runs, because the action may call After and so change
    // timed_. An event it adds for this same moment runs in this loop too.
    auto action = std::move(timed_.front().action);
    timed_.pop_front();
    action();
  }
}

void FakeHost::Advance(int64_t ms) {
  int64_t end = elapsedMs_ + std::max<int64_t>(ms, 0);
  // The clock stops at each event on the way, so an action sees its own moment in Now and its
  // calls to After count from there. The max keeps an overdue event from turning the clock back.
  while (!timed_.empty() && timed_.front().at <= end) {
    elapsedMs_ = std::max(elapsedMs_, timed_.front().at);
    RunDue();
  }
  elapsedMs_ = end;
  // Ends a test whose door waits for something the script never brings, which would otherwise go
  // round forever in simulated time.
  if (elapsedMs_ > maxSimulatedMs)
    throw std::runtime_error("fake host: the door waited past the test's limit");
}

void FakeHost::WaitForInput(int64_t ms) {
  // Viewers on a real node socket may have written: the door looks.
  detail::nodes::NoteReadable(true);
  RunDue();
  // A step gets its turn only when no input is waiting, so the door has read one reply before the
  // next is judged. Due events come first, as they may bring input themselves.
  if (!InputWaiting() && !steps_.empty() && steps_.front().ready()) {
    auto action = std::move(steps_.front().action);
    steps_.pop_front();
    action();
  }
  // Bytes from a viewer on a real node socket wake the wait as they wake
  // the real one: the clock does not move past them.
  if (InputWaiting() || detail::nodes::AnyReadable()) return;
  int64_t end = elapsedMs_ + std::max<int64_t>(ms, 1);
  // Stops at the next event instead of sleeping through it. With a wait of 1000 ms and an event
  // 200 ms away, the clock moves 200 ms, the event runs and the door gets to look.
  if (!timed_.empty() && timed_.front().at < end) {
    elapsedMs_ = std::max(elapsedMs_, timed_.front().at);
    RunDue();
  } else {
    Advance(end - elapsedMs_);
  }
}

void FakeHost::RunShell() {
  shells++;
  if (onShell) onShell();
}

void InstallFakeHost(FakeHost& host) {
  // The fake goes in before the door is reset, so whatever the reset asks of the host is asked of
  // the fake.
  detail::SetHost(&AsHost(host));
  detail::TheDoor().Reset();
}

ScopedFakeHost::ScopedFakeHost(FakeHost& host) {
  std::error_code ec;
  // If the current directory cannot be read, the string stays empty and the destructor leaves the
  // directory alone.
  oldDirectory_ = std::filesystem::current_path(ec).string();
  // This form throws on failure, and comes before the install, so a failure here leaves no fake
  // installed.
  std::filesystem::current_path(host.Directory());
  InstallFakeHost(host);
}

void ScopedFakeHost::TakeAway() { detail::SetHost(static_cast<Host*>(nullptr)); }

ScopedFakeHost::~ScopedFakeHost() {
  // The ScopedFakeHost should be destroyed before its FakeHost: it leaves the directory that the
  // FakeHost then deletes.
  TakeAway();
  std::error_code ec;
  if (!oldDirectory_.empty()) std::filesystem::current_path(oldDirectory_, ec);
}

}  // namespace vantrel::testing

namespace vantrel::detail {

void SetHost(testing::FakeHost* host) {
  // Null is checked first because AsHost needs a real object; a null pointer takes the host away.
  SetHost(host ? &testing::AsHost(*host) : static_cast<Host*>(nullptr));
}

// Without this overload a bare nullptr would fit both pointer versions equally well and not
// compile. The cast picks the Host one, where a plain nullptr would call this function again
// without end.
void SetHost(std::nullptr_t) { SetHost(static_cast<Host*>(nullptr)); }

}  // namespace vantrel::detail
