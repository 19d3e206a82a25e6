#include <string>

#include "vantrel/dropfile/droptest.h"
#include "vantrel/dropfile/getsys.h"
#include "vantrel/platform/locations.h"

using namespace vantrel::detail;

namespace {

class SfDoorsTest : public DropFileTest {
 protected:
  void Read(const std::string& bytes) {
    Install("SFDOORS.DAT", bytes);
    ReadSfDoors();
  }
  std::vector<std::string> Written() {
    WriteSfDoors();
    return Split(ReadFile("SFDOORS.DAT"));
  }
  const std::string remote = Fixture("sfdoors/SFDOORS.DAT");
};

TEST_F(SfDoorsTest, RemoteCallerIsReadAndWrittenBackAfterTheVisit) {
  StartAt(10, 0);
  Read(remote);

  const SessionRecord& s = Session;
  EXPECT_EQ(s.DropFileKind, DropKind::SfDoors);
  EXPECT_EQ(s.UserRecord, 42);
  EXPECT_EQ(s.UserName, "JOHN SMITH");
  EXPECT_EQ(s.UserPassword, "SECRET");
  EXPECT_EQ(s.FirstName, "JOHN");
  EXPECT_EQ(s.BaudText, "14400");
  EXPECT_EQ(s.ComPort, 1);
  EXPECT_EQ(s.MinutesLeft, 45);
  EXPECT_TRUE(s.AnsiMode);
  EXPECT_TRUE(s.ColorMode);
  EXPECT_EQ(s.SecurityLevel, 30);
  EXPECT_EQ(s.Uploads, 3);
  EXPECT_EQ(s.Downloads, 17);
  EXPECT_EQ(s.TimeAllowed, 60);
  // 35280 / 3600 is 9, and the 2880 seconds over are 48 minutes; the hour gets no leading zero.
  EXPECT_EQ(s.LogonSeconds, 35280);
  EXPECT_EQ(s.CallTimeText, "9:48");
  // The minutes used count from the moment the door read the file.
  EXPECT_EQ(s.CallTimeMinutes, 600);
  EXPECT_TRUE(s.ErrorCorrecting);
  EXPECT_EQ(s.NodeNumber, 2);
  EXPECT_EQ(s.FilesToday, 1);
  EXPECT_EQ(s.DailyDownloadLimitK, 1024);
  EXPECT_EQ(s.DailyDownloadK, 100);
  EXPECT_EQ(s.UploadK, 300);
  EXPECT_EQ(s.DownloadK, 1700);
  EXPECT_EQ(s.HomePhone, "214-555-1212");
  EXPECT_EQ(s.UserCity, "DALLAS, TX");
  EXPECT_EQ(RecordLine(WriteSfDoors, 33), "1");
  EXPECT_EQ(s.LastCallDate, "12-21-94");  // today
  EXPECT_EQ(s.TimesOn, 1);
  EXPECT_TRUE(s.LocalDisplay);

  Spend(12);
  EXPECT_EQ(MinutesUsedNow(), 12);
  WriteSfDoors();
  EXPECT_EQ(ReadFile("SFDOORS.DAT"), WithLines(remote, {{7, "33"}}));
}

TEST_F(SfDoorsTest, LocalLogonOfThirtyTwoLinesStaysThirtyTwoLines) {
  std::string board = Fixture("sfdoors/LOCAL.DAT");
  StartAt(10, 0);
  Read(board);
  EXPECT_EQ(Session.BaudText, "LOCAL");
  EXPECT_TRUE(Session.LocalMode);
  EXPECT_FALSE(Session.ErrorCorrecting);
  EXPECT_EQ(Session.CallTimeText, "7:30");

  Spend(15);
  WriteSfDoors();
  EXPECT_EQ(ReadFile("SFDOORS.DAT"), WithLines(board, {{7, "105"}}));
}

TEST_F(SfDoorsTest, LogonSecondsGiveTheCallTime) {
  struct Case {
    std::string seconds, text;
  };
  const Case cases[] = {{"49500", "13:45"},
                        {"32460", "9:1"},
                        {"3700", "1:1"},
                        {"0", "0:0"},
                        {"86399", "23:59"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    ResetSession();
    StartAt(10, 0);
    Read(WithLines(remote, {{15, c.seconds}}));
    EXPECT_EQ(Session.CallTimeText, c.text);
    EXPECT_EQ(Session.CallTimeMinutes, 600);
    EXPECT_EQ(Written()[14], c.seconds);
  }
}

TEST_F(SfDoorsTest, SpeedAndTrueFalseLines) {
  struct Case {
    std::map<int, std::string> lines;
    std::string baud;
    int16_t ansi, errorCorrecting;
  };
  const Case cases[] = {
      {{{5, "0"}}, "LOCAL", -1, 1},        {{{5, ""}}, "LOCAL", -1, 1},
      {{{5, "2400"}}, "2400", -1, 1},      {{{10, "true"}}, "14400", -1, 1},
      {{{10, "FALSE"}}, "14400", 0, 1},    {{{21, "true"}}, "14400", -1, 1},
      {{{21, "false"}}, "14400", -1, 0},   {{{21, "YES"}}, "14400", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.begin()->first);
    SCOPED_TRACE(c.lines.begin()->second);
    ResetSession();
    Read(WithLines(remote, c.lines));
    EXPECT_EQ(Session.BaudText, c.baud);
    EXPECT_EQ(Session.AnsiMode, c.ansi != 0);
    EXPECT_EQ(Session.ColorMode, c.ansi != 0);
    EXPECT_EQ(Session.ErrorCorrecting, c.errorCorrecting != 0);
    // The door changed none of them: back as the board wrote them.
    std::vector<std::string> lines = Written();
    // From the session alone the writer would give "0" for an empty speed, "TRUE" for "true" and
    // "FALSE" for "YES", so the board's spelling returns only because unchanged lines are
    // recognised.
    for (const auto& [n, text] : c.lines) EXPECT_EQ(lines[n - 1], text);
  }
}

TEST_F(SfDoorsTest, RefusedFiles) {
  EXPECT_EQ(ErrorOf([&] {
              // The value is too large for a 32-bit number, so the read stops with an error.
              Read(WithLines(remote, {{15, "99999999999"}}));
            }).number,
            6);
  EXPECT_EQ(ErrorLocation, LocSfDoors);

  ResetSession();
  Session.DropFilePath = Upper((dir / "NODE2" / "SFDOORS.DAT").string());
  EXPECT_EQ(ErrorOf(ReadSfDoors).number, 53);
  EXPECT_EQ(ErrorLocation, LocSfDoors);
  // The kind is set although no file was found, because BeginReading comes before ReadBoardText.
  EXPECT_EQ(Session.DropFileKind, DropKind::SfDoors);
}

}  // namespace
