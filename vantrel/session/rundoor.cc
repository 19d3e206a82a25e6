// The error trap around a whole door.
#include "vantrel/screen/display.h"
#include "vantrel/session/node.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/errors.h"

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
  // Viewers see the last screen and are told; the socket goes.
  console::Flush();
  UnpublishNode();
  console::Restore();
  return code;
}
