#include "vantrel/testing/fake_host.h"

#include <algorithm>
#include <stdexcept>

#include "vantrel/dropfile/session.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/context.h"
#include "vantrel/platform/kit.h"
#include "vantrel/platform/nodes.h"
#include "vantrel/terminal/screen.h"

namespace vantrel::testing {

using namespace vantrel::detail;

namespace {

// Days since 1970-01-01 of a civil date, and back.
int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

}  // namespace

FakeHost::FakeHost() {
  SetDate(1994, 12, 21);
  SetTime(10, 0, 0);
  linkInfo.open = true;
}

void FakeHost::SetTime(int hour, int minute, int second) {
  baseMs_ = ((hour * 60 + minute) * 60 + second) * 1000LL;
  baseMs_ -= elapsedMs_ % (86400LL * 1000);
}

void FakeHost::SetDate(int year, int month, int day) {
  baseDays_ = DaysFromCivil(year, month, day);
}

ClockTime FakeHost::Now() {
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
  Timed t{elapsedMs_ + static_cast<int64_t>(seconds * 1000), std::move(action)};
  auto at = std::upper_bound(
      timed_.begin(), timed_.end(), t,
      [](const Timed& a, const Timed& b) { return a.at < b.at; });
  timed_.insert(at, std::move(t));
}

void FakeHost::When(std::function<bool()> ready, std::function<void()> action) {
  steps_.push_back({std::move(ready), std::move(action)});
}

void FakeHost::CallerReplies(const std::string& seen, const std::string& reply) {
  When(
      [this, seen] {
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
        Screen& s = console::Model();
        for (int row = 1; row <= 25; ++row)
          if (s.RowText(row).find(seen) != std::string::npos) return true;
        return false;
      },
      [this, keys] { Type(keys); });
}

std::string FakeHost::Env(const std::string& name) {
  auto it = env.find(name);
  return it == env.end() ? std::string() : it->second;
}

std::string FakeHost::TerminalRead() {
  std::string bytes;
  bytes.swap(terminalIn);
  return bytes;
}

LinkInfo FakeHost::LinkOpen(const std::string& linkName) {
  linkSpec = linkName;
  linkOpens++;
  return linkInfo;
}

int FakeHost::LinkRead(char* buffer, int max) {
  if (callerIn.empty()) return lineGone ? -1 : 0;
  int n = std::min<int>(max, static_cast<int>(callerIn.size()));
  std::copy_n(callerIn.begin(), n, buffer);
  callerIn.erase(0, n);
  return n;
}

int64_t FakeHost::LinkWrite(std::string_view bytes, int64_t waitMs) {
  if (lineGone) return -1;
  int64_t size = static_cast<int64_t>(bytes.size());
  if (writeBudget >= 0 && size > writeBudget) {
    callerOut.append(bytes.substr(0, static_cast<size_t>(writeBudget)));
    writeBudget = 0;
    lineGone = true;
    carrier = false;
    return -1;
  }
  int64_t taken = readBudget < 0 ? size : std::min(size, readBudget);
  if (taken == 0) {
    // Nothing taken: the write waits its time, or until the next scripted
    // event (which may let the caller read again, or hang up).
    if (hangup) return 0;
    int64_t end = elapsedMs_ + std::max<int64_t>(waitMs, 1);
    if (!timed_.empty() && timed_.front().at < end) {
      elapsedMs_ = std::max(elapsedMs_, timed_.front().at);
      RunDue();
    } else {
      Advance(end - elapsedMs_);
    }
    return lineGone ? -1 : 0;
  }
  if (writeBudget >= 0) writeBudget -= taken;
  if (readBudget >= 0) readBudget -= taken;
  callerOut.append(bytes.substr(0, static_cast<size_t>(taken)));
  linkWrites++;
  return taken;
}

std::string& FakeHost::Sent() {
  ComFlush();
  return callerOut;
}

void FakeHost::SleepMs(int64_t ms) {
  sleptMs += ms;
  Advance(ms);
}

bool FakeHost::InputWaiting() const {
  return !callerIn.empty() || !terminalIn.empty() || lineGone || hangup;
}

void FakeHost::RunDue() {
  while (!timed_.empty() && timed_.front().at <= elapsedMs_) {
    auto action = std::move(timed_.front().action);
    timed_.pop_front();
    action();
  }
}

void FakeHost::Advance(int64_t ms) {
  int64_t end = elapsedMs_ + std::max<int64_t>(ms, 0);
  while (!timed_.empty() && timed_.front().at <= end) {
    elapsedMs_ = std::max(elapsedMs_, timed_.front().at);
    RunDue();
  }
  elapsedMs_ = end;
  if (elapsedMs_ > maxSimulatedMs)
    throw std::runtime_error("fake host: the door waited past the test's limit");
}

void FakeHost::WaitForInput(int64_t ms) {
  // Viewers on a real node socket may have written: the door looks.
  nodes::NoteReadable(true);
  RunDue();
  if (!InputWaiting() && !steps_.empty() && steps_.front().ready()) {
    auto action = std::move(steps_.front().action);
    steps_.pop_front();
    action();
  }
  // Bytes from a viewer on a real node socket wake the wait as they wake
  // the real one: the clock does not move past them.
  if (InputWaiting() || nodes::AnyReadable()) return;
  int64_t end = elapsedMs_ + std::max<int64_t>(ms, 1);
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
  SetHost(&host);
  TheDoor().Reset();
}

}  // namespace vantrel::testing
