// The clock, pauses and the number and text conventions of DOS programs.
#include "vantrel/platform/dos.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "vantrel/platform/console.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/host.h"
#include "vantrel/platform/kit.h"

namespace vantrel::detail {

// At most 86399, which needs 32 bits; the minutes of a day, at most 1439, fit in 16.
int32_t SecondsSinceMidnight() {
  ClockTime t = TheHost().Now();
  return t.hour * 3600 + t.minute * 60 + t.second;
}

int MinutesSinceMidnight() {
  ClockTime t = TheHost().Now();
  return t.hour * 60 + t.minute;
}

std::string DateText() {
  ClockTime t = TheHost().Now();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month % 100, t.day % 100,
                t.year % 10000);
  return buf;
}

std::string TimeText() {
  ClockTime t = TheHost().Now();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour % 100, t.minute % 100,
                t.second % 100);
  return buf;
}

std::string HourMinuteText() { return TimeText().substr(0, 5); }

void DelaySeconds(int n) {
  if (n <= 0) return;
  console::Flush();
  ComFlush();
  // n periods of 18 ticks of the PC timer (1193182 / 65536 Hz).
  TheHost().SleepMs(static_cast<int64_t>(n) * 18 * 65536000LL / 1193182);
}

void PauseOrKey(int64_t ms) {
  console::Flush();
  ComFlush();
  Host& host = TheHost();
  int64_t end = host.MonotonicMs() + ms;
  for (;;) {
    if (console::ReadKey()) return;
    int64_t now = host.MonotonicMs();
    if (now >= end) return;
    host.WaitForInput(end - now);
    // Caller bytes wake the wait too but are not ours to take: pause a
    // little so an unread line does not make this spin.
    if (host.MonotonicMs() == now) host.SleepMs(std::min<int64_t>(20, end - now));
  }
}

DosVersionNumber DosVersion() {
  int major = 0, minor = 0;
  TheHost().DosVersion(major, minor);
  return {major == 0 ? 1 : major, minor};
}

// Takes blanks and tabs, one sign, digits, then a point and digits: " -12.5x" gives -12.5 and ".5"
// gives 0.5. A sign or point without a digit gives 0.
double ParseNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+'))
    negative = text[i++] == '-';
  double value = 0;
  bool any = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    value = value * 10 + (text[i++] - '0');
    any = true;
  }
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
         ++i, scale /= 10) {
      value += (text[i] - '0') * scale;
      any = true;
    }
  }
  if (!any) return 0;
  return negative ? -value : value;
}

namespace {
// Rounds first and checks the range before the cast, since casting a double that does not fit is
// undefined: for 16 bits "32767.4" gives 32767, but "32767.5" rounds to 32768 and fails with error
// 6.
template <typename T>
T RoundedInto(const std::string& text) {
  double v = std::nearbyint(ParseNumber(text));  // halves to even
  if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
    Fail(6, "number out of range: " + text);
  return static_cast<T>(v);
}
}  // namespace

int16_t ParseInt(const std::string& text) { return RoundedInto<int16_t>(text); }
int32_t ParseLong(const std::string& text) { return RoundedInto<int32_t>(text); }

std::string NumberText(int64_t value) {
  if (value < 0) return "-" + std::to_string(-value) + " ";
  return " " + std::to_string(value) + " ";
}

// Only the blank counts: tabs stay, and text of nothing but blanks gives an empty string.
std::string Trim(const std::string& text) {
  size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  size_t e = text.find_last_not_of(' ');
  return text.substr(b, e - b + 1);
}

// Changes ASCII letters only and ignores the locale, so bytes above 127 pass unchanged.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return text;
}

}  // namespace vantrel::detail
