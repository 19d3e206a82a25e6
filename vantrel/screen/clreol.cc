// Clearing from a position to the end of its line on both screens.
#include "vantrel/screen/clreol.h"

#include <string>

#include "vantrel/screen/display.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/kit.h"
#include "vantrel/platform/locations.h"

namespace vantrel::detail {

void ClearToEol(int row, int col, int bg) {
  if (row < 1 || row > 23 || col < 1 || col > 80) return;
  ScopedLocation at(LocClearToEol);
  SessionRecord& s = Session;
  const std::string clear = ColorSequence(15, bg) + "\x1b[0K";
  console::SetCursor(row, col);
  console::Write(clear);
  if (!s.LocalMode) {
    // The caller's cursor first goes to (row, col); the door only uses this
    // for ANSI callers, so the sequence goes whatever the terminal.
    DisplayText("", {.row = row, .col = col});
    ComWriteString(clear);
  }
  DisplayText("", {.row = s.CursorRow, .col = s.CursorCol});
}

}  // namespace vantrel::detail
