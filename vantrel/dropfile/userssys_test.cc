/*
 * Reads USERS.SYS together with the PCBOARD.SYS beside it and the board's user file, then checks
 * the session, the bytes written back and the refusals. Board lays out a complete, valid set of
 * files, and each test damages or changes one thing in it, either on disk before the reading or in
 * the session before the writing. Offsets are those of the fixed record, counted from 0. The
 * refusal tests also compare files afterwards, because a record that is refused must leave the
 * board's files as they were. Tests that loop reset the global session and lay the files out again
 * for each case.
 */
#include <cstdint>
#include <random>
#include <string>

#include "vantrel/dropfile/droptest.h"
#include "vantrel/dropfile/formats.h"
#include "vantrel/dropfile/getsys.h"
#include "vantrel/dropfile/userssys.h"
#include "vantrel/platform/locations.h"
#include "vantrel/terminal/screen.h"

using namespace vantrel::detail;

namespace {

// Puts the low 16 bits at the offset, low byte first: 256 gives 00 01, and -1 gives ff ff. The
// bytes come in by value, so the fixture itself never changes.
std::string WithInt(std::string bytes, size_t at, int v) {
  bytes[at] = static_cast<char>(v & 0xff);
  bytes[at + 1] = static_cast<char>(v >> 8 & 0xff);
  return bytes;
}
// Overwrites exactly as many bytes as the text has, so the record keeps its length. A text shorter
// than its field leaves the field's old end in place, which is why some cases add the padding
// themselves.
std::string WithText(std::string bytes, size_t at, const std::string& text) {
  return bytes.replace(at, text.size(), text);
}
// Reads the word as unsigned, so the day number 34698 compares as it is and not as a negative
// number. The casts keep a byte above 127 from spreading its sign into the high byte.
int Word(const std::string& bytes, size_t at) {
  int low = static_cast<uint8_t>(bytes[at]);
  int high = static_cast<uint8_t>(bytes[at + 1]);
  return low | high << 8;
}

class UsersSysTest : public DropFileTest {
 protected:
  // A PCBoard node directory with USERS.SYS: the PCBOARD.SYS beside it,
  // PCBOARD.DAT naming the user file, the user file.
  void Board(const std::string& usersSys) {
    PcboardUserFile();
    WriteFile("PCBOARD.SYS", pcboardSys);
    Install("USERS.SYS", usersSys);
  }

  const std::string v1500 = Fixture("userssys/USERS.SYS");
  const std::string v1400 = Fixture("userssys/USERS1400.SYS");
  const std::string pcboardSys = Fixture("userssys/PCBOARD.SYS");
  const std::string users = Fixture("pcboard/USERS");
};

TEST_F(UsersSysTest, Version1500IsReadAndWrittenBackAfterTheVisit) {
  StartAt(10, 0);
  Board(v1500);
  ReadUsersSys();

  const SessionRecord& s = Session;
  EXPECT_EQ(s.DropFileKind, DropKind::UsersSys);
  // USERS.SYS
  EXPECT_EQ(dropfile::Kept<UsersSysKept>().version, 1500);
  EXPECT_EQ(s.UserName, "JOHN SMITH");  // NUL-padded
  EXPECT_EQ(s.UserCity, "DALLAS, TX");
  EXPECT_EQ(s.UserPassword, "SECRET");
  // The phones are trimmed of blanks but keep their NUL bytes, unlike the name and city, so all 14
  // bytes are expected. The length is given because a plain literal would end at the first NUL.
  EXPECT_EQ(s.DataPhone, std::string("214-555-1313\0\0", 14));
  EXPECT_EQ(s.HomePhone, std::string("214-555-1212\0\0", 14));
  EXPECT_EQ(s.ExpertMode, "N");
  EXPECT_EQ(s.Protocol, "Z");
  EXPECT_EQ(s.SecurityLevel, 30);
  EXPECT_EQ(s.TimesOn, 57);
  EXPECT_EQ(s.ScreenLength, 24);
  EXPECT_EQ(s.Uploads, 3);
  EXPECT_EQ(s.Downloads, 17);
  // The length is needed here too: the text begins with a NUL.
  EXPECT_EQ(dropfile::Kept<UsersSysKept>().dailyBytes, std::string("\0\x10\0\0", 4));
  EXPECT_EQ(s.UserComment, "Nice guy");
  EXPECT_EQ(s.ElapsedTimeOn, 25);
  EXPECT_EQ(dropfile::Kept<UsersSysKept>().word226, 5);
  EXPECT_EQ(dropfile::Kept<UsersSysKept>().long228, 100000);
  EXPECT_EQ(dropfile::Kept<UsersSysKept>().long232, -7);
  EXPECT_EQ(dropfile::Kept<UsersSysKept>().byte236, 200);
  EXPECT_EQ(dropfile::Kept<UsersSysKept>().long250, 12);
  EXPECT_EQ(s.MessagesLeft, 3);
  EXPECT_EQ(s.UserAlias, "J.SMITH");
  // The PCBOARD.SYS beside it
  EXPECT_EQ(s.BaudText, "14400");
  EXPECT_EQ(s.LockedSpeedText, "38400");
  EXPECT_EQ(s.FirstName, "JOHN");
  EXPECT_EQ(s.ComPort, 2);
  EXPECT_EQ(s.NodeNumber, 2);
  EXPECT_EQ(s.MinutesLeft, 45);
  EXPECT_EQ(s.CallTimeText, "09:48");
  EXPECT_EQ(s.SysopFlagText, "X");
  EXPECT_EQ(s.LanguageExt, "");  // not taken for this kind
  // Only the dates from the user file
  EXPECT_EQ(s.LastCallDate, "12-19-94");
  EXPECT_EQ(s.LastScanDate, "941218");
  EXPECT_EQ(s.ExpirationDate, "991231");

  // At 10:12 PCBOARD.SYS must say 24 minutes used, counted from the logon at 09:48, and 33 left,
  // 45 less the 12 spent here.
  Spend(12);
  WriteUsersSys();
  std::string expected = v1500;
  // Apart from the mark at 39 and the time at 134 the record must not change. The minutes used
  // today stay 25, as no time was given or taken, and the expiration day stays because the date
  // did.
  expected[39] = 1;
  expected = WithText(expected, 134, "10:12 ");
  // The alias the door did not change keeps the board's NUL padding.
  EXPECT_EQ(ReadFile("USERS.SYS"), expected);
  // An alias that differs from the one in the record is written over the whole field, padded with
  // blanks where the board had NUL bytes.
  Session.UserAlias = "JS";
  WriteUsersSys();
  EXPECT_EQ(ReadFile("USERS.SYS").substr(259), "JS" + std::string(24, ' '));
  // Language extension (.SPA at 80) untouched.
  EXPECT_EQ(ReadFile("PCBOARD.SYS"),
            WithText(WithInt(WithInt(pcboardSys, 54, 24), 109, 33), 8, "X"));
  // The phones' NUL padding does not reach the user file.
  EXPECT_EQ(ReadFile("USERS"), users);
}

// A version below 1500 is never read past byte 258, and the record's length then tells both reader
// and writer to leave the alias alone.
TEST_F(UsersSysTest, Version1400IsARecordOf258BytesWithoutAlias) {
  StartAt(10, 0);
  Board(v1400);
  ReadUsersSys();
  EXPECT_EQ(dropfile::Kept<UsersSysKept>().version, 1400);
  EXPECT_EQ(dropfile::Kept<UsersSysKept>().bytes.size(), 258u);
  EXPECT_EQ(Session.UserAlias, "");

  Spend(12);
  WriteUsersSys();
  std::string expected = v1400;
  expected[39] = 1;
  EXPECT_EQ(ReadFile("USERS.SYS"), WithText(expected, 134, "10:12 "));
}

// The longs at 250 and 254 are the board's: 32 bits go back as they came
// (0x12345678 once came back as 0x5678, 123456 messages as -7616).
TEST_F(UsersSysTest, TheBoardsLongsGoBackWhole) {
  const std::string longs = Fixture("userssys/USERSLONG.SYS");
  Board(longs);
  ReadUsersSys();
  EXPECT_EQ(dropfile::Kept<UsersSysKept>().long250, 0x12345678);
  EXPECT_EQ(Session.MessagesLeft, 123456);
  WriteUsersSys();
  // Eight bytes cover both longs, 250 to 253 and 254 to 257.
  EXPECT_EQ(ReadFile("USERS.SYS").substr(250, 8), longs.substr(250, 8));
}

// For 941231 the year gives (1994 * 36525 - 69397500) / 100 = 34333, December adds 334 and the day
// 31, in all 34698. Month 13 adds no days for the month, so 941301 is 34333 + 1. Missing or
// unreadable parts count as 0. The user file already holds 991231, so that case leaves the board's
// own number in place.
TEST_F(UsersSysTest, ExpirationDayNumbers) {
  struct Case {
    std::string date;
    int day;  // low 16 bits
  };
  const Case cases[] = {
      {"941231", 34698}, {"", 0},           {"000101", 1}, {"501231", 18627},
      {"991231", 36524}, {"941301", 34334}, {"94", 34333}, {"ABCDEF", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    ResetSession();
    Board(v1500);
    ReadUsersSys();
    // The writer compares this date with the one in the user file's record, and only a difference
    // makes it work out a new day number.
    Session.ExpirationDate = c.date;
    WriteUsersSys();
    EXPECT_EQ(Word(ReadFile("USERS.SYS"), 222), c.day);
  }
}

TEST_F(UsersSysTest, ChangesTheDoorMadeGoIntoTheirFields) {
  struct Case {
    const char* what;
    void (*change)(SessionRecord&);
    size_t at;
    std::string bytes;
  };
  // The record holds 25 minutes used. Giving 10 makes TimeAdjust -10 and the word 15, or 0f 00;
  // taking 5 makes it 30, or 1e 00. A word keeps its low 16 bits, so 70000 becomes 4464, or 70 11,
  // while a byte field is held to 0 to 255, so 300 becomes ff and -1 becomes 0.
  const Case cases[] = {
      {"sysop gave 10 minutes", [](SessionRecord& s) { s.TimeAdjust = -10; },
       220, std::string("\x0f\x00", 2)},
      {"sysop took 5 minutes", [](SessionRecord& s) { s.TimeAdjust = 5; }, 220,
       std::string("\x1e\x00", 2)},
      {"security past 16 bits",
       [](SessionRecord& s) { s.SecurityLevel = 70000; }, 145, "\x70\x11"},
      {"page length above a byte",
       [](SessionRecord& s) { s.ScreenLength = 300; }, 149, "\xff"},
      {"byte 236 above a byte",
       [](SessionRecord&) { dropfile::Kept<UsersSysKept>().byte236 = 256; }, 236, "\xff"},
      {"byte 236 below zero", [](SessionRecord&) { dropfile::Kept<UsersSysKept>().byte236 = -1; },
       236, std::string(1, '\0')},
      {"long 250",
       [](SessionRecord&) { dropfile::Kept<UsersSysKept>().long250 = -2; }, 250,
       "\xfe\xff\xff\xff"},
      {"messages sign-extended", [](SessionRecord& s) { s.MessagesLeft = -1; },
       254, "\xff\xff\xff\xff"},
      {"no alias", [](SessionRecord& s) { s.UserAlias = ""; }, 259,
       std::string(26, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSession();
    Board(v1500);
    ReadUsersSys();
    // The change has to fall between reading and writing, since the reading fills both the session
    // and the kept fields anew.
    c.change(Session);
    WriteUsersSys();
    EXPECT_EQ(ReadFile("USERS.SYS").substr(c.at, c.bytes.size()), c.bytes);
  }
}

TEST_F(UsersSysTest, AliasFlagAndPadding) {
  struct Case {
    std::string flag, field;
    std::string alias;
  };
  // A "0" at 258 means no alias, whatever the field holds. The alias is only trimmed when a NUL is
  // met, so 19 NUL bytes vanish one by one into trimmed blanks, but 19 blanks stay part of the
  // alias.
  const Case cases[] = {
      {"1", "J.SMITH" + std::string(19, '\0'), "J.SMITH"},
      {"0", "J.SMITH" + std::string(19, '\0'), ""},
      // Blank padding is kept as it is: the field goes back unchanged.
      {"1", "J.SMITH" + std::string(19, ' '), "J.SMITH" + std::string(19, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag + c.alias);
    ResetSession();
    Board(WithText(WithText(v1500, 258, c.flag), 259, c.field));
    ReadUsersSys();
    EXPECT_EQ(Session.UserAlias, c.alias);
  }
}

TEST_F(UsersSysTest, ShortPcboardSysIsReportedAndNothingIsWritten) {
  Board(v1500);
  // Too short for the PCBOARD.SYS record, so the reader shows its message and ends the door before
  // it gets to the user file.
  WriteFile("PCBOARD.SYS", pcboardSys.substr(0, 127));
  EXPECT_TRUE(Ends(ReadUsersSys));
  bool shown = false;
  // The message may stand on any row, so the whole screen is searched.
  for (int row = 1; row <= 25; ++row)
    shown = shown ||
            Row(row).find("Error reading PCBOARD.SYS") != std::string::npos;
  EXPECT_TRUE(shown);
  EXPECT_EQ(ReadFile("USERS.SYS"), v1500);
  EXPECT_EQ(ReadFile("USERS"), users);
}

TEST_F(UsersSysTest, EmptyConnectSpeedEndsTheProgramSilently) {
  Board(v1500);
  // Five blanks replace the connect speed. The door ends here rather than failing with an error
  // number.
  WriteFile("PCBOARD.SYS", WithText(pcboardSys, 18, "     "));
  EXPECT_TRUE(Ends(ReadUsersSys));
  EXPECT_EQ(ReadFile("USERS.SYS"), v1500);
}

TEST_F(UsersSysTest, RefusedFiles) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    int16_t error, location;
  };
  // PCBOARD.SYS is read before the USERS.SYS record, and the location tells which of them failed.
  // In the last case the first 258 bytes read well, but their version asks for 285, and that
  // second reading fails.
  const Case cases[] = {
      {"no USERS.SYS", [this] { std::filesystem::remove(dir / "USERS.SYS"); },
       53, LocUsersSys},
      {"no PCBOARD.SYS beside it",
       [this] { std::filesystem::remove(dir / "PCBOARD.SYS"); }, 53,
       LocPcboardSys},
      {"USERS.SYS shorter than a record",
       [this] { WriteFile("USERS.SYS", v1400.substr(0, 200)); }, 62,
       LocUsersSys},
      {"version 1500 in a 258-byte file",
       [this] { WriteFile("USERS.SYS", v1500.substr(0, 258)); }, 62,
       LocUsersSys},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSession();
    Board(v1500);
    // Done after Board, so that the rest of the set is whole and only this fault can cause the
    // error.
    c.setUp();
    EXPECT_EQ(ErrorOf(ReadUsersSys).number, c.error);
    EXPECT_EQ(ErrorLocation, c.location);
  }
}

// A damaged USERS.SYS, or one that is not the caller's whose record the
// user file holds, is refused before anything is written: the user file, the
// PCBOARD.SYS and USERS.SYS stay as the board left them.
TEST_F(UsersSysTest, DamagedOrForeignRecordsAreRefusedAndNothingIsWritten) {
  // The standard fixes what mt19937 yields for a seed, so each seed gives the same record on every
  // run. The version is set to 0 so that the record is read at its short length and reaches the
  // checks.
  auto random = [this](unsigned seed) {
    std::mt19937 gen(seed);
    std::string r = v1500;
    for (size_t i = 2; i < r.size(); ++i) r[i] = static_cast<char>(gen() & 0xff);
    return WithInt(r, 0, 0);  // version 0, then random bytes
  };
  struct Case {
    const char* what;
    std::string usersSys;
  };
  // The numbers lie just outside their limits: 256 against 255, 1441 against 1440. The two name
  // cases pass the field checks, since NUL counts as padding, and are refused only when the name
  // is held against the caller's record in the user file.
  const Case cases[] = {
      {"version 0, random bytes (seed 1)", random(1)},
      {"version 0, random bytes (seed 2)", random(2)},
      {"version 0, random bytes (seed 3)", random(3)},
      {"another caller's name", WithText(v1500, 40, std::string("MARY JONES") +
                                                        std::string(16, '\0'))},
      {"no name at all", WithText(v1500, 40, std::string(26, '\0'))},
      {"security level above 255", WithInt(v1500, 145, 256)},
      {"security level below 0", WithInt(v1500, 145, -1)},
      {"times on below 0", WithInt(v1500, 147, -5)},
      {"uploads below 0", WithInt(v1500, 150, -1)},
      {"downloads below 0", WithInt(v1500, 152, -1)},
      {"minutes used today beyond a day", WithInt(v1500, 220, 1441)},
      {"control bytes in the city", WithText(v1500, 66, "DALLAS\x1b[2J")},
      {"control bytes in the comment", WithText(v1500, 158, "Nice\x07guy")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSession();
    Board(c.usersSys);
    RunTimeError e = ErrorOf(ReadUsersSys);
    EXPECT_EQ(e.number, 63);
    // Either USERS.SYS or the user file may be the one named, depending on which check refused the
    // record.
    EXPECT_NE(e.what.find("USERS"), std::string::npos) << e.what;
    EXPECT_EQ(ReadFile("USERS"), users);
    EXPECT_EQ(ReadFile("USERS.SYS"), c.usersSys);
    EXPECT_EQ(ReadFile("PCBOARD.SYS"), pcboardSys);
  }
}

// The user file changed under the door (records renumbered by a pack while
// the caller played): the record is no longer the caller's, so the writer
// refuses it and writes none of the three files.
TEST_F(UsersSysTest, WriterRefusesARecordThatIsNoLongerTheCallers) {
  Board(v1500);
  ReadUsersSys();
  // Moves the first 400-byte record behind the two after it, so the caller's old place now holds
  // someone else's.
  std::string packed = users.substr(400, 800) + users.substr(0, 400);
  WriteFile("USERS", packed);
  // Gives the writer a real change, which must not land in the other caller's record.
  Session.SecurityLevel = 31;
  RunTimeError e = ErrorOf(WriteUsersSys);
  EXPECT_EQ(e.number, 63);
  // The user file is updated before the other two are replaced, so a refusal there stops the
  // writer before it touches them.
  EXPECT_EQ(ErrorLocation, LocUserFile);
  EXPECT_NE(e.what.find("JOHN SMITH"), std::string::npos) << e.what;
  EXPECT_EQ(ReadFile("USERS"), packed);
  EXPECT_EQ(ReadFile("USERS.SYS"), v1500);
  EXPECT_EQ(ReadFile("PCBOARD.SYS"), pcboardSys);
}

}  // namespace
