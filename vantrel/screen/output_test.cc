// The one output sink: the caller's screen, rebuilt from the bytes the
// caller was sent, is the sysop's screen model; where the bytes differ on
// purpose, each difference is exactly the one named.
#include "vantrel/screen/output.h"

#include <functional>
#include <string>

#include "vantrel/dropfile/session.h"
#include "vantrel/screen/clreol.h"
#include "vantrel/screen/display.h"
#include "vantrel/platform/console.h"
#include "vantrel/terminal/ansi.h"
#include "vantrel/terminal/screen.h"
#include "tests/test_support.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

class OutputTest : public DoorTest {
 protected:
  OutputTest() {
    Session.LocalMode = false;
    Session.LocalDisplay = false;
    Session.AnsiMode = true;
    Session.ColorMode = true;
    ConnectCaller();
    ClearScreen(0);
    host.Sent().clear();
  }

  // The caller's screen after every byte sent so far (its rows 1-23, as
  // the door uses them).
  void Replay() {
    AnsiInterpreter ansi(caller);
    ansi.Feed(host.Sent());
    host.Sent().clear();
  }

  Screen caller;
};

TEST_F(OutputTest, TheCallersScreenIsTheConsoles) {
  const struct {
    const char* name;
    std::function<void()> show;
  } cases[] = {
      {"markup at a place", [] {
         DisplayText("Select ^A^, {B{ or *@Q@ to %}quit}",
                     {.bg = 1, .row = 16, .col = 20, .markup = true});
       }},
      {"continued after a line end", [] {
         DisplayText("one", {.fg = 14, .row = 5, .col = 1, .newLine = true});
         DisplayText("two", {.fg = 10, .newLine = true, .blink = true});
       }},
      {"centred, long enough to wrap", [] {
         DisplayText(std::string(70, 'w'), {.fg = 9, .row = 3, .centre = true});
         DisplayText(std::string(30, 'z'), {.fg = 12});
       }},
      {"cleared to a background", [] {
         DisplayText("gone", {.row = 2, .col = 1});
         ClearScreen(3);
         DisplayText("kept", {.bg = 3, .row = 4, .col = 4});
       }},
      {"cleared to the end of a line", [] {
         DisplayText(std::string(40, 'x'), {.row = 10, .col = 1});
         ClearToEol(10, 12, 4);
       }},
      {"line ends down to row 23", [] {
         DisplayText("", {.row = 18, .col = 1});
         for (int i = 0; i < 5; ++i) {
           DisplayText("line " + std::to_string(i), {.fg = 11});
           if (i < 4) NewLines(1);
         }
       }},
  };
  for (const auto& c : cases) {
    caller.Reset();
    caller.SetRegion(1, 23);
    ClearScreen(0);
    c.show();
    Replay();
    for (int row = 1; row <= 23; ++row) {
      for (int col = 1; col <= 80; ++col) {
        ASSERT_EQ(caller.Cell(row, col), console::Model().Cell(row, col))
            << c.name << " at " << row << "," << col;
      }
    }
  }
}

TEST_F(OutputTest, TheCallerAloneHearsItsBell) {
  host.terminalPresent = true;
  DisplayText("no", {.row = 1, .col = 1, .beep = true});
  EXPECT_EQ(host.Sent(), "\x1b[1;1f\x1b[1;37;40mno\x1b[0m\a");
  console::Flush();
  EXPECT_EQ(host.terminalOut.find('\a'), std::string::npos);

  Session.AnsiMode = false;
  host.Sent().clear();
  DisplayText("no", {.row = 1, .col = 1, .beep = true});
  EXPECT_EQ(host.Sent(), "no\a");
  console::Flush();
  EXPECT_EQ(host.terminalOut.find('\a'), std::string::npos);
}

TEST_F(OutputTest, ACallerWithoutAnsiIsNotPlacedButTheConsoleIs) {
  Session.AnsiMode = false;
  DisplayText("plain", {.fg = 14, .row = 9, .col = 30});
  EXPECT_EQ(host.Sent(), "plain");
  EXPECT_EQ(Row(9).substr(29, 5), "plain");
  ClearScreen(0);
  EXPECT_EQ(host.Sent(), "plain\f");
  EXPECT_EQ(Row(9), std::string(80, ' '));
}

TEST_F(OutputTest, RowTwentyThreeSendsTheCallerASecondLineEnd) {
  DisplayText("above", {.row = 22, .col = 1});
  DisplayText("last", {.row = 23, .col = 1});
  host.Sent().clear();
  NewLines(1);
  EXPECT_EQ(host.Sent(), "\r\n\r\n");
  // The console's region scrolled once.
  EXPECT_EQ(Row(21).substr(0, 5), "above");
  EXPECT_EQ(Row(22).substr(0, 4), "last");
  EXPECT_EQ(Row(23), std::string(80, ' '));
  DisplayText("", {.row = 21, .col = 1});
  host.Sent().clear();
  NewLines(1);
  EXPECT_EQ(host.Sent(), "\r\n");
}

TEST_F(OutputTest, BackspaceStepsOverTheRowStartOnlyOnTheConsole) {
  const struct {
    int row, col;  // the cursor before
    int wantRow, wantCol;
  } cases[] = {
      {5, 10, 5, 9},
      {5, 1, 4, 80},  // the row above's last column
      {1, 1, 1, 1},   // the top left stays
  };
  for (const auto& c : cases) {
    console::Model().SetCell(c.wantRow, c.wantCol, 'x', 0x0F);
    host.Sent().clear();
    PlaceCursor(c.row, c.col);
    SendBackspace();
    EXPECT_EQ(host.Sent(), "\b \b") << c.row << "," << c.col;
    EXPECT_EQ(CursorRow(), c.wantRow) << c.row << "," << c.col;
    EXPECT_EQ(CursorCol(), c.wantCol) << c.row << "," << c.col;
    EXPECT_EQ(console::Model().Char(c.wantRow, c.wantCol), ' ');
    EXPECT_EQ(console::Model().CursorRow(), c.wantRow);
    EXPECT_EQ(console::Model().CursorCol(), c.wantCol);
  }
}

TEST_F(OutputTest, AQuestionToTheTerminalLeavesTheModelAlone) {
  const uint64_t before = console::Model().Generation();
  AskCallerTerminal("\r\xE2\x94\x80\x1b[6n\r   \x1b[12;40H");
  EXPECT_EQ(host.Sent(), "\r\xE2\x94\x80\x1b[6n\r   \x1b[12;40H");
  EXPECT_EQ(console::Model().Generation(), before);
}

TEST_F(OutputTest, ALocalSessionWritesOnlyTheModel) {
  Session.LocalMode = true;
  Send("\x1b[3;3Hhere");
  SendLineEnd(true);
  EXPECT_EQ(host.Sent(), "");
  EXPECT_EQ(Row(3).substr(2, 4), "here");
}

}  // namespace
