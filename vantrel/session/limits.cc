// The session's watchdogs: the time accounting, the time limit and the
// keyboard time-out, the idle port refresh, and carrier loss. Each of them
// ends the door only through ExitDoor.
#include <algorithm>
#include <string>

#include "vantrel/screen/display.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/dropfile/timeleft.h"
#include "vantrel/session/remotekeys.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/host.h"
#include "vantrel/platform/kit.h"
#include "vantrel/platform/locations.h"
#include "vantrel/platform/context.h"

namespace vantrel::detail {

namespace {

constexpr int32_t kDaySeconds = 86400;
constexpr int kDayMinutes = 1440;

// The time-out in minutes as the message shows it: " 5.0" for 300 seconds,
// " 5.50" for 330 (the seconds as hundredths of a minute).
std::string TimeoutMinutesText(int seconds) {
  return " " + std::to_string(seconds / 60) + "." +
         std::to_string(seconds % 60 * 100 / 60);
}

constexpr int32_t kIdleWindows[][2] = {{50, 55}, {110, 115}};
constexpr int64_t kRefreshPauseMs = 2 * 18 * 65536000LL / 1193182;

bool InIdleWindow(int32_t idle) {
  for (const auto& w : kIdleWindows)
    if (idle >= w[0] && idle <= w[1]) return true;
  return false;
}

int32_t KeyTimeout() {
  return TheDoor().keyTimeoutSeconds < 60 ? 300 : TheDoor().keyTimeoutSeconds;
}

// Seconds since the last key, counted across midnight.
int32_t IdleSeconds(int32_t now) {
  int32_t idle = now - TheDoor().lastKeyTime;
  return idle < 0 ? idle + kDaySeconds : idle;
}

// The idle refresh re-initialised a silent UART. Our links are the board's
// own line (a descriptor, a terminal, a socket, a port it set up): there is
// nothing to re-initialise, and closing one would hand the line back to the
// board's settings for the pause (kernel echo, signal keys that kill the
// door) or drop DTR. So the link stays open. Only a serial line keeps the
// pause and the carrier test after it, with the watch off meanwhile, and a
// byte or key that arrives ends the pause at once: a key typed then is
// echoed at once and a cursor key's sequence is never torn apart.
void RefreshIdleLink() {
  if (ComLinkIsSerial()) {
    DisarmCarrierWatch();
    console::Flush();
    if (!ComDataWaiting() && !ComCarrierLost())
      TheHost().WaitForInput(kRefreshPauseMs);
    if (ComCarrierLost()) CarrierLost();
    ArmCarrierWatch();
  }
  Session.LocalMode = false;
}

[[noreturn]] void TimeExpired() {
  NewLines(1);
  DisplayText("Sorry, but your time has expired!",
              {.fg = LightRed, .newLine = true, .centre = true, .beep = true});
  ExitDoor(Farewell::Thanks);
}

}  // namespace

void CheckTime() {
  At(LocCheckTime);
  SessionRecord& s = Session;
  if (TheDoor().lastKeyTime < 1) TheDoor().lastKeyTime = SecondsSinceMidnight();
  int32_t idle = SecondsSinceMidnight() - TheDoor().lastKeyTime;
  if (idle < 0) idle += kDaySeconds;  // midnight since the last key
  if (TheDoor().keyTimeoutSeconds < 60) TheDoor().keyTimeoutSeconds = 300;

  if (idle > TheDoor().keyTimeoutSeconds) {
    NewLines(2);
    DisplayText(
        "Keyboard timeout after" + TimeoutMinutesText(TheDoor().keyTimeoutSeconds) +
            " minutes . . .",
        {.fg = LightRed, .newLine = true, .centre = true, .beep = true});
    DelaySeconds(3);
    ExitDoor(Farewell::Thanks);
  }
  if (TimeLeftNow() < 2) TimeExpired();
  console::SetCursor(s.CursorRow, s.CursorCol);

  // A cursor key's sequence half read is a key being typed: no pause in it.
  if (InIdleWindow(idle) && (!s.LocalMode || s.BaudText != "LOCAL") &&
      !CallerKeys().Pending())
    RefreshIdleLink();
}

int SecondsUntilLimits() {
  const SessionRecord& s = Session;
  int32_t now = SecondsSinceMidnight();
  int32_t untilIdle = KeyTimeout() + 1 - IdleSeconds(now);
  // The time left drops below 2 minutes at the start of a clock minute.
  int minute = MinutesSinceMidnight();
  if (minute < s.DoorStartMinutes) minute += kDayMinutes;
  int32_t endMinute = s.DoorStartMinutes + s.MinutesLeft - s.TimeAdjust - 1;
  int32_t untilTime =
      TimeLeftNow() < 2 ? 0 : (endMinute - minute) * 60 - now % 60;
  return std::max<int32_t>(0, std::min(untilIdle, untilTime));
}

int SecondsUntilCheck() {
  int32_t until = SecondsUntilLimits();
  const SessionRecord& s = Session;
  if (ComLinkIsSerial() && (!s.LocalMode || s.BaudText != "LOCAL")) {
    int32_t idle = IdleSeconds(SecondsSinceMidnight());
    for (const auto& w : kIdleWindows) {
      if (idle < w[0]) until = std::min(until, w[0] - idle);
      if (idle >= w[0] && idle <= w[1]) until = 0;
    }
  }
  return until;
}

void CheckLimitsWhileBusy() {
  SessionRecord& s = Session;
  if (!s.DropFileRead && !s.Command.local) return;  // no visit yet
  const bool remote = !s.LocalMode && TheDoor().linkOpen;
  if ((remote && ComCarrierLost()) || TheHost().HangupRequested()) CarrierLost();
  if (TimeLeftNow() < 2) TimeExpired();
}

void CarrierLost() {
  At(LocCarrierLost);
  // The line is gone: whatever is still sent below must not report the
  // loss again.
  DisarmCarrierWatch();
  SessionRecord& s = Session;
  ClearScreen(0);
  console::SetCursor(10, 20);
  console::SetColor(12, 0);
  console::Write("Carrier lost ...");
  console::SetColor(11, 0);
  console::Write(" Loading " + s.BbsName);
  ExitDoor(Farewell::None);
}

}  // namespace vantrel::detail
