#include <string>

#include "vantrel/dropfile/droptest.h"
#include "vantrel/dropfile/getsys.h"
#include "vantrel/platform/locations.h"

using namespace vantrel::detail;

namespace {

class TriBbsTest : public DropFileTest {
 protected:
  void Read(const std::string& bytes) {
    Install("TRIBBS.SYS", bytes);
    ReadTriBbs();
  }
  std::vector<std::string> Written() {
    WriteTriBbs();
    return Split(ReadFile("TRIBBS.SYS"));
  }
  // SysopLine also calls this before each of its cases, to put the configured names back.
  void SetUp() override {
    // The configuration file's sysop, until line 18 says otherwise.
    Session.SysopFirstName = "CONFIG";
    Session.SysopLastName = "SYSOP";
    Session.SysopFullName = "CONFIG SYSOP";
  }
  const std::string remote = Fixture("tribbs/TRIBBS.SYS");
};

TEST_F(TriBbsTest, RemoteCallerIsReadAndWrittenBackAfterTheVisit) {
  StartAt(10, 0);
  Read(remote);

  const SessionRecord& s = Session;
  EXPECT_EQ(s.DropFileKind, DropKind::TriBbs);
  EXPECT_EQ(s.UserRecord, 42);
  EXPECT_EQ(s.UserName, "JOHN SMITH");
  EXPECT_EQ(s.FirstName, "JOHN");
  EXPECT_EQ(s.UserPassword, "SECRET");
  EXPECT_EQ(s.SecurityLevel, 30);
  EXPECT_EQ(s.ExpertMode, "N");
  EXPECT_TRUE(s.AnsiMode);
  EXPECT_EQ(s.MinutesLeft, 45);
  EXPECT_EQ(s.HomePhone, "214-555-1212");
  EXPECT_EQ(s.UserCity, "DALLAS, TX");
  EXPECT_EQ(s.BirthDate, "01/02/60");
  EXPECT_EQ(s.NodeNumber, 2);
  EXPECT_EQ(s.ComPort, 1);
  EXPECT_EQ(s.BaudText, "14400");
  EXPECT_EQ(s.LockedSpeedText, "38400");
  EXPECT_EQ(RecordLine(WriteTriBbs, 15), "Y");
  EXPECT_TRUE(s.ErrorCorrecting);
  EXPECT_EQ(s.DropBbsName, "THE BOARD BBS");
  EXPECT_EQ(s.SysopFullName, "ANN SYSOP");
  EXPECT_EQ(s.SysopFirstName, "ANN");
  EXPECT_EQ(s.SysopLastName, "SYSOP");
  // The clock at the reading, since the file names no logon time.
  EXPECT_EQ(s.CallTimeText, "10:00");
  EXPECT_EQ(s.TimesOn, 1);
  EXPECT_EQ(s.LastCallDate, "01-01-80");

  Spend(12);
  WriteTriBbs();
  EXPECT_EQ(ReadFile("TRIBBS.SYS"), WithLines(remote, {{7, "33"}}));
}

TEST_F(TriBbsTest, LocalLogonKeepsItsBlanksAndItsZeroSpeeds) {
  std::string board = Fixture("tribbs/LOCAL.SYS");
  StartAt(10, 0);
  Read(board);
  EXPECT_EQ(Session.UserName, "ANN SYSOP  ");
  EXPECT_EQ(Session.FirstName, "ANN");
  EXPECT_EQ(Session.UserPassword, "  SECRET ");
  EXPECT_EQ(Session.BaudText, "LOCAL");
  EXPECT_EQ(Session.LockedSpeedText, "LOCAL");
  EXPECT_TRUE(Session.LocalMode);
  EXPECT_EQ(Session.ComPort, 0);

  Spend(30);
  WriteTriBbs();
  EXPECT_EQ(ReadFile("TRIBBS.SYS"), WithLines(board, {{7, "90"}}));
}

TEST_F(TriBbsTest, SpeedLines) {
  struct Case {
    std::string connect, locked;
    std::string baud, lockedSpeed;
  };
  const Case cases[] = {
      {"0", "0", "LOCAL", "LOCAL"},
      {"0", "38400", "LOCAL", "38400"},
      {"14400", "0", "14400", "14400"},
      {"14400", "38400", "14400", "38400"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connect + "/" + c.locked);
    // The line rules set LocalMode but never clear it, so without this a local case would leak
    // into the remote ones.
    ResetSession();
    Read(WithLines(remote, {{13, c.connect}, {14, c.locked}}));
    EXPECT_EQ(Session.BaudText, c.baud);
    EXPECT_EQ(Session.LockedSpeedText, c.lockedSpeed);
    std::vector<std::string> lines = Written();
    // Unchanged by the door: back as the board wrote them.
    EXPECT_EQ(lines[12], c.connect);
    EXPECT_EQ(lines[13], c.locked);
  }
}

TEST_F(TriBbsTest, YesNoLinesAreTrimmedAndExact) {
  struct Case {
    std::string text;
    bool flag;
  };
  // Only a capital Y counts as yes once blanks are trimmed; a small y and an empty line are no.
  const Case cases[] = {
      {"Y", true}, {" Y ", true}, {"y", false}, {"N", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.text + "'");
    ResetSession();
    Read(WithLines(remote, {{6, c.text}, {16, c.text}}));
    EXPECT_EQ(Session.AnsiMode, c.flag);
    EXPECT_EQ(Session.ErrorCorrecting, c.flag);
    std::vector<std::string> lines = Written();
    EXPECT_EQ(lines[5], c.text);  // unchanged: as the board wrote it
    EXPECT_EQ(lines[15], c.text);
    // What terminal detection finds is written as Y or N.
    Session.AnsiMode = !c.flag;
    // Once the flag changes, the board's text no longer fits it: " Y " becomes "N", and "y", which
    // was read as no, becomes "Y".
    EXPECT_EQ(Written()[5], c.flag ? "N" : "Y");
  }
}

TEST_F(TriBbsTest, SysopLine) {
  struct Case {
    std::string line;
    std::string full, first, last;
  };
  // The line is trimmed before it is split, and the split drops just one blank, so the second case
  // keeps a blank before "VAN".
  const Case cases[] = {
      {"ANN SYSOP", "ANN SYSOP", "ANN", "SYSOP"},
      {"  ANN  VAN SYSOP ", "ANN  VAN SYSOP", "ANN", " VAN SYSOP"},
      {"ANN", "ANN", "CONFIG", "SYSOP"},  // one word: the names stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The one-word case would otherwise find the names left by the case before it.
    SetUp();
    Read(WithLines(remote, {{18, c.line}}));
    EXPECT_EQ(Session.SysopFullName, c.full);
    EXPECT_EQ(Session.SysopFirstName, c.first);
    EXPECT_EQ(Session.SysopLastName, c.last);
  }
}

TEST_F(TriBbsTest, ShortFileKeepsTheConfiguredSysopAndIsWrittenInFull) {
  std::string board = Fixture("tribbs/SHORT.SYS");
  StartAt(10, 0);
  Read(board);
  EXPECT_EQ(Session.SysopFullName, "CONFIG SYSOP");
  EXPECT_EQ(Session.DropBbsName, "");

  Spend(12);
  WriteTriBbs();
  EXPECT_EQ(ReadFile("TRIBBS.SYS"),
            WithLines(board, {{7, "33"}, {17, ""}, {18, "CONFIG SYSOP"}}));
}

TEST_F(TriBbsTest, RefusedFiles) {
  EXPECT_EQ(ErrorOf([&] {
              // 99999 does not fit a 16-bit number, so the whole reading is refused.
              Read(WithLines(remote, {{7, "99999"}}));
            }).number,
            6);
  EXPECT_EQ(ErrorLocation, LocTriBbs);

  ResetSession();
  // Nothing is put at this path, so the reader meets a missing file.
  Session.DropFilePath = Upper((dir / "NODE2" / "TRIBBS.SYS").string());
  EXPECT_EQ(ErrorOf(ReadTriBbs).number, 53);
  EXPECT_EQ(ErrorLocation, LocTriBbs);
}

}  // namespace
