/*
 * Runs ReadPcboardSys and WritePcboardSys against board files built from fixtures in the test's
 * own directory. The usual path is that Board puts the files down, the reader fills the global
 * Session, the test spends time or changes a field, the writer runs, and the files are compared
 * with the fixture bytes. Session outlives a case, so the table loops reset it each round. Direct
 * edits to the files come after Board, which would otherwise write over them.
 */
#include <cstdint>
#include <string>
#include <utility>

#include "vantrel/dropfile/droptest.h"
#include "vantrel/dropfile/getsys.h"
#include "vantrel/platform/locations.h"

using namespace vantrel::detail;

namespace {

// bytes with a little-endian int or a text put at an offset.
std::string WithInt(std::string bytes, size_t at, int v) {
  // Low byte first, 16 bits in all, and the length stays the same: 180 becomes B4 00. Both at and
  // at + 1 must lie inside the string.
  bytes[at] = static_cast<char>(v & 0xff);
  bytes[at + 1] = static_cast<char>(v >> 8 & 0xff);
  return bytes;
}
std::string WithText(std::string bytes, size_t at, const std::string& text) {
  // Replaces as many bytes as text holds, so later offsets stay put as long as text ends within
  // the record.
  return bytes.replace(at, text.size(), text);
}

class PcboardTest : public DropFileTest {
 protected:
  // A board's node directory: PCBOARD.SYS, PCBOARD.DAT naming the user file,
  // and the user file itself.
  void Board(const std::string& sys, std::map<int, std::string> datLines = {}) {
    PcboardUserFile(std::move(datLines));
    Install("PCBOARD.SYS", sys);
  }
  // The caller's record (record 3) of a user file.
  static std::string Record3(const std::string& file) {
    // Records are numbered from 1 and take 400 bytes each, so record 3 starts at (3 - 1) * 400 =
    // 800.
    return file.substr(800, 400);
  }

  const std::string remote = Fixture("pcboard/PCBOARD.SYS");
  const std::string dat = Fixture("pcboard/PCBOARD.DAT");
  const std::string users = Fixture("pcboard/USERS");
};

TEST_F(PcboardTest, RemoteCallerIsReadAndWrittenBackAfterTheVisit) {
  StartAt(10, 0);
  Board(remote);
  ReadPcboardSys();

  const SessionRecord& s = Session;
  EXPECT_EQ(s.DropFileKind, DropKind::PcboardSys);
  // PCBOARD.SYS
  EXPECT_TRUE(s.LocalDisplay);
  EXPECT_FALSE(s.PrinterOn);
  EXPECT_TRUE(s.PageBell);
  EXPECT_FALSE(s.CallerAlarm);
  EXPECT_EQ(s.SysopFlagText, "X");  // blank, and PCBOARD.DAT line 78 is -1
  EXPECT_TRUE(s.ErrorCorrecting);
  EXPECT_EQ(s.GraphicsMode, "Y");
  EXPECT_TRUE(s.ColorMode);
  EXPECT_EQ(s.NodeChatStatus, "A");
  EXPECT_EQ(s.LockedSpeedText, "38400");
  EXPECT_EQ(s.BaudText, "14400");
  EXPECT_EQ(s.UserRecord, 3);
  EXPECT_EQ(s.FirstName, "JOHN");
  EXPECT_EQ(s.UserPassword, "SECRET");
  EXPECT_EQ(s.CallTimeMinutes, 9 * 60 + 48);
  EXPECT_EQ(s.CallTimeText, "09:48");
  EXPECT_EQ(s.TimeAllowed, 60);
  EXPECT_EQ(s.DownloadBytesAllowed, 2048 * 1024);
  // One raw byte, zero here; comparing with "" would expect an empty string instead.
  EXPECT_EQ(s.ConferenceText, std::string(1, '\0'));
  EXPECT_EQ(s.LanguageExt, "    ");
  EXPECT_EQ(s.UserName, "JOHN SMITH");
  EXPECT_EQ(s.MinutesLeft, 45);
  EXPECT_EQ(s.NodeNumber, 2);
  EXPECT_EQ(s.ComPort, 2);
  // PCBOARD.DAT and the caller's record in the user file
  EXPECT_EQ(s.UsersFilePath, (dir / "USERS").string());
  EXPECT_EQ(s.UserCity, "DALLAS, TX");
  EXPECT_EQ(s.DataPhone, "214-555-1313");
  EXPECT_EQ(s.HomePhone, "214-555-1212");
  EXPECT_EQ(s.LastCallDate, "12-19-94");
  EXPECT_EQ(s.ExpertMode, "N");
  EXPECT_EQ(s.Protocol, "Z");
  EXPECT_EQ(s.LastScanDate, "941218");
  EXPECT_EQ(s.SecurityLevel, 30);
  EXPECT_EQ(s.TimesOn, 57);
  EXPECT_EQ(s.ScreenLength, 24);
  EXPECT_EQ(s.Uploads, 3);
  EXPECT_EQ(s.Downloads, 17);
  // The comment keeps its padding, 8 characters and 22 blanks to fill 30, while UserName comes
  // without trailing blanks.
  EXPECT_EQ(s.UserComment, "Nice guy" + std::string(22, ' '));
  EXPECT_EQ(s.ElapsedTimeOn, 25);
  EXPECT_EQ(s.ExpirationDate, "991231");

  // The clock moves from 10:00 to 10:12: 24 minutes used since the logon, but only 12 off the time
  // left.
  Spend(12);
  WritePcboardSys();
  // Minutes used since 09:48 at 54, 45 - 12 left at 109, the sysop flag that
  // PCBOARD.DAT gave at 8; every other byte as the board wrote it.
  EXPECT_EQ(ReadFile("PCBOARD.SYS"),
            WithText(WithInt(WithInt(remote, 54, 24), 109, 33), 8, "X"));
  EXPECT_EQ(ReadFile("USERS"), users);
}

TEST_F(PcboardTest, LocalLogonIsReadAndWrittenBack) {
  std::string local = Fixture("pcboard/LOCAL.SYS");
  StartAt(10, 0);
  Board(local, {{78, "0"}});
  ReadPcboardSys();
  EXPECT_EQ(Session.BaudText, "LOCAL");
  EXPECT_EQ(Session.ComPort, 0);
  EXPECT_EQ(Session.UserRecord, 1);
  EXPECT_EQ(Session.UserName, "ANN SYSOP");
  EXPECT_EQ(Session.SysopFlagText, "");

  Spend(30);
  WritePcboardSys();
  // 180 minutes used at 10:30 puts the logon at 07:30, and 90 left after 30 spent means 120 at the
  // start.
  EXPECT_EQ(ReadFile("PCBOARD.SYS"), WithInt(WithInt(local, 54, 180), 109, 90));
  EXPECT_EQ(ReadFile("USERS"), users);
}

TEST_F(PcboardTest, SysopFlagFromPcboardDat) {
  struct Case {
    char flag;
    std::string line78;
    std::string text;
  };
  const Case cases[] = {{' ', "-1", "X"}, {' ', "  -1  ", "X"},
                        {' ', "0", ""},   {' ', "", ""},
                        {'S', "-1", "S"}, {'S', "0", "S"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.flag) + "/" + c.line78);
    ResetSession();
    Board(WithText(remote, 8, std::string(1, c.flag)), {{78, c.line78}});
    ReadPcboardSys();
    EXPECT_EQ(Session.SysopFlagText, c.text);
    WritePcboardSys();
    // An empty flag goes back as a blank to keep the byte filled; an X taken from PCBOARD.DAT is
    // written out even though the board left a blank.
    EXPECT_EQ(ReadFile("PCBOARD.SYS")[8], c.text.empty() ? ' ' : c.text[0]);
  }
}

TEST_F(PcboardTest, ChangesTheDoorMadeReachBothRecords) {
  struct Case {
    const char* what;
    void (*change)(SessionRecord&);
    size_t at;  // offset in the user record, or in PCBOARD.SYS
    bool inUserFile;
    std::string bytes;  // what must be there afterwards
  };
  // One-byte fields stop at their limits (300 gives FF, -3 gives 00), while the 16-bit upload
  // count keeps its low bits: 70000 is 11170 in hex, so 1170 is stored as 70 11. The language is
  // trimmed and padded again to four characters, and 5000 bytes allowed become 4 whole kilobytes.
  const Case cases[] = {
      {"security raised", [](SessionRecord& s) { s.SecurityLevel = 31; }, 107,
       true, "\x1f"},
      {"security above a byte", [](SessionRecord& s) { s.SecurityLevel = 300; },
       107, true, "\xff"},
      {"security below zero", [](SessionRecord& s) { s.SecurityLevel = -3; },
       107, true, std::string(1, '\0')},
      {"page length above a byte",
       [](SessionRecord& s) { s.ScreenLength = 256; }, 110, true, "\xff"},
      {"uploads past 16 bits", [](SessionRecord& s) { s.Uploads = 70000; }, 111,
       true, "\x70\x11"},
      {"local display off", [](SessionRecord& s) { s.LocalDisplay = false; }, 0,
       false, " 0"},
      {"printer on", [](SessionRecord& s) { s.PrinterOn = true; }, 2, false,
       "-1"},
      {"colour off", [](SessionRecord& s) { s.GraphicsMode = "N"; }, 11, false,
       "N"},
      {"language trimmed", [](SessionRecord& s) { s.LanguageExt = " SP "; }, 80,
       false, "SP  "},
      {"downloads allowed",
       [](SessionRecord& s) { s.DownloadBytesAllowed = 5000; }, 63, false,
       std::string("\x04\x00", 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSession();
    Board(remote);
    ReadPcboardSys();
    c.change(Session);
    WritePcboardSys();
    std::string got =
        c.inUserFile ? Record3(ReadFile("USERS")) : ReadFile("PCBOARD.SYS");
    EXPECT_EQ(got.substr(c.at, c.bytes.size()), c.bytes);
  }
}

TEST_F(PcboardTest, UserFileRecordIsUpdatedInPlaceOverOtherNodesChanges) {
  Board(remote);
  ReadPcboardSys();
  // While the caller is in the door, another node writes the user file: a
  // byte of record 1, and a byte of this caller's record that the door does
  // not own.
  std::string changed = users;
  changed[10] = '#';
  changed[800 + 300] = '#';
  WriteFile("USERS", changed);

  Session.SecurityLevel = 31;
  WritePcboardSys();
  // Both marks survive only if the writer puts its fields into the file as it now stands; writing
  // back the whole record kept at read time would restore the old byte at 300.
  std::string after = ReadFile("USERS");
  // Stops the test here if the size differs, since the indexing below relies on it.
  ASSERT_EQ(after.size(), users.size());
  EXPECT_EQ(after[10], '#');
  EXPECT_EQ(after[800 + 300], '#');
  EXPECT_EQ(after[800 + 107], '\x1f');
  EXPECT_EQ(after.substr(400, 400), users.substr(400, 400));
}

TEST_F(PcboardTest, LastCallDates) {
  struct Case {
    std::string field;  // six bytes at offset 87 of the user record
    std::string date;
  };
  // The field is yymmdd, trimmed before it is cut into pairs: " 9412 " becomes 9412, so year 94,
  // month 12 and no day give 12--94.
  const Case cases[] = {
      {"941219", "12-19-94"}, {"      ", "--"}, {" 9412 ", "12--94"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    ResetSession();
    std::string file = WithText(users, 800 + 87, c.field);
    Board(remote);
    WriteFile("USERS", file);
    ReadPcboardSys();
    EXPECT_EQ(Session.LastCallDate, c.date);
    WritePcboardSys();
    EXPECT_EQ(ReadFile("USERS"), file);  // the door never changes the date
  }
}

TEST_F(PcboardTest, EmptyConnectSpeedEndsTheProgramWithoutWritingAnything) {
  std::string sys = WithText(remote, 18, "     ");
  Board(sys);
  EXPECT_TRUE(Ends(ReadPcboardSys));
  EXPECT_EQ(ReadFile("PCBOARD.SYS"), sys);
  EXPECT_EQ(ReadFile("USERS"), users);
}

TEST_F(PcboardTest, PcbdatNamesTheBoardConfiguration) {
  Board(remote);
  WriteFile("CONFIG/PCBOARD.DAT",
            WithLines(dat, {{29, (dir / "USERS").string()}, {78, "0"}}));
  std::filesystem::remove(dir / "PCBOARD.DAT");
  host.SetEnv("PCBDAT", (dir / "CONFIG" / "PCBOARD.DAT").string());
  ReadPcboardSys();
  EXPECT_EQ(Session.SysopFlagText, "");
  EXPECT_EQ(Session.UserCity, "DALLAS, TX");
}

TEST_F(PcboardTest, RefusedFiles) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    int16_t error, location;
  };
  // 53 goes with a missing file, 62 with one that ends too soon (record 9 lies past the end of
  // USERS), and 63 with a record number or caller name that is refused.
  const Case cases[] = {
      {"no PCBOARD.SYS",
       [this] { std::filesystem::remove(dir / "PCBOARD.SYS"); }, 53,
       LocPcboardSys},
      {"short PCBOARD.SYS",
       [this] { WriteFile("PCBOARD.SYS", remote.substr(0, 100)); }, 62,
       LocPcboardSys},
      {"no PCBOARD.DAT",
       [this] { std::filesystem::remove(dir / "PCBOARD.DAT"); }, 53,
       LocPcboardDat},
      {"PCBOARD.DAT of 118 lines",
       [this] {
         std::vector<std::string> lines = Split(dat);
         lines.resize(118);
         lines[28] = (dir / "USERS").string();
         WriteFile("PCBOARD.DAT", CrLfLines(lines));
       },
       62, LocPcboardDat},
      {"no user file", [this] { std::filesystem::remove(dir / "USERS"); }, 53,
       LocUserFile},
      {"record past the user file",
       [this] { WriteFile("PCBOARD.SYS", WithInt(remote, 23, 9)); }, 62,
       LocUserFile},
      {"record 0", [this] { WriteFile("PCBOARD.SYS", WithInt(remote, 23, 0)); },
       63, LocUserFile},
      // Record 2 is MARY JONES's: the caller's changes must not reach it.
      {"another caller's record",
       [this] { WriteFile("PCBOARD.SYS", WithInt(remote, 23, 2)); }, 63,
       LocUserFile},
      {"a caller without a name",
       [this] { WriteFile("PCBOARD.SYS", WithText(remote, 84, std::string(25, ' '))); },
       63, LocUserFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Also clears ErrorLocation, so a location left by the previous case can't satisfy the check.
    ResetSession();
    Board(remote);
    c.setUp();
    EXPECT_EQ(ErrorOf(ReadPcboardSys).number, c.error);
    EXPECT_EQ(ErrorLocation, c.location);
  }
}

}  // namespace
