// Clearing from a position to the end of its line on both screens.
#include "vantrel/screen/clreol.h"

#include <string>

#include "vantrel/screen/display.h"
#include "vantrel/screen/output.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/locations.h"

namespace vantrel::detail {

void ClearToEol(int row, int col, int bg) {
  if (row < 1 || row > 23 || col < 1 || col > 80) return;
  ScopedLocation at(LocClearToEol);
  SessionRecord& s = Session;
  const std::string clear = ColorSequence(15, bg) + "\x1b[0K";
  // The cursor first goes to (row, col), and in a remote session the
  // door's with it; the door only uses this for ANSI callers, so the
  // sequence goes whatever the terminal. A local session keeps its place.
  const int keptRow = CursorRow(), keptCol = CursorCol();
  DisplayText("", {.row = row, .col = col});
  Send(clear);
  const bool keep = s.LocalMode;
  DisplayText("", {.row = keep ? keptRow : row, .col = keep ? keptCol : col});
}

}  // namespace vantrel::detail
