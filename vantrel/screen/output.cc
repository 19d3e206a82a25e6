// The one output sink. Out is the only place that writes the caller's link
// and the only place that writes the screen model for what the caller sees;
// the procedures above it say why the caller's bytes differ where they do.
#include "vantrel/screen/output.h"

#include <string>

#include "vantrel/dropfile/session.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/kit.h"
#include "vantrel/terminal/screen.h"

namespace vantrel::detail {

namespace {

// The model first: the work of taking a long display into it is then done
// before the caller's bytes leave, not while the line carries them (on a
// pseudo-terminal that work slows the kernel's delivery to the caller). In
// a local session there is no caller.
void Out(std::string_view model, std::string_view caller) {
  console::Write(model);
  if (!Session.LocalMode) ComWriteString(caller);
}

std::string Position(int row, int col) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

}  // namespace

void Send(std::string_view bytes) { Out(bytes, bytes); }

// The bell is the caller's (a refused key, a missing file): the console's
// bell rings for the sysop's own events, a page or the local beep.
void SendWithBell(std::string_view bytes) {
  std::string withBell(bytes);
  withBell += '\a';
  Out(bytes, withBell);
}

// A caller without ANSI cannot be placed and gets the text where its
// cursor stands (and its bell, as above); the console still shows it where
// the door put it.
void SendPlaced(std::string_view place, std::string_view text, bool bell) {
  std::string placed(place);
  placed += text;
  if (!bell) return Out(placed, text);
  std::string withBell(text);
  withBell += '\a';
  Out(placed, withBell);
}

// The console scrolls its rows 1-23 once at row 23. The caller's terminal
// has no such region, and callers' screens are laid out for the second
// CR LF the door has always sent it there.
void SendLineEnd(bool lastRow) {
  Out("\r\n", lastRow ? "\r\n\r\n" : "\r\n");
}

// The caller's terminal steps back within its row (backspace, blank,
// backspace). The console steps back over the start of a row to column 80
// of the row above, as the PC's teletype backspace did, so a line the echo
// wrapped is erased there too; a wrap pending at column 80 does not stop it.
void SendBackspace() {
  const Screen& screen = console::Model();
  int row = screen.CursorRow(), col = screen.CursorCol();
  if (col > 1) {
    --col;
  } else if (row > 1) {
    --row;
    col = 80;
  }
  const std::string at = Position(row, col);
  Out(at + " " + at, "\b \b");
}

// Nothing goes to the caller: the door's output places itself (and a
// caller without ANSI is never placed), so where the caller's cursor went
// on its own (past column 80, the end of a picture) does not matter.
void PlaceCursor(int row, int col) { Out(Position(row, col), ""); }

void SendNow() {
  console::Model();
  ComFlush();
}

// The request draws nothing that stays on the caller's screen and moves
// its cursor only to put it back: the model has nothing to mirror.
void AskCallerTerminal(std::string_view request) { Out("", request); }

}  // namespace vantrel::detail
