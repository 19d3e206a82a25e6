/*
 * Checks CALLINFO.BBS in both directions: the bytes are installed as a file, ReadCallInfo fills
 * the global Session, and WriteCallInfo rewrites the file, which is then compared with the board's
 * text. Expected files are built from a fixture with a few lines replaced, so an unintended change
 * to another line fails too. Because Session is shared, the loops reset it before each case. Tests
 * that check written times set the clock before reading and spend minutes before writing.
 */
#include <string>

#include "vantrel/dropfile/droptest.h"
#include "vantrel/dropfile/getsys.h"
#include "vantrel/platform/locations.h"

using namespace vantrel::detail;

namespace {

class CallInfoTest : public DropFileTest {
 protected:
  // Leaves the file in place after the read, so a later WriteCallInfo works on the same file that
  // Written looks at.
  void Read(const std::string& bytes) {
    Install("CALLINFO.BBS", bytes);
    ReadCallInfo();
  }
  std::string Written() { return ReadFile("CALLINFO.BBS"); }
};

TEST_F(CallInfoTest, RemoteCallerIsReadAndWrittenBackAfterTheVisit) {
  std::string board = Fixture("callinfo/CALLINFO.BBS");
  StartAt(10, 0);
  Read(board);

  const SessionRecord& s = Session;
  EXPECT_EQ(s.DropFileKind, DropKind::CallInfo);
  EXPECT_EQ(s.UserName, "JOHN SMITH");
  EXPECT_EQ(s.BaudText, "9600");
  EXPECT_FALSE(s.LocalMode);
  EXPECT_EQ(s.ComPort, 2);
  EXPECT_EQ(s.PortText, "COM2");
  EXPECT_EQ(s.UserCity, "DALLAS, TX");
  EXPECT_EQ(s.SecurityLevel, 30);
  EXPECT_EQ(s.MinutesLeft, 45);
  EXPECT_EQ(s.GraphicsMode, "COLOR");
  EXPECT_TRUE(s.ColorMode);
  EXPECT_EQ(s.UserRecord, 42);
  EXPECT_EQ(s.CallTimeText, "09:48");
  // 9 * 60 + 48 is 588 minutes after midnight.
  EXPECT_EQ(s.CallTimeMinutes, 9 * 60 + 48);
  EXPECT_EQ(s.LastCallDate, "12-19-94");
  EXPECT_EQ(s.LastCallDateText, "12/19/94");
  EXPECT_EQ(s.TimesOn, 57);
  EXPECT_EQ(s.ScreenLength, 24);
  EXPECT_EQ(s.Uploads, 3);
  EXPECT_EQ(s.Downloads, 17);
  EXPECT_EQ(s.DailyDownloadLimitK, 1024);
  EXPECT_EQ(s.DailyDownloadK, 100);
  EXPECT_EQ(s.LockedSpeedText, "19200");
  EXPECT_EQ(RecordLine(WriteCallInfo, 33), "V.42BIS/MNP5");
  EXPECT_TRUE(s.ErrorCorrecting);
  EXPECT_EQ(s.NodeNumber, 2);
  EXPECT_TRUE(s.LocalDisplay);

  Spend(12);
  WriteCallInfo();
  // Line 5: 45 - 12 minutes left; line 9: 09:48 to 10:12 since logon.
  EXPECT_EQ(Written(), WithLines(board, {{5, "33"}, {9, "24"}}));
}

TEST_F(CallInfoTest, LocalLogonIsReadAndWrittenBack) {
  std::string board = Fixture("callinfo/LOCAL.BBS");
  StartAt(10, 0);
  Read(board);
  EXPECT_EQ(Session.BaudText, "LOCAL");
  EXPECT_TRUE(Session.LocalMode);
  // The port is valid and stays set although the call is local; only a port outside 1 to 15 is
  // turned into 0.
  EXPECT_EQ(Session.ComPort, 1);
  EXPECT_FALSE(Session.ErrorCorrecting);

  Spend(5);
  WriteCallInfo();
  // 120 - 5 left; 07:30 to 10:05 since logon.
  EXPECT_EQ(Written(), WithLines(board, {{5, "115"}, {9, "155"}}));
}

TEST_F(CallInfoTest, SpeedCodesAndLocalMarkers) {
  struct Case {
    std::string code, localLine, port;
    std::string baud;
    int16_t localMode, comPort;
  };
  const Case cases[] = {
      {"0", "REMOTE", "COM1", "2400", 0, 1},
      {"1", "REMOTE", "COM1", "300", 0, 1},
      {"2", "REMOTE", "COM1", "1200", 0, 1},
      {"3", "REMOTE", "COM1", "9600", 0, 1},
      {"4", "REMOTE", "COM1", "19200", 0, 1},
      {"5", "REMOTE", "COM1", "LOCAL", 1, 1},
      // Line 28 or 29 make the call local after the code was translated.
      {"3", "local", "COM1", "LOCAL", 1, 1},
      {"3", "REMOTE", "COM0", "LOCAL", 1, 0},
      {"3", "REMOTE", "COM16", "LOCAL", 1, 0},
      {"3", "REMOTE", "COM15", "9600", 0, 15},
      {"3", "REMOTE", "COM", "LOCAL", 1, 0},
      // Anything else is a speed as it is.
      {"6", "REMOTE", "COM1", "6", 0, 1},
      {"14400", "REMOTE", "COM1", "14400", 0, 1},
  };
  std::string board = Fixture("callinfo/CALLINFO.BBS");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code + " " + c.localLine + " " + c.port);
    ResetSession();
    StartAt(10, 0);
    Read(WithLines(board, {{2, c.code}, {28, c.localLine}, {29, c.port}}));
    EXPECT_EQ(Session.BaudText, c.baud);
    EXPECT_EQ(Session.LocalMode, c.localMode != 0);
    EXPECT_EQ(Session.ComPort, c.comPort);
    Spend(0);
    WriteCallInfo();
    std::vector<std::string> lines = Split(Written());
    // ASSERT stops the test here, because the lookups below would run past the end of a shorter
    // list.
    ASSERT_EQ(lines.size(), 36u);
    // The door changed neither: both go back as the board wrote them.
    EXPECT_EQ(lines[1], c.code);
    EXPECT_EQ(lines[28], c.port);
  }
  // A speed the door did change goes back as its code.
  ResetSession();
  Read(board);
  Session.BaudText = "LOCAL";
  WriteCallInfo();
  EXPECT_EQ(Split(Written())[1], "5");
}

TEST_F(CallInfoTest, ThirtyLineFileIsWrittenBackWithThirtySixLines) {
  std::string board = Fixture("callinfo/SHORT.BBS");
  StartAt(10, 0);
  Read(board);
  EXPECT_EQ(Session.NodeNumber, 1);
  EXPECT_EQ(Session.LockedSpeedText, "");
  EXPECT_FALSE(Session.ErrorCorrecting);

  Spend(12);
  WriteCallInfo();
  EXPECT_EQ(Written(), WithLines(board, {{5, "33"},
                                         {9, "24"},
                                         {31, ""},
                                         {32, ""},
                                         {33, ""},
                                         {34, ""},
                                         {35, "1"},
                                         {36, ""}}));
}

// Only the read is checked, so no clock is set and nothing is written.
TEST_F(CallInfoTest, NewerLinesCountOnlyWhenPresent) {
  struct Case {
    std::string connect, node;
    bool errorCorrecting;
    int16_t nodeNumber;
  };
  const Case cases[] = {
      {"V.42BIS/MNP5", "2", true, 2},
      {"MNP4", "7", true, 7},
      {"V.32", "0", false, 1},   // node 0 or less is node 1
      {"mnp5", "-3", false, 1},  // "MNP" is matched exactly
      {"", "", false, 1},
  };
  std::string board = Fixture("callinfo/CALLINFO.BBS");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connect + " / " + c.node);
    // Reading sets ErrorCorrecting but does not clear it; without the reset, the true from "MNP4"
    // would carry over into the "V.32" case.
    ResetSession();
    Read(WithLines(board, {{33, c.connect}, {35, c.node}}));
    EXPECT_EQ(Session.ErrorCorrecting, c.errorCorrecting != 0);
    EXPECT_EQ(Session.NodeNumber, c.nodeNumber);
  }
}

TEST_F(CallInfoTest, LinesAreReadTrimmedAndGoBackAsTheBoardWroteThem) {
  std::string board = Fixture("callinfo/CALLINFO.BBS");
  StartAt(10, 0);
  Read(WithLines(board, {{1, "  JOHN SMITH  "},
                         {11, " 09:48 on node 2"},
                         {18, "02/14/94 extra"}}));
  EXPECT_EQ(Session.UserName, "JOHN SMITH");
  EXPECT_EQ(Session.CallTimeText, "09:48");
  EXPECT_EQ(Session.LogonText, "09:48 on node 2");
  EXPECT_EQ(Session.LastCallDate, "02-14-94");
  Spend(12);
  WriteCallInfo();
  std::vector<std::string> lines = Split(Written());
  EXPECT_EQ(lines[0], "  JOHN SMITH  ");
  EXPECT_EQ(lines[10], " 09:48 on node 2");
  EXPECT_EQ(lines[17], "02/14/94 extra");
}

// Errors 5 and 6 are an illegal value and an overflow: 40000 exceeds the 16-bit limit of 32767,
// and 99999999999 exceeds the 32-bit limit of 2147483647. "CO" fails outright, whereas a bare
// "COM" is merely a local call.
TEST_F(CallInfoTest, RefusedFiles) {
  struct Case {
    const char* what;
    std::map<int, std::string> lines;
    int16_t error;
  };
  const Case cases[] = {
      {"port line too short for a port number", {{29, "CO"}}, 5},
      {"minutes beyond an int", {{5, "40000"}}, 6},
      {"security level beyond a long", {{4, "99999999999"}}, 6},
  };
  std::string board = Fixture("callinfo/CALLINFO.BBS");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSession();
    RunTimeError e = ErrorOf([&] { Read(WithLines(board, c.lines)); });
    EXPECT_EQ(e.number, c.error);
    EXPECT_EQ(ErrorLocation, LocCallInfo);
  }
  // A file that stops before its port line has no port either.
  ResetSession();
  EXPECT_EQ(ErrorOf([&] { Read(CrLfLines({"JOHN SMITH", "3"})); }).number, 5);
}

TEST_F(CallInfoTest, MissingFileIsError53AtItsLocation) {
  // No file is installed first, so the path names one that does not exist in the test directory.
  Session.DropFilePath = Upper((dir / "CALLINFO.BBS").string());
  EXPECT_EQ(ErrorOf(ReadCallInfo).number, 53);
  EXPECT_EQ(ErrorLocation, LocCallInfo);
}

}  // namespace
