// The error trap around a whole door.
#include "vantrel/screen/display.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/kit.h"

int RunDoor(void (*body)()) {
  int code = 0;
  try {
    try {
      body();
    } catch (const RunTimeError& e) {
      ReportError(e.number, ErrorLocation);
    }
  } catch (const DoorEnd& end) {
    code = end.code;
  } catch (const RunTimeError& e) {
    // An error while reporting an error: nothing more can be shown.
  }
  // A path that left the link open still sends what it wrote; a line
  // found gone now has nobody left to report to.
  DisarmCarrierWatch();
  ComFlush();
  console::Restore();
  return code;
}
