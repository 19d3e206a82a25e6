/*
 * Starts the door from configuration and drop files written into the test directory, leaves it
 * through ExitDoor, and checks what remains: the bytes sent to the caller, the sysop's screen, the
 * drop file and the link. StartRemote has to come before Exit, and a test that wants another
 * title, ANSI mode or drop file kind sets it between the two, over what the start put there. The
 * tests that loop reset the door before each start and clear by hand those host records they
 * check, because the host object lives on from case to case.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "vantrel/dropfile/session.h"
#include "vantrel/screen/display.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/terminal/ansi.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/terminal/screen.h"
#include "tests/test_support.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

// Shared by the start and the checks, so a drop file that must stay untouched can be compared byte
// for byte.
const std::vector<std::string> kDoorSys = RemoteDoorSysLines({.graphics = "NG"});

class ExitTest : public DoorTest {
 protected:
  // A caller without ANSI on COM1, as a board starts the door.
  void StartRemote(const std::string& bbsName = "Night Owl BBS") {
    WriteFile("DOOR.CFG", CrLfLines({"DOOR.SYS", bbsName, "Ann", "Sysop"}));
    WriteFile("DOOR.SYS", CrLfLines(kDoorSys));
    host.commandTail = "DOOR.CFG";
    DoorStart();
    // The goodbye quotes this title. A test with its own title sets it after StartRemote, as this
    // line would overwrite an earlier one.
    TheDoor().title = "Vokrina";
  }
  // ExitDoor's end, with the exit code it carries.
  int Exit(Farewell farewell) {
    try {
      ExitDoor(farewell);
    } catch (const DoorEnd& end) {
      return end.code;
    }
    // ExitDoor ends by throwing, so getting here is a failure. ADD_FAILURE lets the test run on,
    // and -1 differs from the 0 that the tests expect.
    ADD_FAILURE() << "ExitDoor returned";
    return -1;
  }
  bool ScreenShows(const std::string& text) {
    // Rows count from 1, and each is searched alone, so text split over two rows is not found.
    for (int row = 1; row <= 25; ++row)
      if (Row(row).find(text) != std::string::npos) return true;
    return false;
  }
  // The blanks sent just before text.
  size_t BlanksBefore(const std::string& text) {
    size_t at = host.Sent().find(text);
    if (at == std::string::npos) return std::string::npos;
    // Finds the last byte before the text that is not a blank. After "\r\n" and 25 blanks the text
    // is at 27 and that byte at 1, which gives 27 - 2 = 25. If only blanks come before, all of
    // them count.
    size_t start = host.Sent().find_last_not_of(' ', at - 1);
    return at - (start == std::string::npos ? 0 : start + 1);
  }
};

TEST_F(ExitTest, Modes) {
  struct Case {
    const char* name;
    Farewell farewell;
    bool goodbye;
  } cases[] = {{"thanks", Farewell::Thanks, true},
               {"none", Farewell::None, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TheDoor().Reset();
    // What the host recorded outlives the door's reset; without clearing it, the "none" case would
    // find the goodbye of the "thanks" case.
    host.Sent().clear();
    host.linkCloses = 0;
    StartRemote();
    // This value must come back in the drop file between the 3600 and NG lines, which pins it to
    // its place there.
    Session.MinutesLeft = 42;  // the door started this minute
    EXPECT_EQ(Exit(c.farewell), 0);
    EXPECT_EQ(host.Sent().find("Thank you for using Vokrina") != std::string::npos,
              c.goodbye);
    EXPECT_EQ(host.Sent().find("Please wait while Night Owl BBS reloads.") !=
                  std::string::npos,
              c.goodbye);
    // The board gets its file back either way, and the port as found.
    EXPECT_NE(ReadFile("DOOR.SYS").find("\r\n3600\r\n42\r\nNG\r\n"), std::string::npos);
    EXPECT_EQ(host.linkCloses, 1);
    EXPECT_FALSE(TheDoor().linkOpen);
  }
}

TEST_F(ExitTest, GoodbyeInOrder) {
  // The blanks around the name must be trimmed, or the text searched for below would not match.
  // The match also shows that the colour marks around title and name are not sent.
  StartRemote("  Night Owl BBS  ");
  Exit(Farewell::Thanks);
  size_t thanks = host.Sent().find("Thank you for using Vokrina");
  size_t wait = host.Sent().find("Please wait while Night Owl BBS reloads.");
  ASSERT_NE(thanks, std::string::npos);
  ASSERT_NE(wait, std::string::npos);
  EXPECT_LT(thanks, wait);
  // The line is 18 + 13 + 9 = 40 characters long. Only the closing blank and line end may follow
  // it, up to the end of everything sent.
  EXPECT_EQ(host.Sent().substr(wait + 40), " \r\n");
  EXPECT_TRUE(ScreenShows("Thank you for using Vokrina"));
}

TEST_F(ExitTest, StartedLocally) {
  for (Farewell farewell : {Farewell::Thanks, Farewell::None}) {
    SCOPED_TRACE(farewell == Farewell::Thanks ? "thanks" : "none");
    TheDoor().Reset();
    WriteFile("DOOR.SYS", CrLfLines(kDoorSys));
    host.commandTail = "LOCAL";
    DoorStart();
    // Even a drop file in the record is not written in a local session.
    Session.DropFileKind = DropKind::DoorSys;
    Session.DropFilePath = "DOOR.SYS";
    EXPECT_EQ(Exit(farewell), 0);
    // The message opens with a line break, which takes it from row 1 to row 2.
    EXPECT_EQ(Trim(Row(2)), "Returning you to DOS");
    EXPECT_FALSE(ScreenShows("Thank you"));
    EXPECT_EQ(ReadFile("DOOR.SYS"), CrLfLines(kDoorSys));
    EXPECT_EQ(host.linkCloses, 0);
    EXPECT_TRUE(host.Sent().empty());
  }
}

// The fixed words count 20 in the first line and 27 in the second. "TenLetters" makes 30, leaving
// 50 free columns and 25 blanks; the 70-letter title makes 90, is cut to 78 and leaves 1.
TEST_F(ExitTest, CentredByBlanksForACallerWithoutAnsi) {
  struct Case {
    std::string title, board;
    size_t titlePad, boardPad;
  } cases[] = {
      {"TenLetters", "Board", 25, 24},          // 50 / 2; 48 / 2
      {"ElevenChars", "Boards", 24, 24},        // 24.5 to even; 23.5 to even
      {std::string(70, 'T'), std::string(60, 'B'), 1, 1},  // counted as 78
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TheDoor().Reset();
    host.Sent().clear();
    StartRemote(c.board);
    TheDoor().title = c.title;
    Exit(Farewell::Thanks);
    EXPECT_EQ(BlanksBefore("Thank you for using " + c.title), c.titlePad);
    EXPECT_EQ(BlanksBefore("Please wait while " + c.board), c.boardPad);
  }
}

TEST_F(ExitTest, CentredInPlaceForAnAnsiCaller) {
  StartRemote();
  // Set after the start, because the drop file describes a caller without ANSI.
  Session.AnsiMode = true;
  TheDoor().title = "TenLetters";
  Exit(Farewell::Thanks);
  EXPECT_EQ(BlanksBefore("Thank you"), 0u);
  // Centring is done by a cursor position here: 30 visible characters leave 50 columns, half of
  // which is 25. The row is left open.
  EXPECT_NE(host.Sent().find(";25f"), std::string::npos);
}

// The sysop's F8 at the menu: the goodbye lands on rows that hold the
// menu's prompt and footer, and each of its lines replaces what was there
// on the local screen and, for an ANSI caller, on the caller's. (A caller
// without ANSI gets no positions: the goodbye scrolls up on a screen of
// its own there.)
TEST_F(ExitTest, GoodbyeLinesReplaceWhatWasOnTheirRows) {
  const std::pair<int, std::string> lines[] = {
      {20, "Thank you for using VOKRINA"},
      {22, "Please wait while Stand-in Board reloads."}};
  for (const int16_t ansiMode : {int16_t{-1}, int16_t{0}}) {
    SCOPED_TRACE(ansiMode);
    TheDoor().Reset();
    host.Sent().clear();
    StartRemote("Stand-in Board");
    Session.AnsiMode = ansiMode;
    TheDoor().title = "VOKRINA";
    DisplayText("Menu text on row 20", {.row = 20, .col = 1});
    DisplayText("You may use your ARROW KEYS or LETTER KEYS to select.",
                {.row = 22, .col = 15, .newLine = true});
    // Leaves the cursor on row 19, which decides the rows expected above: one line break leads to
    // row 20, the first goodbye line ends on row 21, and another break leads to row 22.
    DisplayText("Your Choice? ", {.row = 19, .col = 34});
    Exit(Farewell::Thanks);
    // Replays the sent bytes on a second screen, to see what the caller sees.
    Screen caller;
    AnsiInterpreter ansi{caller};
    ansi.Feed(host.Sent());
    for (const auto& [row, text] : lines) {
      SCOPED_TRACE(text);
      // The whole row is compared: the footer's 53 characters are longer than the goodbye's 41, so
      // a row not cleared would show remains.
      EXPECT_EQ(Trim(Row(row)), text);
      if (ansiMode == -1) {
        EXPECT_EQ(Trim(caller.RowText(row)), text);
      }
    }
  }
}

TEST_F(ExitTest, GtUserIsNotWrittenBack) {
  StartRemote();
  // For this kind the write counts as done although no file is made, so the error screen must not
  // appear either.
  Session.DropFileKind = DropKind::GtUser;
  Session.DropFilePath = "GTUSER.BBS";
  EXPECT_EQ(Exit(Farewell::Thanks), 0);
  EXPECT_NE(host.Sent().find("Thank you for using"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "GTUSER.BBS"));
  EXPECT_EQ(ReadFile("DOOR.SYS"), CrLfLines(kDoorSys));
  EXPECT_FALSE(ScreenShows("Error writing"));
  EXPECT_EQ(host.linkCloses, 1);
}

TEST_F(ExitTest, NoDropFileWasRead) {
  for (int kind : {0, 5, 12, -1}) {
    SCOPED_TRACE(kind);
    TheDoor().Reset();
    host.linkCloses = 0;
    host.sleptMs = 0;
    StartRemote();
    // Replaces the kind that the start found, with values for which ExitDoor has no drop file to
    // write.
    Session.DropFileKind = static_cast<DropKind>(kind);
    EXPECT_EQ(Exit(Farewell::None), 0);
    Screen& screen = console::Model();
    EXPECT_EQ(screen.Char(8, 20), '#');
    EXPECT_EQ(screen.Attr(8, 20), 207);
    EXPECT_EQ(Row(20).substr(19, 27), "Error writing System File!!");
    EXPECT_EQ(host.Sent().find("Error writing"), std::string::npos);
    // The error stays up for four seconds; the bound leaves 100 ms of slack.
    EXPECT_GE(host.sleptMs, 3900);
    EXPECT_EQ(ReadFile("DOOR.SYS"), CrLfLines(kDoorSys));
    EXPECT_EQ(host.linkCloses, 1);
  }
}

TEST_F(ExitTest, CarrierLostDuringTheGoodbye) {
  StartRemote();
  // The line takes five bytes and then fails, so the carrier is lost before ExitDoor comes to its
  // own write of the drop file. The visit must still end with code 0 and a single close of the
  // link.
  host.writeBudget = 5;
  EXPECT_EQ(Exit(Farewell::Thanks), 0);
  EXPECT_TRUE(ScreenShows("Carrier lost ..."));
  EXPECT_EQ(host.Sent().size(), 5u);
  // Written back once, by the carrier-loss path (32 lines, line 32 empty).
  EXPECT_NE(ReadFile("DOOR.SYS").find("\r\nNG\r\n"), std::string::npos);
  EXPECT_EQ(ReadFile("DOOR.SYS").substr(ReadFile("DOOR.SYS").size() - 4), "\r\n\r\n");
  EXPECT_EQ(host.linkCloses, 1);
}

}  // namespace
