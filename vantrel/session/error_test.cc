// The error reporter: the sysop's screen, the log line, and the end.
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "vantrel/screen/display.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/kit.h"
#include "vantrel/terminal/screen.h"
#include "tests/test_support.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

// Fixes the clock so that log lines can be compared whole. The time lies two seconds before a full
// minute, so the reporter's two-second pause carries into the minute: 10:14:58 becomes 10:15:00.
class ReportErrorTest : public DoorTest {
 protected:
  ReportErrorTest() {
    host.SetDate(1994, 12, 21);
    host.SetTime(10, 14, 58);
  }
};

// A failing operation's own error reaches the sysop's screen as its
// message and the log as its number.
TEST_F(ReportErrorTest, AFailingFileOperationIsReportedByItsMessage) {
  std::filesystem::create_directory(dir / "ADIR");
  WriteFile("R.DAT", std::string(100, 'r'));
  struct Case {
    const char* what;
    // Must throw a RunTimeError; an exception of another type passes the catch below and fails the
    // test.
    std::function<void()> fails;
    const char* message;
    // The blank after the number is part of the match, so "#  53 " is not found in a line that
    // logs 530.
    const char* logged;  // the number as the log line has it
  };
  // The short record case asks for record 2 of 128 bytes. It would begin at byte offset 128, past
  // the end of the 100 bytes in R.DAT.
  const Case cases[] = {
      {"missing file", [] { ReadTextLines("MISSING.TXT"); }, "File not found",
       "#  53 "},
      {"missing directory", [] { ReadTextLines("NODIR/MISSING.TXT"); },
       "Path not found", "#  76 "},
      {"empty name", [] { ReadTextLines(""); }, "Bad file name", "#  64 "},
      {"short record", [] { ReadRecord("R.DAT", 2, 128); }, "Input Past End",
       "#  62 "},
      {"record 0", [] { ReadRecord("R.DAT", 0, 10); }, "Bad record number",
       "#  63 "},
      {"a directory read as a file", [] { FileReader file("ADIR"); },
       "Path/File access error", "#  75 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reports append to the log, so the old one goes first and the line found below can only come
    // from this case.
    std::filesystem::remove(dir / "VANTREL.ERR");
    // Zero stands for "nothing was thrown"; the assertion after the catch stops the test before
    // such a number is reported.
    int number = 0;
    try {
      c.fails();
    } catch (const RunTimeError& e) {
      number = e.number;
    }
    ASSERT_NE(number, 0) << "the operation did not fail";
    EXPECT_TRUE(Ends([number] { ReportError(number, 30); }));
    const std::string shown = std::string(c.message) + "  Aborting.......";
    // Columns count from 1 but the row's string from 0, so column 20 is index 19.
    EXPECT_EQ(Row(20).substr(19, shown.size()), shown);
    EXPECT_EQ(Row(20).find_first_not_of(' ', 19 + shown.size()), std::string::npos);
    EXPECT_NE(ReadFile("VANTREL.ERR").find(c.logged), std::string::npos);
  }
}

// Whatever the number, the sysop reads one message of its own and the
// whole "Aborting" after it on the row; numbers without one share
// "Undefined error".
TEST(ErrorMessage, EachNumberHasOneMessageThatFitsTheRow) {
  // Holds the first number seen with each message, so that a clash can name both numbers.
  std::map<std::string, int> seen;
  for (int number = -300; number <= 300; ++number) {
    const std::string message = ErrorMessage(static_cast<int16_t>(number));
    EXPECT_FALSE(message.empty()) << number;
    // 19 columns lie before the message and "  Aborting......." takes 17, which leaves 80 - 19 -
    // 17 = 44 for the longest message.
    EXPECT_LE(19 + message.size() + 17, 80u) << number;
    if (message == "Undefined error") continue;
    // emplace keeps an existing entry, so on a duplicate "at" still points to the earlier number.
    auto [at, fresh] = seen.emplace(message, number);
    EXPECT_TRUE(fresh) << number << " and " << at->second << ": " << message;
  }
  // Without this the test would pass even if every number gave "Undefined error".
  EXPECT_GT(seen.size(), 0u);
  EXPECT_EQ(std::string(ErrorMessage(32767)), "Undefined error");
}

TEST_F(ReportErrorTest, EndsAfterTwoSecondsWithOneLogLine) {
  EXPECT_TRUE(Ends([] { ReportError(53, 30); }));
  // The pause comes before the line is written.
  EXPECT_EQ(ReadFile("VANTREL.ERR"),
            "Vantrel: ERROR #  53  in Line 30  ON 12-21-1994 AT 10:15:00\r\n");
}

TEST_F(ReportErrorTest, KeyCutsThePauseShort) {
  host.terminalPresent = true;
  // The key is waiting before the pause begins, so no second passes and the stamp stays at
  // 10:14:58.
  host.Type("x");
  EXPECT_TRUE(Ends([] { ReportError(62, 5); }));
  EXPECT_EQ(ReadFile("VANTREL.ERR"),
            "Vantrel: ERROR #  62  in Line 5  ON 12-21-1994 AT 10:14:58\r\n");
}

TEST_F(ReportErrorTest, UndefinedErrorLogsItsOwnNumber) {
  EXPECT_TRUE(Ends([] { ReportError(99, -4); }));
  EXPECT_EQ(ReadFile("VANTREL.ERR"),
            "Vantrel: ERROR #  99  in Line-4  ON 12-21-1994 AT 10:15:00\r\n");
  EXPECT_NE(Row(20).find("Undefined error  Aborting......."),
            std::string::npos);
}

TEST_F(ReportErrorTest, LinesAreAppendedOldestFirst) {
  EXPECT_TRUE(Ends([] { ReportError(53, 30); }));
  host.SetDate(1995, 1, 2);
  // The second report pauses too, hence 09:00:02 in its stamp.
  host.SetTime(9, 0, 0);
  EXPECT_TRUE(Ends([] { ReportError(62, 5); }));
  EXPECT_EQ(ReadFile("VANTREL.ERR"),
            "Vantrel: ERROR #  53  in Line 30  ON 12-21-1994 AT 10:15:00\r\n"
            "Vantrel: ERROR #  62  in Line 5  ON 01-02-1995 AT 09:00:02\r\n");
}

TEST_F(ReportErrorTest, SysopSeesTheErrorScreen) {
  Screen& screen = console::Model();
  // A mark outside the report's own text, to show that the old screen is wiped.
  screen.SetCell(3, 3, 'z', 0x07);
  EXPECT_TRUE(Ends([] { ReportError(53, 30); }));
  EXPECT_EQ(screen.Char(3, 3), ' ');  // cleared first
  // "E" is the first letter of the block word at row 8, column 20.
  EXPECT_EQ(screen.Char(8, 20), '#');
  EXPECT_EQ(screen.Attr(8, 20), 207);
  EXPECT_EQ(Row(20).substr(19, 31), "File not found  Aborting.......");
  EXPECT_EQ(screen.Attr(20, 20), 12 + 128);  // blinking light red
  // "File not found" has 14 letters and fills columns 20 to 33, so the colour must change exactly
  // at column 34.
  EXPECT_EQ(screen.Attr(20, 33), 12 + 128);
  EXPECT_EQ(screen.Attr(20, 34), 15);  // "  Aborting" in white
  EXPECT_EQ(screen.CursorRow(), 21);
  EXPECT_EQ(screen.CursorCol(), 1);
}

TEST_F(ReportErrorTest, CallerReceivesNothingAndTheLinkIsGivenBack) {
  // A remote ANSI session is one where displayed text normally goes to the caller too, so an empty
  // Sent() shows that the report stays on the sysop's screen.
  Session.LocalMode = false;
  Session.LocalDisplay = true;
  Session.AnsiMode = true;
  ConnectCaller();
  TheDoor().linkOpen = true;
  EXPECT_TRUE(Ends([] { ReportError(57, 217); }));
  EXPECT_EQ(host.Sent(), "");
  EXPECT_EQ(host.linkCloses, 1);
  EXPECT_FALSE(TheDoor().linkOpen);
}

TEST_F(ReportErrorTest, UnwritableLogStillEnds) {
  // A directory under the log's name makes opening the log fail; that second failure must not keep
  // the program from ending.
  std::filesystem::create_directory(dir / "VANTREL.ERR");
  EXPECT_TRUE(Ends([] { ReportError(61, 30); }));
}

}  // namespace
