// The return to the board: a goodbye when asked, the drop file written back
// in the board's own format, the link given back, the end of the program.
// Files are opened and closed within each operation, so none is left open.
#include <cmath>
#include <string>

#include "vantrel/screen/clreol.h"
#include "vantrel/screen/display.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/dropfile/putsys.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/bios.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/kit.h"
#include "vantrel/platform/locations.h"
#include "vantrel/platform/context.h"

namespace vantrel::detail {

namespace {

// A caller without ANSI gets the goodbye lines centred by leading blanks:
// half the free width of the line, halves to the even neighbour.
std::string Padding(size_t visibleLength) {
  double n = static_cast<double>(visibleLength > 78 ? 78 : visibleLength);
  return std::string(static_cast<size_t>(std::nearbyint((80 - n) / 2)), ' ');
}

// One goodbye line in fg on black, with markup. It may land on a row of
// the last screen (the menu's footer when the sysop ends the visit there):
// the row is cleared first, on the caller's screen when it takes ANSI, on
// the local one always.
void GoodbyeLine(const std::string& text, size_t visibleLength, int fg,
                 bool newLine) {
  if (Session.AnsiMode) {
    ClearToEol(Session.CursorRow, 1, 0);
  } else {
    console::SetCursor(Session.CursorRow, 1);
    console::Write(ColorSequence(15, 0) + "\x1b[0K");
    console::SetCursor(Session.CursorRow, Session.CursorCol);
  }
  if (Session.AnsiMode)
    DisplayText(text,
                {.fg = fg, .newLine = newLine, .centre = true, .markup = true});
  else
    DisplayText(Padding(visibleLength) + text,
                {.fg = fg, .newLine = newLine, .markup = true});
}

void SayGoodbye() {
  const std::string board = Trim(Session.BbsName);
  NewLines(1);
  GoodbyeLine("Thank you for using ^" + TheDoor().title + "^",
              20 + TheDoor().title.size(), Yellow, true);
  NewLines(1);
  GoodbyeLine("Please wait while |" + board + "| reloads.", 27 + board.size(),
              LightCyan, false);
  DisplayText(" ", {.newLine = true});
}

// No drop file was read, so there is nothing to give back: the sysop is told.
void DropFileNotWritten() {
  console::Write("\a");
  console::Clear();
  BigText("ERROR!", "#", 8, 20, 207);
  console::SetCursor(20, 20);
  console::Write("Error writing System File!!");
  DelaySeconds(4);
}

}  // namespace

void ExitDoor(Farewell farewell) {
  At(LocExitDoor);
  if (Session.Command.local) {
    // Started by hand: nothing to write back.
    console::Write("\r\nReturning you to DOS\r\n");
  } else {
    if (farewell == Farewell::Thanks) SayGoodbye();
    ComFlush();  // the goodbye reaches the caller before the drop file
    At(LocWriteDropFile);
    if (!WriteDropFile()) DropFileNotWritten();
    At(LocExitDoor);
  }
  // The link is given back as found: the board keeps the call.
  if (!Session.LocalMode) CloseCallerLink();
  throw DoorEnd{};
}

}  // namespace vantrel::detail
