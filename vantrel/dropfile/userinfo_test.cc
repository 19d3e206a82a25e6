/*
 * Starts the door on a USERINFO.DAT with a DOOR.SYS beside it, checks which file each session
 * value came from, and leaves the door to see what is written back. Board lays out the files and
 * runs start-up; LeaveAfter lets time pass and ends the door, which writes USERINFO.DAT. The last
 * two tests call ReadUserInfo directly, without DOOR.SYS.
 */
#include <string>

#include "vantrel/dropfile/droptest.h"
#include "vantrel/dropfile/getsys.h"
#include "vantrel/platform/locations.h"

using namespace vantrel::detail;

namespace {

// USERINFO.DAT always comes with a DOOR.SYS beside it; start-up reads the
// DOOR.SYS first, so these tests start the door as a board would.
class UserInfoTest : public DropFileTest {
 protected:
  void Board(const std::string& userInfo) {
    WriteFile("DOOR.SYS", doorSys);
    WriteFile("USERINFO.DAT", userInfo);
    // The first line names the drop file, and start-up finds its way to USERINFO.DAT from there.
    WriteFile("DOOR.CFG", CrLfLines({(dir / "USERINFO.DAT").string(),
                                     "The Board", "Ann", "Sysop"}));
    host.commandTail = "DOOR.CFG";
    // Set before the start, because the minutes in the door count from that moment.
    host.SetTime(10, 0);
    DoorStart();
  }
  void LeaveAfter(int minutes) {
    Spend(minutes);
    // Leaving is what writes the file, so the tests compare files only after this call.
    EXPECT_TRUE(Ends([] { ExitDoor(Farewell::None); }));
  }

  const std::string doorSys = Fixture("userinfo/DOOR.SYS");
};

TEST_F(UserInfoTest, ReplacesWhatDoorSysGaveAndLeavesDoorSysOnDisk) {
  std::string info = Fixture("userinfo/USERINFO.DAT");
  Board(info);

  const SessionRecord& s = Session;
  EXPECT_EQ(s.DropFileKind, DropKind::UserInfo);
  EXPECT_EQ(s.DropFilePath, Upper((dir / "USERINFO.DAT").string()));
  // From USERINFO.DAT, over DOOR.SYS's values.
  EXPECT_EQ(s.UserName, "JOHN SMITH");
  EXPECT_EQ(s.BaudText, "14400");
  EXPECT_EQ(RecordLine(WriteUserInfo, 3), "8");
  EXPECT_TRUE(s.ErrorCorrecting);
  EXPECT_EQ(s.CallTimeText, "09:50");
  EXPECT_EQ(s.CallTimeMinutes, 9 * 60 + 50);
  // These 40 minutes run from the door's start at 10:00, not from the logon at 09:50, so 12
  // minutes later 28 are left.
  EXPECT_EQ(s.MinutesLeft, 40);
  EXPECT_EQ(RecordLine(WriteUserInfo, 9), "ANSI");
  EXPECT_EQ(RecordLine(WriteUserInfo, 10), "5");
  EXPECT_EQ(RecordLine(WriteUserInfo, 12), "C:\\WC\\MSG\\");
  EXPECT_EQ(s.UserAlias, "J.SMITH");
  EXPECT_EQ(RecordLine(WriteUserInfo, 17), "1024");
  EXPECT_EQ(RecordLine(WriteUserInfo, 18), "2048");
  EXPECT_EQ(s.LastScanDate, "12/17/94");
  // From DOOR.SYS alone.
  EXPECT_EQ(s.ComPort, 1);
  EXPECT_EQ(s.SecurityLevel, 30);
  EXPECT_EQ(s.UserCity, "DALLAS, TX");
  EXPECT_FALSE(s.LocalMode);

  LeaveAfter(12);
  EXPECT_EQ(ReadFile("USERINFO.DAT"), WithLines(info, {{8, "28"}}));
  EXPECT_EQ(ReadFile("DOOR.SYS"), doorSys);
}

TEST_F(UserInfoTest, LocalSpeedMakesTheSessionLocalWhateverDoorSysSays) {
  std::string info = Fixture("userinfo/LOCAL.DAT");
  Board(info);
  EXPECT_EQ(Session.BaudText, "LOCAL");
  EXPECT_TRUE(Session.LocalMode);
  // USERINFO.DAT has no line for the port, so DOOR.SYS's port stays, but a local session must not
  // open it.
  EXPECT_EQ(Session.ComPort, 1);
  EXPECT_EQ(host.linkOpens, 0);

  LeaveAfter(5);
  EXPECT_EQ(ReadFile("USERINFO.DAT"), WithLines(info, {{8, "35"}}));
  EXPECT_EQ(ReadFile("DOOR.SYS"), doorSys);
}

TEST_F(UserInfoTest, ShortFileKeepsDoorSysValuesForTheLinesItLacks) {
  Board(Fixture("userinfo/SHORT.DAT"));
  EXPECT_EQ(Session.MinutesLeft, 40);           // line 8 is there
  EXPECT_EQ(Session.UserAlias, "JOHNNY");       // DOOR.SYS line 36
  EXPECT_EQ(Session.LastScanDate, "12/18/94");  // DOOR.SYS line 43

  LeaveAfter(12);
  std::vector<std::string> lines = Split(ReadFile("USERINFO.DAT"));
  // The file is written in full even though it was read short; the lines it lacked now carry
  // DOOR.SYS's values.
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[7], "28");
  EXPECT_EQ(lines[14], "JOHNNY");
  EXPECT_EQ(lines[18], "12/18/94");
}

TEST_F(UserInfoTest, FlagAndTrimmedLines) {
  std::string info = Fixture("userinfo/USERINFO.DAT");
  struct Case {
    std::string errorLine;
    int16_t errorCorrecting;
  };
  // Only "Y" is yes; a small y or an empty line reads as no and still goes back as it was.
  const Case cases[] = {{"Y", 1}, {"N", 0}, {"y", 0}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errorLine);
    ResetSession();
    Install("USERINFO.DAT",
            WithLines(info, {{5, c.errorLine}, {19, "  12/17/94  "}}));
    ReadUserInfo();
    EXPECT_EQ(Session.ErrorCorrecting, c.errorCorrecting != 0);
    EXPECT_EQ(Session.LastScanDate, "12/17/94");
    WriteUserInfo();
    // Read trimmed, but unchanged: back as the board wrote them.
    std::vector<std::string> lines = Split(ReadFile("USERINFO.DAT"));
    EXPECT_EQ(lines[4], c.errorLine);
    EXPECT_EQ(lines[18], "  12/17/94  ");
  }
}

// Read without start-up, so the error comes from ReadUserInfo itself and carries its location.
TEST_F(UserInfoTest, MissingFileIsError53AtItsLocation) {
  Session.DropFilePath = Upper((dir / "USERINFO.DAT").string());
  EXPECT_EQ(ErrorOf(ReadUserInfo).number, 53);
  EXPECT_EQ(ErrorLocation, LocUserInfo);
}

}  // namespace
