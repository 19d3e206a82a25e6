// The error reporter: the sysop's screen, the log line, and the end.
#include <filesystem>

#include "vantrel/screen/display.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/kit.h"
#include "vantrel/platform/screen.h"
#include "tests/test_support.h"

namespace {

class ReportErrorTest : public DoorTest {
 protected:
  // The clock starts two seconds before a full minute, so the logged time tells whether the pause
  // ran: 10:15:00 after all of it, 10:14:58 when a key cut it short.
  ReportErrorTest() {
    host.SetDate(1994, 12, 21);
    host.SetTime(10, 14, 58);
  }
};

// Numbers without a message of their own share one fallback text. The sign counts too: -53 gets
// the fallback, not the text of 53.
TEST(ErrorMessage, Table) {
  struct Case {
    int16_t number;
    const char* message;
  };
  const Case cases[] = {
      {2, "Syntax Error"},
      {5, "Illegal Function Call"},
      {6, "Overflow"},
      {7, "Out of Memory"},
      {9, "Subscript out of range"},
      {11, "Division by Zero"},
      {13, "Type Mismatch"},
      {14, "Out of String Space"},
      {24, "Device Timeout"},
      {52, "Bad File Number"},
      {53, "File not found"},
      {54, "Bad File Mode"},
      {55, "File already OPEN"},
      {57, "Device I/O Error"},
      {58, "File Already Exists"},
      {61, "Disk Full"},
      {62, "Input Past End"},
      {63, "Bad record number"},
      {64, "Bad file name"},
      {68, "Device unavailable"},
      {70, "Permission denied"},
      {75, "Path/File access error"},
      {76, "Path not found"},
      {0, "Undefined error"},
      {8, "Undefined error"},
      {99, "Undefined error"},
      {-53, "Undefined error"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(ErrorMessage(c.number), c.message) << c.number;
}

TEST_F(ReportErrorTest, EndsAfterTwoSecondsWithOneLogLine) {
  EXPECT_TRUE(Ends([] { ReportError(53, 30); }));
  // The pause comes before the line is written.
  EXPECT_EQ(ReadFile("VANTREL.ERR"),
            "Vantrel: ERROR #  53  in Line 30  ON 12-21-1994 AT 10:15:00\r\n");
}

TEST_F(ReportErrorTest, KeyCutsThePauseShort) {
  // The key is already waiting when the pause begins, so the clock does not move before the line
  // is written.
  host.terminalPresent = true;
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
  // The second line gets its own stamp: 09:00:00 plus the two-second pause is 09:00:02, and
  // January 2 shows that the month comes first.
  host.SetDate(1995, 1, 2);
  host.SetTime(9, 0, 0);
  EXPECT_TRUE(Ends([] { ReportError(62, 5); }));
  EXPECT_EQ(ReadFile("VANTREL.ERR"),
            "Vantrel: ERROR #  53  in Line 30  ON 12-21-1994 AT 10:15:00\r\n"
            "Vantrel: ERROR #  62  in Line 5  ON 01-02-1995 AT 09:00:02\r\n");
}

TEST_F(ReportErrorTest, SysopSeesTheErrorScreen) {
  Screen& screen = console::Model();
  screen.SetCell(3, 3, 'z', 0x07);
  EXPECT_TRUE(Ends([] { ReportError(53, 30); }));
  EXPECT_EQ(screen.Char(3, 3), ' ');  // cleared first
  // "E" is the first letter of the block word at row 8, column 20.
  EXPECT_EQ(screen.Char(8, 20), '#');
  // 207 is 128 + 64 + 15: blinking, red background, white letters.
  EXPECT_EQ(screen.Attr(8, 20), 207);
  EXPECT_EQ(Row(20).substr(19, 31), "File not found  Aborting.......");
  EXPECT_EQ(screen.Attr(20, 20), 12 + 128);  // blinking light red
  // The 14 letters of the message fill columns 20 to 33, so this is the last blinking cell.
  EXPECT_EQ(screen.Attr(20, 33), 12 + 128);
  EXPECT_EQ(screen.Attr(20, 34), 15);  // "  Aborting" in white
  EXPECT_EQ(screen.CursorRow(), 21);
  EXPECT_EQ(screen.CursorCol(), 1);
}

TEST_F(ReportErrorTest, CallerReceivesNothingAndTheLinkIsGivenBack) {
  // With a caller connected, the empty Sent below shows that the report stays on the sysop's side.
  Session.LocalMode = 0;
  Session.LocalDisplay = -1;
  Session.AnsiMode = -1;
  ConnectCaller();
  Session.LinkOpen = 1;
  EXPECT_TRUE(Ends([] { ReportError(57, 217); }));
  EXPECT_EQ(host.Sent(), "");
  EXPECT_EQ(host.linkCloses, 1);
  EXPECT_EQ(Session.LinkOpen, 0);
}

TEST_F(ReportErrorTest, UnwritableLogStillEnds) {
  // A directory under the log's name makes opening it for writing fail, whatever rights the test
  // runs with.
  std::filesystem::create_directory(dir / "VANTREL.ERR");
  EXPECT_TRUE(Ends([] { ReportError(61, 30); }));
}

}  // namespace
