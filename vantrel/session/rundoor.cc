// The error trap around a whole door.
#include <exception>

#include "vantrel/dropfile/putsys.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/screen/display.h"
#include "vantrel/session/node.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/errors.h"

namespace {

// Any other exception the door lets out ends it like a run-time error, and
// the board still gets its drop file back where it was read (the caller's
// time is accounted as at any other end).
[[noreturn]] void ReportException() {
  const int16_t where = ErrorLocation;
  if (!Session.Command.local) {
    try {
      WriteDropFile();
    } catch (const RunTimeError&) {
    } catch (const std::exception&) {
    }
  }
  ReportError(5, where);
}

}  // namespace

int RunDoor(void (*body)()) {
  int code = 0;
  try {
    try {
      body();
    } catch (const RunTimeError& e) {
      ReportError(e.number, ErrorLocation);
    } catch (const DoorEnd&) {
      throw;
    } catch (...) {
      ReportException();
    }
  } catch (const DoorEnd& end) {
    code = end.code;
  } catch (...) {
    // An error while reporting an error: nothing more can be shown.
  }
  // Viewers see the last screen and are told; the socket goes.
  console::Flush();
  UnpublishNode();
  console::Restore();
  return code;
}
