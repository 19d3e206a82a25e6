// The session's watchdogs: the time accounting, the time limit and the
// keyboard time-out, the idle port refresh, and carrier loss. Each of them
// ends the door only through ExitDoor.
#include <string>

#include "vantrel/screen/display.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/kit.h"
#include "vantrel/platform/locations.h"

namespace {

constexpr int32_t kDaySeconds = 86400;

// The time-out in minutes as the message shows it: " 5.0" for 300 seconds,
// " 5.50" for 330 (the seconds as hundredths of a minute).
std::string TimeoutMinutesText(int16_t seconds) {
  return " " + std::to_string(seconds / 60) + "." +
         std::to_string(seconds % 60 * 100 / 60);
}

bool InIdleWindow(int32_t idle) {
  return (idle >= 50 && idle <= 55) || (idle >= 110 && idle <= 115);
}

// The idle refresh re-initialised a silent UART. Our links are the board's
// own line (a descriptor, a terminal, a socket, a port it set up): there is
// nothing to re-initialise, and closing one would hand the line back to the
// board's settings for the pause (kernel echo, signal keys that kill the
// door) or drop DTR. So the link stays open; the pause and the carrier test
// remain, with the watch off meanwhile.
void RefreshIdleLink() {
  DisarmCarrierWatch();
  DelaySeconds(2);
  if (ComCarrierLost() != 0) CarrierLost();
  ArmCarrierWatch();
  Session.LocalMode = 0;
}

}  // namespace

void CheckTime(int32_t& lastKey) {
  At(LocCheckTime);
  SessionRecord& s = Session;
  if (lastKey < 1) lastKey = SecondsSinceMidnight();
  int32_t idle = SecondsSinceMidnight() - lastKey;
  if (idle < 0) idle += kDaySeconds;  // midnight since the last key
  if (s.KeyTimeoutSeconds < 60) s.KeyTimeoutSeconds = 300;

  if (idle > s.KeyTimeoutSeconds) {
    NewLines(2);
    DisplayText("Keyboard timeout after" + TimeoutMinutesText(s.KeyTimeoutSeconds) +
                    " minutes . . .",
                12, 0, 0, 1, 0, 0, 1, 1, 0, 0);
    DelaySeconds(3);
    ExitDoor("Y");
  }
  if (s.TimeLeftNow < 2) {
    NewLines(1);
    DisplayText("Sorry, but your time has expired!", 12, 0, 0, 1, 0, 0, 1, 1, 0, 0);
    ExitDoor("Y");
  }
  console::SetCursor(s.CursorRow, s.CursorCol);

  if (InIdleWindow(idle) && (s.LocalMode == 0 || s.BaudText != "LOCAL"))
    RefreshIdleLink();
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
  ExitDoor("N");
}
