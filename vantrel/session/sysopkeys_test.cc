// The sysop's console: the status display and key help drawn cell by cell,
// the key table row by row (called directly and fed through the input
// routine from the terminal's own escape sequences), the local display
// switch, and the rule that only the sysop's own keyboard drives the table.
#include <functional>
#include <string>
#include <vector>

#include "vantrel/screen/display.h"
#include "vantrel/screen/output.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/dropfile/timeleft.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/terminal/ansi.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/kit.h"
#include "vantrel/terminal/screen.h"
#include "vantrel/platform/trust.h"
#include "tests/test_support.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

constexpr uint8_t kBar = 0x70;
constexpr uint8_t kNode = 0x4E;

// Keys as the input routine hands them over.
constexpr Key kUp = KeyName::kUp, kDown = KeyName::kDown,
              kLeft = KeyName::kLeft, kRight = KeyName::kRight,
              kPgUp = KeyName::kPgUp, kPgDn = KeyName::kPgDn,
              kIns = KeyName::kIns, kDel = KeyName::kDel,
              kHome = KeyName::kHome, kF3 = KeyName::kF3, kF4 = KeyName::kF4,
              kF7 = KeyName::kF7, kF8 = KeyName::kF8, kF9 = KeyName::kF9,
              kAltX = Key::Alt('X'), kAltN = Key::Alt('N'), kEsc = Key(27);

std::string Padded(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

// A caller on COM1 from DOOR.SYS, 60 minutes left, the door started at 10:00.
class SysopKeysTest : public DoorTest {
 protected:
  void SetUp() override { StartSession(); }

  void StartSession() {
    WriteRemoteDropFile({.node = "7"});
    TheDoor().title = "VOKRINA";
    TheDoor().version = " 1.5";
    DoorStart();
  }

  void Pcboard(const std::string& flag) {
    Session.DropFileKind = DropKind::PcboardSys;
    Session.SysopFlagText = flag;
  }

  uint8_t AttrAt(int row, int col) { return console::Model().Attr(row, col); }

  // Every cell of the row in attr, except the columns listed in others.
  void ExpectRowAttrs(int row, uint8_t attr,
                      std::vector<std::pair<int, uint8_t>> others = {}) {
    for (int col = 1; col <= 80; ++col) {
      uint8_t want = attr;
      for (auto& [c, a] : others)
        if (c == col) want = a;
      EXPECT_EQ(AttrAt(row, col), want) << "row " << row << " col " << col;
    }
  }

  // After any drawing on rows 24-25 the door's own output area is back.
  void ExpectDrawingEnded() {
    Screen& s = console::Model();
    EXPECT_EQ(s.RegionTop(), 1);
    EXPECT_EQ(s.RegionBottom(), 23);
    EXPECT_TRUE(s.CursorVisible());
    EXPECT_EQ(s.CursorRow(), CursorRow());
    EXPECT_EQ(s.CursorCol(), CursorCol());
  }

  // A fresh session for the next case of a table.
  void Restart() {
    TheDoor().Reset();
    StartSession();
  }

  // Keys typed at the sysop's terminal during a one-key input, then ENTER:
  // the input ends with "" unless a key was input itself.
  std::string TypeDuringInput(const std::string& keys) {
    host.Type(keys + "\r");
    return GetInput({.promptFg = LightCyan, .autoReturn = true, .echo = false})
        .value_or("-1");
  }
};

// --- The key help ----------------------------------------------------------

TEST_F(SysopKeysTest, KeyHelpRowsCellByCell) {
  struct Case {
    int16_t node;
    int16_t kind;
    std::string row24;
  };
  const Case cases[] = {
      {7, 3,
       "7  \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     "
       "\x1b = Subtract Level "},
      {100, 3,
       "100 \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     "
       "\x1b = Subtract Level "},
      {12, 1,
       "12ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   "
       "\x1a = Level+   \x1b = Level-"},
      {7, 2,
       "7 ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   "
       "\x1a = Level+   \x1b = Level-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("node " + std::to_string(c.node) + " kind " +
                 std::to_string(c.kind));
    Session.NodeNumber = c.node;
    Session.DropFileKind = static_cast<DropKind>(c.kind);
    TheDoor().keyHelpShown = false;
    Session.PrinterOn = true;
    Session.PageBell = false;
    Session.CallerAlarm = true;
    ToggleKeyHelp();
    EXPECT_TRUE(TheDoor().keyHelpShown);
    EXPECT_EQ(Row(24), Padded(c.row24));
    EXPECT_EQ(Row(25),
              Padded("  F3=Print[Y]  F4=Page[N]  F5=Shell  F7=Alarm[Y]  "
                     "F8=Dump  F9=Display  F10=Chat"));
    ExpectRowAttrs(24, kBar,
                   {{1, kNode}, {2, kNode}, {3, c.node >= 100 ? kNode : kBar}});
    ExpectRowAttrs(25, kBar);
    ExpectDrawingEnded();
  }
}

TEST_F(SysopKeysTest, KeyHelpTogglesBackToTheStatusDisplay) {
  ShowStatusLine();
  const std::string status24 = Row(24), status25 = Row(25);
  ToggleKeyHelp();
  EXPECT_NE(Row(25), status25);
  ToggleKeyHelp();
  EXPECT_FALSE(TheDoor().keyHelpShown);
  EXPECT_EQ(Row(24), status24);
  EXPECT_EQ(Row(25), status25);
  ExpectDrawingEnded();
}

// With the local display off the key help still goes into the model, for
// the viewers; the sysop's terminal shows none of it.
TEST_F(SysopKeysTest, KeyHelpWithTheLocalDisplayOffIsForViewersOnly) {
  ShowStatusLine();
  const std::string status25 = Row(25);
  SysopKey(kF9);
  ToggleKeyHelp();
  EXPECT_TRUE(TheDoor().keyHelpShown);
  EXPECT_NE(Row(25).find("F10=Chat"), std::string::npos);
  host.terminalOut.clear();
  console::Flush();
  EXPECT_EQ(host.terminalOut.find("F10=Chat"), std::string::npos);
  ToggleKeyHelp();
  EXPECT_FALSE(TheDoor().keyHelpShown);
  EXPECT_EQ(Row(25), status25);
}

// --- The key table -----------------------------------------------------------

TEST_F(SysopKeysTest, TimeAndLevelKeysInBothArrowModes) {
  struct Case {
    const char* name;
    Key key;
    int16_t arrowKeys;
    int timeAdjust;  // change of TimeAdjust
    int level;       // change of SecurityLevel
  };
  const Case cases[] = {
      {"Up", kUp, 0, -5, 0},      {"Up", kUp, 1, 0, 0},
      {"Down", kDown, 0, 5, 0},   {"Down", kDown, 1, 0, 0},
      {"Left", kLeft, 0, 0, -1},  {"Left", kLeft, 1, 0, 0},
      {"Right", kRight, 0, 0, 1}, {"Right", kRight, 1, 0, 0},
      {"PgUp", kPgUp, 1, -5, 0},  {"PgUp", kPgUp, 0, 0, 0},
      {"PgDn", kPgDn, 1, 5, 0},   {"PgDn", kPgDn, 0, 0, 0},
      {"Ins", kIns, 1, 0, 1},     {"Ins", kIns, 0, 0, 0},
      {"Del", kDel, 1, 0, -1},    {"Del", kDel, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " with ArrowKeys " +
                 std::to_string(c.arrowKeys));
    TheDoor().arrowKeys = c.arrowKeys;
    Session.TimeAdjust = 0;
    Session.SecurityLevel = 100;
    ShowStatusLine();
    SysopKey(c.key);
    EXPECT_EQ(Session.TimeAdjust, c.timeAdjust);
    EXPECT_EQ(Session.SecurityLevel, 100 + c.level);
    // The status display shows the new figures at once.
    EXPECT_EQ(TimeLeftNow(), 60 - c.timeAdjust);
    EXPECT_EQ(Row(25).substr(70, 3), (60 - c.timeAdjust < 100 ? " " : "") +
                                         std::to_string(60 - c.timeAdjust));
    EXPECT_NE(Row(25).find("Sec(0)=" + std::to_string(100 + c.level)),
              std::string::npos);
  }
}

TEST_F(SysopKeysTest, TwoPressesOfUpGiveTenMinutes) {
  SysopKey(kUp);
  SysopKey(kUp);
  EXPECT_EQ(Session.TimeAdjust, -10);
  EXPECT_EQ(TimeLeftNow(), 70);
  EXPECT_EQ(Row(25).substr(70, 3), " 70");
}

TEST_F(SysopKeysTest, TogglesRedrawTheKeyHelpWithTheNewValue) {
  struct Case {
    const char* name;
    Key key;
    bool SessionRecord::*flag;
    int col;  // where the key help shows it on row 25
  };
  const Case cases[] = {
      {"F3", kF3, &SessionRecord::PrinterOn, 12},
      {"F4", kF4, &SessionRecord::PageBell, 24},
      {"F7", kF7, &SessionRecord::CallerAlarm, 47},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // From the status display, or with the key help already up: either way
    // the key help shows the value just set.
    for (int helpShown : {0, 1}) {
      Session.*c.flag = false;
      if (helpShown) {
        TheDoor().keyHelpShown = false;
        ToggleKeyHelp();
      } else {
        ShowStatusLine();
      }
      SysopKey(c.key);
      EXPECT_TRUE(Session.*c.flag);
      EXPECT_TRUE(TheDoor().keyHelpShown);
      EXPECT_EQ(Row(25)[c.col - 1], 'Y');
      SysopKey(c.key);
      EXPECT_FALSE(Session.*c.flag);
      EXPECT_TRUE(TheDoor().keyHelpShown);
      EXPECT_EQ(Row(25)[c.col - 1], 'N');
    }
  }
}

TEST_F(SysopKeysTest, HomeShowsAndHidesTheKeyHelp) {
  SysopKey(kHome);
  EXPECT_TRUE(TheDoor().keyHelpShown);
  EXPECT_NE(Row(25).find("F10=Chat"), std::string::npos);
  SysopKey(kHome);
  EXPECT_FALSE(TheDoor().keyHelpShown);
  EXPECT_NE(Row(25).find("HOME=Help"), std::string::npos);
}

TEST_F(SysopKeysTest, SysopFlagKeys) {
  struct Case {
    int16_t kind;
    std::string before;
    Key key;
    std::string after;
  };
  const Case cases[] = {
      {1, "", kAltX, "X"},  {1, "X", kAltX, " "}, {2, " ", kAltX, "X"},
      {1, "N", kAltX, "X"}, {1, "", kAltN, "N"},  {2, "N", kAltN, " "},
      {1, "X", kAltN, "N"}, {3, "", kAltX, ""},   {3, "X", kAltN, "X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " flag '" + c.before +
                 "' key " + KeyText(c.key));
    Pcboard(c.before);
    Session.DropFileKind = static_cast<DropKind>(c.kind);
    ShowStatusLine();
    // Spoil row 24: the key redraws the status display in every session.
    console::SetCursor(24, 40);
    console::WriteCharAttr('#', 0x07);
    SysopKey(c.key);
    EXPECT_EQ(Session.SysopFlagText, c.after);
    EXPECT_NE(Row(24)[39], '#');
    if (c.kind != 3) {
      EXPECT_EQ(Row(24)[73], c.after.empty() ? ' ' : c.after[0]);
    }
  }
}

TEST_F(SysopKeysTest, F8EndsTheVisitWithTheFarewellAndWritesTheTimeBack) {
  TheDoor().arrowKeys = true;
  SysopKey(kPgDn);
  SysopKey(kPgDn);
  SysopKey(kPgUp);
  EXPECT_TRUE(Ends([] { SysopKey(kF8); }));
  EXPECT_NE(host.Sent().find("Thank you for using"), std::string::npos);
  EXPECT_NE(host.Sent().find("The Board"), std::string::npos);
  // Line 19 is the minutes left: 60 less the 5 the sysop took in the end.
  std::string written = ReadFile("DOOR.SYS");
  EXPECT_NE(written.find("\r\n3600\r\n55\r\n"), std::string::npos) << written;
  EXPECT_EQ(host.linkCloses, 1);
}

// What the sysop's terminal shows: everything it was sent, played on a
// screen of its own.
std::string TerminalShows(const std::string& sent, int row) {
  Screen terminal;
  AnsiInterpreter ansi(terminal);
  ansi.Feed(sent);
  return terminal.RowText(row);
}

TEST_F(SysopKeysTest, LocalDisplayOffAndOnAgain) {
  DisplayText("Menu text", {.row = 5, .col = 10, .newLine = true});
  console::Flush();
  SysopKey(kF9);
  EXPECT_FALSE(Session.LocalDisplay);
  console::Flush();
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(TerminalShows(host.terminalOut, row), std::string(80, ' '))
        << "row " << row;

  // Nothing of the session shows locally now; the caller still sees it, and
  // so does the model (viewers, the screen save).
  host.Sent().clear();
  DisplayText("Hidden", {.row = 6, .col = 1, .newLine = true});
  ShowStatusLine();
  SysopKey(kHome);
  console::Flush();
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(TerminalShows(host.terminalOut, row), std::string(80, ' '))
        << "row " << row;
  EXPECT_NE(host.Sent().find("Hidden"), std::string::npos);
  EXPECT_EQ(Row(6).substr(0, 6), "Hidden");
  EXPECT_EQ(Row(5).substr(9, 9), "Menu text");
  SysopKey(kHome);

  // On again: the caller's screen as it is now, with a fresh status display.
  SysopKey(kF9);
  EXPECT_TRUE(Session.LocalDisplay);
  console::Flush();
  EXPECT_EQ(TerminalShows(host.terminalOut, 6).substr(0, 6), "Hidden");
  EXPECT_EQ(Row(24).substr(0, 2), "7 ");
  EXPECT_NE(Row(25).find("HOME=Help"), std::string::npos);
  EXPECT_NE(TerminalShows(host.terminalOut, 25).find("HOME=Help"),
            std::string::npos);
  ExpectRowAttrs(25, kBar);
  ExpectDrawingEnded();
  DisplayText("Shown", {.row = 7, .col = 1, .newLine = true});
  EXPECT_EQ(Row(7).substr(0, 5), "Shown");
}

TEST_F(SysopKeysTest, KeysWithoutARowDoNothing) {
  ShowStatusLine();
  const SessionRecord before = Session;
  const std::string row24 = Row(24), row25 = Row(25);
  for (Key key : {kEsc, Key('a'), Key(13), Key(KeyName::kF1),
                  Key(KeyName::kF6), Key::Alt('S'), Key()}) {
    SCOPED_TRACE(KeyText(key));
    EXPECT_FALSE(Ends([&] { SysopKey(key); }));
    EXPECT_EQ(Session.TimeAdjust, before.TimeAdjust);
    EXPECT_EQ(Session.SecurityLevel, before.SecurityLevel);
    EXPECT_FALSE(TheDoor().keyHelpShown);
    EXPECT_EQ(Row(24), row24);
    EXPECT_EQ(Row(25), row25);
  }
}

// A console that may be the caller's own connection is not trusted with the
// table: no key of it has any effect.
TEST_F(SysopKeysTest, UntrustedConsoleDrivesNothing) {
  struct Untrusted {
    Untrusted() { SetConsoleKeysTrusted(false); }
    ~Untrusted() { SetConsoleKeysTrusted(true); }
  } untrusted;
  Pcboard("");
  ShowStatusLine();
  const std::string row24 = Row(24), row25 = Row(25);
  for (int arrows : {0, 1}) {
    TheDoor().arrowKeys = static_cast<int16_t>(arrows);
    for (Key key :
         {kUp, kDown, kLeft, kRight, kPgUp, kPgDn, kIns, kDel, kHome, kF3, kF4,
          Key(KeyName::kF5), kF7, kF8, kF9, Key(KeyName::kF10), kAltX, kAltN}) {
      SCOPED_TRACE(KeyText(key));
      EXPECT_FALSE(Ends([&] { SysopKey(key); }));
    }
  }
  // Typed at the console, the same keys are no commands; letters are input.
  std::string typed = "(none)";
  EXPECT_FALSE(Ends([&] {
    typed = TypeDuringInput(
        "\x1b[21~\x1b[15~\x1b[19~\x1b[6~\x1bOR\x1b[20~\x1bx");
  }));
  EXPECT_EQ(typed, "");
  host.Type("ok\r");
  EXPECT_EQ(GetInput({.maxLength = 5, .promptFg = LightCyan}).value_or("-1"), "ok");
  EXPECT_EQ(Session.TimeAdjust, 0);
  EXPECT_EQ(Session.SecurityLevel, 100);
  EXPECT_FALSE(TheDoor().keyHelpShown);
  EXPECT_TRUE(Session.LocalDisplay);
  EXPECT_FALSE(Session.PrinterOn);
  EXPECT_EQ(Session.SysopFlagText, "");
  EXPECT_FALSE(TheDoor().chatActive);
  EXPECT_EQ(host.shells, 0);
  EXPECT_EQ(Row(24), row24);
  EXPECT_EQ(Row(25), row25);
}

// --- The same keys as the sysop's terminal sends them ------------------------

TEST_F(SysopKeysTest, TerminalSequencesReachTheTable) {
  struct Case {
    const char* name;
    std::string keys;
    int16_t arrowKeys;
    std::function<bool()> done;
  };
  const std::vector<Case> cases = {
      {"PgDn", "\x1b[6~", 1, [] { return Session.TimeAdjust == 5; }},
      {"PgUp", "\x1b[5~", 1, [] { return Session.TimeAdjust == -5; }},
      {"PgUp (BBS terminal)", "\x1b[V", 1,
       [] { return Session.TimeAdjust == -5; }},
      {"Up", "\x1b[A", 0, [] { return Session.TimeAdjust == -5; }},
      {"Down (application mode)", "\x1bOB", 0,
       [] { return Session.TimeAdjust == 5; }},
      {"Right", "\x1b[C", 0, [] { return Session.SecurityLevel == 101; }},
      {"Left", "\x1b[D", 0, [] { return Session.SecurityLevel == 99; }},
      {"Ins", "\x1b[2~", 1, [] { return Session.SecurityLevel == 101; }},
      {"Del", "\x1b[3~", 1, [] { return Session.SecurityLevel == 99; }},
      {"Home", "\x1b[H", 1, [] { return TheDoor().keyHelpShown; }},
      {"Home (1~)", "\x1b[1~", 1, [] { return TheDoor().keyHelpShown; }},
      {"F3", "\x1bOR", 1, [] { return Session.PrinterOn; }},
      {"F3 (Linux console)", "\x1b[[C", 1,
       [] { return Session.PrinterOn; }},
      {"F4", "\x1bOS", 1, [] { return Session.PageBell; }},
      {"F4 (14~)", "\x1b[14~", 1, [] { return Session.PageBell; }},
      {"F7", "\x1b[18~", 1, [] { return Session.CallerAlarm; }},
      {"F9", "\x1b[20~", 1, [] { return !Session.LocalDisplay; }},
      {"Alt-X", "\x1bx", 1, [] { return Session.SysopFlagText == "X"; }},
      {"Alt-N", "\x1bn", 1, [] { return Session.SysopFlagText == "N"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Pcboard("");
    TheDoor().arrowKeys = c.arrowKeys;
    const std::string typed = TypeDuringInput(c.keys);
    EXPECT_TRUE(c.done());
    EXPECT_EQ(typed, "");  // the key was no input
  }
}

TEST_F(SysopKeysTest, ArrowsWithArrowKeysOnAreInputNotTime) {
  TheDoor().arrowKeys = true;
  const std::pair<std::string, std::string> cases[] = {{"\x1b[A", "UP"},
                                                       {"\x1b[B", "DOWN"},
                                                       {"\x1b[D", "LEFT"},
                                                       {"\x1b[C", "RIGHT"}};
  for (auto& [keys, result] : cases) {
    host.Type(keys);
    EXPECT_EQ(GetInput({.promptFg = LightCyan, .autoReturn = true, .echo = false}).value_or("-1"), result);
  }
  EXPECT_EQ(Session.TimeAdjust, 0);
  EXPECT_EQ(Session.SecurityLevel, 100);
}

TEST_F(SysopKeysTest, F8FromTheTerminalEndsTheDoor) {
  EXPECT_TRUE(Ends([this] { TypeDuringInput("\x1b[19~"); }));
  EXPECT_NE(host.Sent().find("Thank you for using"), std::string::npos);
}

TEST_F(SysopKeysTest, EscapeOutsideChatDoesNothing) {
  ShowStatusLine();
  const std::string row25 = Row(25);
  // A lone Escape: told from a sequence by the pause after it.
  host.Type("\x1b");
  EXPECT_EQ(GetInput({.promptFg = LightCyan,
            .timeoutSeconds = 2,
            .autoReturn = true,
            .echo = false}).value_or("-1"), "-1");
  EXPECT_FALSE(TheDoor().chatActive);
  EXPECT_EQ(Row(25), row25);
}

// --- Nothing from the caller reaches the table -------------------------------

// Every byte the line can carry, the local keys' escape sequences as
// terminals send them, and the PC scan-code form (a zero byte, then the
// scan code) of every sysop key.
std::string EverythingACallerCanSend() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  for (const char* seq :
       {"\x1b[A",   "\x1b[B",   "\x1b[C",   "\x1b[D",   "\x1bOA",  "\x1bOB",
        "\x1b[H",   "\x1b[1~",  "\x1bOH",   "\x1b[7~",  "\x1b[5~", "\x1b[6~",
        "\x1b[V",   "\x1b[U",   "\x1b[2~",  "\x1b[3~",  "\x1b[@",  "\x1bOR",
        "\x1bOS",   "\x1b[13~", "\x1b[14~", "\x1b[[C",  "\x1b[[D", "\x1b[15~",
        "\x1b[18~", "\x1b[19~", "\x1b[20~", "\x1b[21~", "\x1bx",   "\x1bn",
        "\x1b"})
    bytes += seq;
  for (int scan : {0x48, 0x50, 0x4B, 0x4D, 0x49, 0x51, 0x52, 0x53, 0x47,
                       0x3D, 0x3E, 0x3F, 0x41, 0x42, 0x43, 0x44, 0x2D, 0x31}) {
    bytes += '\0';
    bytes += static_cast<char>(scan);
  }
  return bytes;
}

// The same on a telnet socket: data 255 doubled, commands in between.
std::string AsTelnet(const std::string& data) {
  const std::string commands[] = {
      "\xff\xfd\x01", "\xff\xfb\x1f", "\xff\xfa\x18\x00VT100\xff\xf0",
      "\xff\xf1",     "\xff\xf6",     "\xff\xfe\x00"};
  std::string out;
  size_t i = 0;
  for (char c : data) {
    out += c;
    if (c == '\xff') out += c;
    if (++i % 40 == 0) out += commands[i / 40 % 6];
  }
  return out;
}

TEST_F(SysopKeysTest, NothingTheCallerSendsReachesTheTable) {
  struct Case {
    const char* name;
    bool telnet;
    int16_t arrowKeys;
  };
  const Case cases[] = {
      {"plain link, arrow keys off", false, 0},
      {"plain link, arrow keys on", false, 1},
      {"telnet, arrow keys off", true, 0},
      {"telnet, arrow keys on", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.linkInfo.telnet = c.telnet;
    Restart();
    Pcboard("");
    Session.AnsiMode = true;
    TheDoor().arrowKeys = c.arrowKeys;
    ShowStatusLine();
    const std::string row24 = Row(24), row25 = Row(25);
    host.Sent().clear();
    std::string stream = EverythingACallerCanSend() + "\r";
    host.Send(c.telnet ? AsTelnet(stream) : stream);
    // Line inputs one after another until the caller's bytes are used up;
    // a chat or a shell started by them would never come back.
    EXPECT_FALSE(Ends([this] {
      for (int i = 0; i < 1000 && (!host.callerIn.empty() || ComDataWaiting());
           ++i)
        GetInput({.maxLength = 80, .promptFg = LightCyan});
    }));
    EXPECT_TRUE(host.callerIn.empty());
    EXPECT_EQ(ComDataWaiting(), 0);
    EXPECT_EQ(Session.TimeAdjust, 0);
    EXPECT_EQ(Session.SecurityLevel, 100);
    EXPECT_TRUE(Session.LocalDisplay);
    EXPECT_FALSE(TheDoor().keyHelpShown);
    EXPECT_FALSE(Session.PrinterOn);
    EXPECT_FALSE(Session.PageBell);
    EXPECT_FALSE(Session.CallerAlarm);
    EXPECT_EQ(Session.SysopFlagText, "");
    EXPECT_FALSE(TheDoor().chatActive);
    EXPECT_EQ(host.shells, 0);
    EXPECT_EQ(host.Sent().find("Sysop CHAT"), std::string::npos);
    EXPECT_EQ(host.Sent().find("exited to DOS"), std::string::npos);
    EXPECT_EQ(host.Sent().find("Thank you for using"), std::string::npos);
    EXPECT_EQ(Row(24), row24);
    EXPECT_EQ(Row(25).substr(0, 74), row25.substr(0, 74));
  }
}

}  // namespace
