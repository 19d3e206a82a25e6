// The error trap around a whole door.
#include "DISPLAY/display.h"
#include "VANTREL/vantrel.h"
#include "platform/console.h"
#include "platform/errors.h"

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
  console::Restore();
  return code;
}
