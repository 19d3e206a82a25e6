// The error trap around a whole door.
#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include "vantrel/screen/display.h"
#include "vantrel/dropfile/putsys.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/session/node.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/kit.h"

namespace vantrel::detail {

namespace {

// The error number a C++ exception is reported with: the nearest run-time
// error, else Illegal Function Call.
int NumberFor(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e)) return 7;      // Out of Memory
  if (dynamic_cast<const std::out_of_range*>(&e)) return 9;   // Subscript
  if (dynamic_cast<const std::length_error*>(&e)) return 14;  // String Space
  if (dynamic_cast<const std::overflow_error*>(&e) ||
      dynamic_cast<const std::range_error*>(&e))
    return 6;  // Overflow
  return 5;
}

// The board gets its drop file back (time used and all) before the report,
// where one was read whole: a record half filled from a damaged file is
// never written over the board's.
[[noreturn]] void WrittenBackThenReported(int number, int location,
                                          const std::string& text) {
  if (!Session.Command.local && Session.DropFileRead) {
    try {
      WriteDropFile();
    } catch (...) {
      // The report below still names the first fault.
    }
  }
  ReportError(number, location, text);
}

// Not one of the framework's own errors: the door ended mid-way by a fault of
// the program, not of the board's files.
[[noreturn]] void Foreign(int number, const std::string& text) {
  WrittenBackThenReported(number, ErrorLocation, text);
}

}  // namespace

int RunDoor(void (*body)()) {
  int code = 0;
  try {
    try {
      body();
    } catch (const DoorEnd&) {
      throw;
    } catch (const RunTimeError& e) {
      if (Session.ErrorWritesBack)
        WrittenBackThenReported(e.number, ErrorLocation, e.what);
      ReportError(e.number, ErrorLocation, e.what);
    } catch (const std::exception& e) {
      Foreign(NumberFor(e), std::string("exception: ") + e.what());
    } catch (...) {
      Foreign(5, "exception of unknown type");
    }
  } catch (const DoorEnd& end) {
    code = end.code;
  } catch (...) {
    // An error while reporting an error: nothing more can be shown.
  }
  // A path that left the link open still sends what it wrote; a line
  // found gone now has nobody left to report to.
  try {
    DisarmCarrierWatch();
    ComFlush();
  } catch (...) {
  }
  // Viewers see the last screen and are told; the socket goes.
  try {
    console::Flush();
  } catch (...) {
  }
  UnpublishNode();
  try {
    console::Restore();
  } catch (...) {
  }
  return code;
}

}  // namespace vantrel::detail
