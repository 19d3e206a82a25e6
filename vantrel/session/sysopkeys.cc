// The sysop's console keys: the key help on rows 24 and 25, and the key
// table the input routine hands every unused local key to.
#include <string>

#include "vantrel/screen/display.h"
#include "vantrel/dropfile/formats.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/locations.h"
#include "vantrel/platform/trust.h"
#include "vantrel/platform/context.h"

namespace vantrel::detail {

namespace {

constexpr uint8_t kBar = 0x70;       // black on light grey
constexpr uint8_t kNodeAttr = 0x4E;  // yellow on red

bool PcboardSession() { return dropfile::PcboardKind(); }

void Put(int row, int col, const std::string& text, uint8_t attr) {
  for (size_t i = 0; i < text.size() && col + static_cast<int>(i) <= 80; ++i) {
    console::PutCell(row, col + static_cast<int>(i),
                     static_cast<uint8_t>(text[i]), attr);
  }
}

void BlankBars() {
  Put(24, 1, std::string(80, ' '), kBar);
  Put(25, 1, std::string(80, ' '), kBar);
}

// Every drawing on rows 24-25 ends the same way.
void EndDrawing() {
  console::SetScrollRegion(1, 23);
  console::SetColor(15, 0);
  console::SetCursorVisible(true);
}

void DrawKeyHelp() {
  console::SetScrollRegion(1, 25);
  console::SetCursorVisible(false);
  BlankBars();
  // The node as the status display shows it; the help follows it directly.
  std::string node = std::to_string(Session.NodeNumber);
  if (Session.NodeNumber < 10) node += ' ';
  Put(24, 1, node, kNodeAttr);
  const int helpCol = 1 + static_cast<int>(node.size());
  std::string help = PcboardSession()
                         ? std::string("ALT-N = NEXT   ALT-X = DOS    ") +
                               "\x18" + " = Time+   " + "\x19" + " = Time-   " +
                               "\x1a" + " = Level+   " + "\x1b" + " = Level-"
                         : std::string(" ") + "\x18" + " = Add Time     " +
                               "\x19" + " = Subtract Time     " + "\x1a" +
                               " = Add Level     " + "\x1b" +
                               " = Subtract Level ";
  Put(24, helpCol, help, kBar);
  Put(25, 1,
      "  F3=Print[ ]  F4=Page[ ]  F5=Shell  F7=Alarm[ ]  F8=Dump  F9=Display"
      "  F10=Chat",
      kBar);
  auto yesNo = [](bool flag) { return std::string(flag ? "Y" : "N"); };
  Put(25, 12, yesNo(Session.PrinterOn), kBar);
  Put(25, 24, yesNo(Session.PageBell), kBar);
  Put(25, 47, yesNo(Session.CallerAlarm), kBar);
  EndDrawing();
}

// A toggle shows the key help with its new value, whatever was shown.
void HelpRedraw() {
  TheDoor().keyHelpShown = false;
  ToggleKeyHelp();
}

// TimeAdjust counts minutes taken from the caller: less of it is more time.
void AdjustTime(int minutes) {
  Session.TimeAdjust += minutes;
  ShowStatusLine();
}

void AdjustLevel(int step) {
  Session.SecurityLevel += step;
  ShowStatusLine();
}

void MoreTime() { AdjustTime(-5); }
void LessTime() { AdjustTime(+5); }
void LevelUp() { AdjustLevel(+1); }
void LevelDown() { AdjustLevel(-1); }

void TogglePrinter() {
  Session.PrinterOn = !Session.PrinterOn;
  HelpRedraw();
}

void TogglePageBell() {
  Session.PageBell = !Session.PageBell;
  HelpRedraw();
}

void ToggleCallerAlarm() {
  Session.CallerAlarm = !Session.CallerAlarm;
  HelpRedraw();
}

void SysopFlag(const char* letter) {
  if (PcboardSession())
    Session.SysopFlagText = Session.SysopFlagText == letter ? " " : letter;
  ShowStatusLine();
}

// Off, the sysop's terminal shows a cleared screen; the model goes on
// following the caller's screen, so that viewers, chat and the shell still
// have it. On again, the terminal shows the caller's screen as it is now
// with a fresh status display.
void ToggleLocalDisplay() {
  if (Session.LocalDisplay) {
    Session.LocalDisplay = false;
    console::SetLocalShown(false);
    return;
  }
  Session.LocalDisplay = true;
  console::SetLocalShown(true);
  ShowStatusLine();
}

void Exit() { ExitDoor(Farewell::Thanks); }

void Chat() {
  if (!TheDoor().chatActive) SysopChat();  // never a chat inside a chat
}

void FlagX() { SysopFlag("X"); }
void FlagN() { SysopFlag("N"); }

// The key table: what each local key does with the game's arrow keys off
// and on (nullptr: nothing). With them on, the arrows themselves are input
// and never get here; PgUp, PgDn, Ins and Del take over time and level.
struct KeyRow {
  Key key;
  void (*arrowsOff)();
  void (*arrowsOn)();
};

using K = KeyName;

constexpr KeyRow kKeyTable[] = {
    {K::kUp, MoreTime, nullptr},
    {K::kDown, LessTime, nullptr},
    {K::kLeft, LevelDown, nullptr},
    {K::kRight, LevelUp, nullptr},
    {K::kPgUp, nullptr, MoreTime},
    {K::kPgDn, nullptr, LessTime},
    {K::kIns, nullptr, LevelUp},
    {K::kDel, nullptr, LevelDown},
    {K::kHome, ToggleKeyHelp, ToggleKeyHelp},
    {K::kF3, TogglePrinter, TogglePrinter},
    {K::kF4, TogglePageBell, TogglePageBell},
    {K::kF5, SysopShell, SysopShell},
    {K::kF7, ToggleCallerAlarm, ToggleCallerAlarm},
    {K::kF8, Exit, Exit},
    {K::kF9, ToggleLocalDisplay, ToggleLocalDisplay},
    {K::kF10, Chat, Chat},
    {Key::Alt('X'), FlagX, FlagX},
    {Key::Alt('N'), FlagN, FlagN},
};  // Esc ends a chat in the input routine; here it does nothing.

void RunKeyTable(Key key) {
  for (const KeyRow& row : kKeyTable) {
    if (row.key != key) continue;
    void (*act)() = TheDoor().arrowKeys ? row.arrowsOn : row.arrowsOff;
    if (act) act();
    return;
  }
}

}  // namespace

void ToggleKeyHelp() {
  At(LocKeyHelp);
  if (!TheDoor().keyHelpShown) {
    TheDoor().keyHelpShown = true;
    DrawKeyHelp();
  } else {
    TheDoor().keyHelpShown = false;
    ShowStatusLine();
  }
}

void SysopKey(Key key) {
  At(LocSysopKey);
  // A console that may be the caller's own connection never drives the
  // table, whoever hands it a key.
  if (!ConsoleKeysTrusted()) return;
  RunKeyTable(key);
}

void ViewerSysopKey(Key key) {
  At(LocSysopKey);
  RunKeyTable(key);
}

}  // namespace vantrel::detail
