// Sysop chat and the shell, nested inside a wait: both sides typing into one
// line, the chat time given back, the interrupted screen and input put back
// exactly on both sides, and the caller kept waiting while the sysop is in
// the shell.
#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "vantrel/screen/display.h"
#include "vantrel/screen/output.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/terminal/ansi.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/kit.h"
#include "vantrel/terminal/screen.h"
#include "tests/test_support.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

const std::string kF10 = "\x1b[21~";
const std::string kF5 = "\x1b[15~";
const std::string kEscape = "\x1b";
const std::string kGreen = "\x1b[1;32;40m";  // the chat echo, light green

size_t Count(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + needle.size()))
    ++n;
  return n;
}

// An ANSI colour caller on COM1 from DOOR.SYS, 60 minutes left.
class ChatTest : public DoorTest {
 protected:
  void Start(int hour = 10, int minute = 0) {
    host.SetTime(hour, minute);
    WriteRemoteDropFile({.node = "7"});
    TheDoor().title = "VOKRINA";
    TheDoor().version = " 1.5";
    DoorStart();
    Session.AnsiMode = true;
    TheDoor().keyTimeoutSeconds = 900;  // long chats in these tests are no idling
  }

  // A screen worth putting back: text in three colours on a few rows.
  void DrawMenu() {
    ClearScreen(0);
    DisplayText("Main Menu",
                {.fg = LightCyan, .bg = Blue, .row = 5, .col = 30});
    DisplayText("W - Words", {.fg = Cyan, .bg = Blue, .row = 9, .col = 33});
    DisplayText("Q - Quit",
                {.fg = LightRed, .row = 13, .col = 33, .blink = true});
    DisplayText("Your Choice? ", {.row = 19, .col = 34});
  }

  std::array<uint16_t, 2000> Cells() {
    std::array<uint16_t, 2000> cells;
    console::SaveCells(cells.data());
    return cells;
  }

  void ExpectRowsPutBack(const std::array<uint16_t, 2000>& before) {
    std::array<uint16_t, 2000> after = Cells();
    for (int i = 0; i < 23 * 80; ++i)
      ASSERT_EQ(after[i], before[i])
          << "row " << i / 80 + 1 << " col " << i % 80 + 1;
  }

  bool ScreenShows(const std::string& text) {
    for (int row = 1; row <= 25; ++row)
      if (Row(row).find(text) != std::string::npos) return true;
    return false;
  }

  // Runs the chat as F10 in the key table starts it; the sysop presses
  // Escape after the given seconds, the caller ENTER at the pause after it.
  void ChatFor(double seconds) {
    host.After(seconds, [this] { host.Type(kEscape); });
    host.CallerReplies("to Continue", "\r");
    SysopKey(KeyName::kF10);
  }
};

TEST_F(ChatTest, ChatTimeIsGivenBack) {
  struct Case {
    int hour, minute;  // when the chat starts
    double seconds;    // how long it runs
    int16_t credit;
    std::string started, ended;
  };
  const Case cases[] = {
      {10, 58, 300, 5, "10:58", "11:03"},
      {23, 58, 300, 5, "23:58", "00:03"},
      {10, 0, 20, 0, "10:00", "10:00"},
      {10, 59, 61, 1, "10:59", "11:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.started + " to " + c.ended);
    TheDoor().Reset();
    const size_t mark = host.Sent().size();
    Start(c.hour, c.minute);
    ChatFor(c.seconds);
    EXPECT_EQ(Session.TimeAdjust, -c.credit);
    EXPECT_FALSE(TheDoor().chatActive);
    EXPECT_NE(host.Sent().find("Sysop CHAT active at " + c.started, mark),
              std::string::npos);
    EXPECT_NE(host.Sent().find("Sysop CHAT ended at " + c.ended, mark),
              std::string::npos);
  }
}

TEST_F(ChatTest, BothSidesTypeIntoOneLineInLightGreen) {
  Start();
  DrawMenu();
  std::string row3, row4, row5;
  uint8_t attr = 0;
  host.After(1, [this] { host.Send("hi"); });
  host.After(2, [this] { host.Type(" there"); });
  host.After(3, [this] { host.Send("!\r"); });
  // A long line wraps at the word: the ninth letter of the eighth word lands
  // in column 79, and that whole word moves to the next line.
  std::string words;
  for (int i = 0; i < 8; ++i) words += "abcdefghi ";
  host.After(4, [this, words] { host.Send(words + "end\r"); });
  host.After(6, [&] {
    row3 = Row(3);
    row4 = Row(4);
    row5 = Row(5);
    attr = console::Model().Attr(3, 1);
  });
  ChatFor(8);

  EXPECT_EQ(row3.substr(0, 9), "hi there!");
  EXPECT_EQ(attr, 0x0A);
  EXPECT_EQ(row4, words.substr(0, 70) + std::string(10, ' '));
  EXPECT_EQ(row5.substr(0, 14), "abcdefghi end ");
  // The caller sees every character of both sides echoed in light green.
  for (const char* ch : {"h", "i", " ", "t", "!"})
    EXPECT_NE(host.Sent().find(kGreen + ch), std::string::npos) << ch;
}

// A UTF-8 caller's letters are chat text as their CP437 codes: é is 130 on
// the sysop's screen and comes back to the caller as the é it typed.
TEST_F(ChatTest, AUtf8CallersLettersAreChatText) {
  Start();
  ComUseUtf8(true);
  std::string row3;
  host.After(1, [this] { host.Send("caf\xc3\xa9 \xe2\x82\xac!\r"); });
  host.After(2, [&] { row3 = Row(3); });
  const size_t mark = host.Sent().size();
  ChatFor(3);
  EXPECT_EQ(row3.substr(0, 6), "caf\x82 !");
  EXPECT_NE(host.Sent().find("\xc3\xa9", mark), std::string::npos);
}

TEST_F(ChatTest, TheInterruptedScreenAndInputComeBackExactly) {
  Start();
  DrawMenu();
  const auto before = Cells();
  PlaceCursor(19, 47);
  host.After(2, [this] { host.Send("typed in chat\r"); });
  const size_t mark = host.Sent().size();
  ChatFor(5);

  ExpectRowsPutBack(before);
  EXPECT_EQ(CursorRow(), 19);
  EXPECT_EQ(CursorCol(), 47);
  EXPECT_EQ(console::Model().CursorRow(), 19);
  EXPECT_EQ(console::Model().CursorCol(), 47);
  // The caller's screen is redrawn too, after the chat, and the cursor put
  // back where the input goes on.
  const std::string after = host.Sent().substr(mark);
  size_t ended = after.find("Sysop CHAT ended");
  ASSERT_NE(ended, std::string::npos);
  // (A change of colour sends its first character on its own.)
  for (const char* text : {"ain Menu", " - Words", " - Quit", "Your Choice?"})
    EXPECT_NE(after.find(text, ended), std::string::npos) << text;
  EXPECT_NE(after.rfind("\x1b[19;47f"), std::string::npos);
  EXPECT_GT(after.rfind("\x1b[19;47f"), after.rfind("Your Choice?"));
}

TEST_F(ChatTest, ChatTextNeverEntersTheInterruptedInput) {
  Start();
  host.Send("ab");
  host.When([this] { return Row(10).substr(0, 8) == "Name: ab"; },
            [this] { host.Type(kF10); });
  host.CallerReplies("Sysop CHAT active", "xyz\r");
  host.SysopTypes("xyz", "pq\r" + kEscape);
  host.CallerReplies("to Continue", "\r");
  host.When(
      [this] {
        return !TheDoor().chatActive &&
               host.Sent().find("Sysop CHAT ended") != std::string::npos;
      },
      [this] { host.Send("c\r"); });
  EXPECT_EQ(GetInput({.prompt = "Name: ",
                      .maxLength = 20,
                      .row = 10,
                      .col = 1,
                      .promptFg = LightCyan,
                      .markup = true}),
            "abc");
  EXPECT_EQ(Row(10).substr(0, 9), "Name: abc");
}

// What the sysop's terminal shows: everything it was sent, played on a
// screen of its own.
std::string TerminalShows(const std::string& sent, int row) {
  Screen terminal;
  AnsiInterpreter ansi(terminal);
  ansi.Feed(sent);
  return terminal.RowText(row);
}

// A chat started with the local display off shows the chat locally, then
// clears the sysop's terminal and leaves the display off; the caller gets
// the interrupted screen back whole (it used to get a blank one, since the
// screen saved was the hidden local one).
TEST_F(ChatTest, ChatWithTheLocalDisplayOffPutsTheCallersScreenBack) {
  Start();
  SysopKey(KeyName::kF9);  // F9: local display off
  ASSERT_FALSE(Session.LocalDisplay);
  DrawMenu();
  const auto before = Cells();
  bool shownDuringChat = false;
  host.After(2, [&] {
    console::Flush();
    shownDuringChat = TerminalShows(host.terminalOut, 1).find(
                          "Sysop CHAT active") != std::string::npos;
  });
  size_t callerMark = 0;
  host.When([&] { return TheDoor().chatActive; },
            [&] { callerMark = host.Sent().size(); });
  ChatFor(4);

  EXPECT_TRUE(shownDuringChat);
  EXPECT_FALSE(Session.LocalDisplay);
  ExpectRowsPutBack(before);
  const std::string after = host.Sent().substr(callerMark);
  size_t restored = after.rfind("\x1b[2J");
  ASSERT_NE(restored, std::string::npos);
  // (Each colour change is sent as a piece of its own: "M", then "ain Menu".)
  for (const char* text : {"ain Menu", " - Words", " - Quit", "our Choice?"})
    EXPECT_NE(after.find(text, restored), std::string::npos) << text;
  console::Flush();
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(TerminalShows(host.terminalOut, row), std::string(80, ' '))
        << "row " << row;
}

TEST_F(ChatTest, F10InChatAndTheCallersEscapeChangeNothing) {
  Start();
  bool activeAfterCallerEscape = false;
  host.After(1, [this] { host.Type(kF10); });
  host.After(2, [this] { host.Send("\x1b"); });
  host.After(3, [this] { host.Send("\x1b[21~\r"); });
  host.After(5, [&] { activeAfterCallerEscape = TheDoor().chatActive; });
  ChatFor(7);
  EXPECT_TRUE(activeAfterCallerEscape);
  EXPECT_EQ(Count(host.Sent(), "Sysop CHAT active"), 1u);
  EXPECT_EQ(Count(host.Sent(), "Sysop CHAT ended"), 1u);
  EXPECT_EQ(Count(host.Sent(), "to Continue"), 1u);
}

TEST_F(ChatTest, CarrierLossEndsTheDoorFromInsideTheChat) {
  Start();
  host.After(3, [this] { host.carrier = false; });
  EXPECT_TRUE(Ends([this] { SysopKey(KeyName::kF10); }));
  EXPECT_EQ(host.Sent().find("Sysop CHAT ended"), std::string::npos);
}

// --- The shell ---------------------------------------------------------------

TEST_F(ChatTest, ShellKeepsTheCallerWaitingAndPutsEverythingBack) {
  Start();
  DrawMenu();
  const auto before = Cells();
  PlaceCursor(19, 47);

  std::string callerBeforeShell;
  bool screenClearedForShell = false, modelKeptForViewers = false;
  int cookedDuring = 0;
  host.onShell = [&] {
    callerBeforeShell = host.Sent();
    // The sysop's terminal is handed over cleared; the model keeps what the
    // caller sees for the viewers.
    screenClearedForShell = true;
    for (int row = 1; row <= 25; ++row)
      if (TerminalShows(host.terminalOut, row) != std::string(80, ' '))
        screenClearedForShell = false;
    modelKeptForViewers = ScreenShows("Sysop has exited to DOS ...");
    cookedDuring = host.cookedCalls;
    host.SleepMs(10 * 60 * 1000);  // ten minutes at the shell prompt
  };
  host.CallerReplies("to Continue", "\r");
  SysopKey(KeyName::kF5);

  EXPECT_EQ(host.shells, 1);
  EXPECT_NE(callerBeforeShell.find("Sysop has exited to DOS ..."),
            std::string::npos);
  EXPECT_NE(callerBeforeShell.find("\x1b[1;31;40mSysop has exited"),
            std::string::npos);
  EXPECT_TRUE(screenClearedForShell);
  EXPECT_TRUE(modelKeptForViewers);
  EXPECT_EQ(cookedDuring, 1);      // the terminal in its normal mode
  EXPECT_EQ(host.cookedCalls, 2);  // and raw again afterwards
  EXPECT_GE(TheDoor().lastKeyTime, 10 * 3600 + 10 * 60);
  EXPECT_EQ(Session.TimeAdjust, 0);  // shell time is not given back

  const std::string after = host.Sent().substr(callerBeforeShell.size());
  size_t back = after.find("I'm back. Thanks for waiting!");
  ASSERT_NE(back, std::string::npos);
  EXPECT_NE(after.find("\x1b[3;25f\x1b[1;36;40mI'm back"), std::string::npos);
  EXPECT_NE(after.find("ain Menu", back), std::string::npos);
  EXPECT_NE(after.find("Your Choice?", back), std::string::npos);
  ExpectRowsPutBack(before);
  EXPECT_EQ(CursorRow(), 19);
  EXPECT_EQ(CursorCol(), 47);
}

// The same for the shell: with the local display off the screen saved is
// still the caller's.
TEST_F(ChatTest, ShellWithTheLocalDisplayOffPutsTheCallersScreenBack) {
  Start();
  SysopKey(KeyName::kF9);  // F9: local display off
  DrawMenu();
  const auto before = Cells();
  size_t callerMark = 0;
  host.onShell = [&] { callerMark = host.Sent().size(); };
  host.CallerReplies("to Continue", "\r");
  SysopKey(KeyName::kF5);
  EXPECT_EQ(host.shells, 1);
  EXPECT_FALSE(Session.LocalDisplay);
  ExpectRowsPutBack(before);
  const std::string after = host.Sent().substr(callerMark);
  size_t back = after.find("I'm back. Thanks for waiting!");
  ASSERT_NE(back, std::string::npos);
  for (const char* text : {"ain Menu", " - Words", " - Quit", "our Choice?"})
    EXPECT_NE(after.find(text, back), std::string::npos) << text;
}

TEST_F(ChatTest, ShellDuringChatComesBackToTheChat) {
  Start();
  DrawMenu();
  const auto before = Cells();
  bool chatBackAfterShell = false;
  host.After(1, [this] { host.Send("hello\r"); });
  host.After(2, [this] { host.Type(kF5); });
  host.CallerReplies("to Continue", "\r");  // the pause after the shell
  host.When([this] { return host.shells == 1 && ScreenShows("hello"); },
            [&] {
              chatBackAfterShell =
                  TheDoor().chatActive && ScreenShows("Sysop CHAT active");
              host.Type(kEscape);
            });
  host.CallerReplies("to Continue", "\r");  // the pause after the chat
  SysopKey(KeyName::kF10);

  EXPECT_EQ(host.shells, 1);
  EXPECT_TRUE(chatBackAfterShell);
  EXPECT_FALSE(TheDoor().chatActive);
  ExpectRowsPutBack(before);
}

}  // namespace

namespace {

// The door's tick (its clock on the caller's screen) never draws over the
// sysop's chat; it runs again once the door waits for the caller after it.
TEST_F(ChatTest, TheDoorsTickStaysOffTheChat) {
  Start();
  int ticks = 0;
  SetWaitTick([&] { ++ticks; });
  ChatFor(95);  // three half minutes pass in the chat
  EXPECT_EQ(ticks, 0);
  host.After(31, [this] { host.Send("\r"); });
  GetInput({});
  EXPECT_GE(ticks, 1);
}

}  // namespace
