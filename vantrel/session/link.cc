// The caller link: opened once at start-up (and again by the idle refresh),
// watched for carrier loss, given back at the end exactly as it was found.
#include <string>

#include "vantrel/screen/display.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/host.h"
#include "vantrel/platform/kit.h"
#include "vantrel/platform/locations.h"
#include "vantrel/platform/context.h"

namespace vantrel::detail {

namespace {

// Output waits no longer than input does: until the time limit or the
// inactivity time-out is due.
int64_t LimitsDueMs() {
  Host& host = TheHost();
  int64_t now = host.MonotonicMs();
  return now + SecondsUntilLimits() * 1000LL - host.Now().millisecond;
}
}  // namespace

void OpenCallerLink() {
  At(LocOpenLink);
  SessionRecord& s = Session;
  ComUseLink(s.CallerLinkSpec);
  ComUseTelnet(s.LinkTelnet == TelnetMode::Auto  ? -1
               : s.LinkTelnet == TelnetMode::On ? 1
                                                : 0);
  ComSetWriteDeadline(LimitsDueMs);
  if (TheDoor().useFossil) {
    if (!ComOpen(s.ComPort, true)) {
      TheHost().ReportAtStart(
          LogName(), "/FD: the board's connection cannot be used: " + ComOpenError());
      ClearScreen(0);
      DisplayText("Fossil driver not initialized!", {.fg = LightRed,
                                                     .row = 10,
                                                     .newLine = true,
                                                     .centre = true,
                                                     .blink = true});
      DelaySeconds(5);
      ExitDoor(Farewell::Thanks);
    }
  } else {
    ComOpen(s.ComPort, false);
    // A UART never says no, but a device or descriptor can: a caller who
    // silently sees nothing helps nobody.
    if (!ComOpenError().empty()) Fail(68, ComOpenError());
    // A board that runs its doors on standard input and output, and no /FD:
    // the caller sits at a terminal while the door talks to a device.
    if (ComLinkIsSerial() && !s.Command.local &&
        TheHost().UnnamedTerminalOnStdio())
      TheHost().ReportAtStart(
          LogName(), "the caller's link is " + ComLinkName() + " (COM" +
                         std::to_string(s.ComPort) +
                         "), but standard input is a terminal: a board that "
                         "runs the door on standard input and output must "
                         "give /FD");
  }
  TheDoor().linkOpen = true;
}

void ArmCarrierWatch() { ComSetCarrierHandler(CarrierLost); }

void DisarmCarrierWatch() { ComSetCarrierHandler(nullptr); }

void CloseCallerLink() {
  At(LocCloseLink);
  if (!Session.LocalMode && TheDoor().linkOpen) ComClose();
  TheDoor().linkOpen = false;
}

}  // namespace vantrel::detail
