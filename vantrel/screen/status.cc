// The sysop's status display on rows 24 and 25 of the local screen. It is
// drawn cell by cell through the BIOS-style operations, so nothing of it
// reaches the caller. Drawing it changes nothing of the session's time.
#include <string>

#include "vantrel/screen/display.h"
#include "vantrel/dropfile/formats.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/dropfile/timeleft.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/locations.h"
#include "vantrel/platform/context.h"

namespace vantrel::detail {

namespace {

constexpr uint8_t kBar = 0x70;          // black on light grey
constexpr uint8_t kNode = 0x4E;         // yellow on red
constexpr uint8_t kBlinkingBar = 0xF0;  // blinking black on light grey

// Text at (row, col) in attr, cut at the right edge.
void Put(int row, int col, const std::string& text, uint8_t attr = kBar) {
  for (unsigned char ch : text) {
    if (col > 80) break;
    console::SetCursor(row, col++);
    console::WriteCharAttr(ch, attr);
  }
}

// A number right-aligned in a field of width, "%" before it when it does
// not fit, as a BASIC picture of "#" shows it.
std::string Field(int value, size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() > width) return "%" + digits;
  return std::string(width - digits.size(), ' ') + digits;
}

// Minutes used and left: four digits from column 70 above 999, else three
// from column 71.
void PutMinutes(int row, int minutes) {
  if (minutes > 999)
    Put(row, 70, Field(minutes, 4));
  else
    Put(row, 71, Field(minutes, 3));
}

// Times on: thousands separated by a comma; a single digit as BASIC prints
// a number, with a blank before and after.
std::string TimesOnText(int timesOn) {
  if (timesOn <= 9) return NumberText(timesOn);
  std::string digits = std::to_string(timesOn);
  if (timesOn > 999) digits.insert(digits.size() - 3, ",");
  return digits;
}

void DrawRow24() {
  const SessionRecord& s = Session;
  std::string node = std::to_string(s.NodeNumber);
  if (s.NodeNumber < 10) node += " ";
  Put(24, 1, node, kNode);

  std::string who = "(" + s.BaudText;
  if (!s.LocalMode && s.ErrorCorrecting) who += "E";
  who += ") " + s.UserName;
  Put(24, 3, who);

  std::string title = TheDoor().title + TheDoor().version;
  int afterName = 3 + static_cast<int>(who.size());
  int free = 79 - static_cast<int>(title.size());
  int col = free >= 0 ? free / 2 : (free - 1) / 2;  // rounded down
  if (afterName > col) col = afterName + 2;
  Put(24, col, title);

  PutMinutes(24, MinutesUsedNow());
  if (dropfile::PcboardKind())
    Put(24, 74, s.SysopFlagText, kBlinkingBar);
  Put(24, 75, s.CallTimeText);
}

void DrawRow25() {
  const SessionRecord& s = Session;
  Put(25, 1, s.AnsiMode ? "G" : "A");
  Put(25, 3, "(" + s.LastCallDate + ")  ");
  Put(25, 15, "Sec(0)=" + std::to_string(s.SecurityLevel));
  Put(25, 27, "Times On=" + TimesOnText(s.TimesOn) + "  Up:Dn=" +
                  std::to_string(s.Uploads) + ":" + std::to_string(s.Downloads));
  Put(25, 60, "HOME=Help");
  PutMinutes(25, TimeLeftNow());
  Put(25, 75, HourMinuteText());
}

}  // namespace

void ShowStatusLine() {
  At(LocStatusLine);
  // Drawn into the model even while the local display is off: viewers
  // show the status rows, the local terminal shows nothing then.
  TheDoor().keyHelpShown = false;
  console::SetScrollRegion(1, 25);
  console::SetCursorVisible(false);
  Put(24, 1, std::string(80, ' '));
  Put(25, 1, std::string(80, ' '));
  DrawRow24();
  DrawRow25();
  console::SetScrollRegion(1, 23);
  console::SetColor(15, 0);
  console::SetCursor(Session.CursorRow, Session.CursorCol);
  console::SetCursorVisible(true);
}

}  // namespace vantrel::detail
