#include "vokrina/bltsubs.h"

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/door_support.h"
#include "tests/lock_holder.h"

using namespace door_support;

namespace {

using List = std::vector<std::pair<int32_t, std::string>>;

const std::string kEsc = "\x1b";

// The ten places: the given ones first, the rest "0,NO NAME".
List Places(List given) {
  while (given.size() < 10) given.push_back({0, "NO NAME"});
  return given;
}

class TopTenTest : public DoorTest {
 protected:
  // A visit by the caller the board's DOOR.SYS names: the name the game
  // enters in the list. DOOR.SYS carries any byte but CR and LF in its name
  // line, so a 1 MB name or one with control characters reaches the game
  // as a board would hand it over.
  void Visit(const std::string& name = "SysOp") {
    RemoteCaller caller;
    caller.name = name;
    WriteRemoteDropFile(caller);
    vantrel::Start({.title = "VOKRINA", .name = "VOKRINA", .detectTerminal = false});
  }
  // A score file as a sysop or an older game left it.
  void WriteScores(const List& list,
                   const std::string& bulletin = "VOKRINA.BLT") {
    std::vector<std::string> lines = {bulletin};
    for (auto& [score, name] : Places(list))
      lines.push_back(std::to_string(score) + "," + name);
    WriteFile("VOKRINA.BUL", CrLfLines(lines));
  }
  List Load() {
    std::string scoreFile, bulletin;
    ScoreEntry entries[10];
    LoadScores(scoreFile, bulletin, entries);
    List list;
    for (auto& e : entries) list.push_back({e.score, e.name});
    return list;
  }
  void StartLocal() {
    host.commandTail = "LOCAL";
    vantrel::Start({.title = "VOKRINA", .name = "VOKRINA"});
  }
  std::string Row(int row) { return host.ScreenRow(row); }
  bool ScreenShows(const std::string& text) {
    for (int row = 1; row <= 25; ++row)
      if (Row(row).find(text) != std::string::npos) return true;
    return false;
  }
  // The failure reported by a visit that ended on a run-time error.
  std::string Failure() {
    return host.failures.empty() ? "" : host.failures.back();
  }
};

TEST_F(TopTenTest, ScoreEntersAtItsPlace) {
  // Ten places, the last three tied at 20.
  const List full = {{90, "P1"}, {80, "P2"}, {70, "P3"}, {60, "P4"},
                     {50, "P5"}, {40, "P6"}, {30, "P7"}, {20, "P8"},
                     {20, "P9"}, {20, "P10"}};
  struct Case {
    const char* what;
    List before;
    std::string user;
    int32_t score;
    List after;
  } cases[] = {
      {"a score of 0 never enters a fresh list", {}, "SysOp", 0, Places({})},
      {"a first real score takes place 1",
       {},
       "JOHN SMITH",
       30,
       Places({{30, "John Smith"}})},
      {"an older better score stands",
       {{300, "Top"}, {200, "Two"}, {120, "Ann Lee"}},
       "ANN LEE",
       90,
       Places({{300, "Top"}, {200, "Two"}, {120, "Ann Lee"}})},
      {"moving up vacates the old place",
       {{250, "P1"},
        {150, "P2"},
        {100, "P3"},
        {60, "P4"},
        {40, "Mover"},
        {30, "P6"},
        {20, "P7"},
        {10, "P8"},
        {5, "P9"},
        {1, "P10"}},
       "mover",
       200,
       {{250, "P1"},
        {200, "Mover"},
        {150, "P2"},
        {100, "P3"},
        {60, "P4"},
        {30, "P6"},
        {20, "P7"},
        {10, "P8"},
        {5, "P9"},
        {1, "P10"}}},
      {"a tie goes below; place 10 drops out",
       {{90, "P1"},
        {80, "P2"},
        {70, "P3"},
        {60, "P4"},
        {50, "P5"},
        {40, "P6"},
        {30, "P7"},
        {20, "P8"},
        {10, "P9"},
        {5, "P10"}},
       "NEW CALLER",
       70,
       {{90, "P1"},
        {80, "P2"},
        {70, "P3"},
        {70, "New Caller"},
        {60, "P4"},
        {50, "P5"},
        {40, "P6"},
        {30, "P7"},
        {20, "P8"},
        {10, "P9"}}},
      {"below every place: no entry", full, "Late", 20, full},
      {"a better score keeps the caller's own place",
       {{300, "P1"}, {100, "Me"}, {50, "P3"}},
       "ME",
       150,
       Places({{300, "P1"}, {150, "Me"}, {50, "P3"}})},
      {"roman numerals stay capitals",
       {},
       "JOHN SMITH III",
       10,
       Places({{10, "John Smith III"}})},
      {"control characters are left out of the name",
       {},
       "ANN\a LEE\x1b\x7f",
       10,
       Places({{10, "Ann Lee"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteScores(c.before);
    Visit(c.user);
    RecordScore(c.score);
    EXPECT_EQ(Load(), c.after);
  }
}

TEST_F(TopTenTest, NextGameFindsTheCallersEntryWhateverTheCase) {
  WriteScores({});
  for (auto [name, score] : {std::pair<const char*, int>{"JOHN SMITH", 40},
                             {"john smith", 60},
                             {"John SMITH", 50},
                             {"JOHN\x07 SMITH", 70}}) {
    Visit(name);
    RecordScore(score);
  }
  EXPECT_EQ(Load(), Places({{70, "John Smith"}}));
}

TEST_F(TopTenTest, ScoreFileIsReadLeniently) {
  Visit();
  WriteFile("VOKRINA.BUL",
            CrLfLines({"C:\\BBS\\TOP.BLT", "  42  ,Padded", "abc,Not A Number",
                       "no comma here", "12.5,Half Down", "13.5,Half Up",
                       "7,Smith, John", "99999999999,Huge", "-5,Negative"}));
  std::string scoreFile, bulletin;
  ScoreEntry e[10];
  LoadScores(scoreFile, bulletin, e);
  EXPECT_EQ(scoreFile, "VOKRINA.BUL");
  EXPECT_EQ(bulletin, "C:\\BBS\\TOP.BLT");
  EXPECT_EQ(BulletinFile, "C:\\BBS\\TOP.BLT");
  List got;
  for (auto& x : e) got.push_back({x.score, x.name});
  EXPECT_EQ(got, (List{{42, "Padded"},
                       {0, "Not A Number"},
                       {0, ""},
                       {12, "Half Down"},
                       {14, "Half Up"},
                       {7, "Smith, John"},
                       {2147483647, "Huge"},
                       {-5, "Negative"},
                       // the missing places count as unusable lines
                       {0, ""},
                       {0, ""}}));
}

TEST_F(TopTenTest, MissingOrDamagedScoreFileIsMadeAfresh) {
  Visit();
  const std::string fresh =
      CrLfLines({"VOKRINA.BLT", "0,NO NAME", "0,NO NAME", "0,NO NAME",
                 "0,NO NAME", "0,NO NAME", "0,NO NAME", "0,NO NAME",
                 "0,NO NAME", "0,NO NAME", "0,NO NAME"});
  for (const char* before : {static_cast<const char*>(""), "1234567\r\n",
                             static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(before ? before : "(missing)");
    std::filesystem::remove(dir / "VOKRINA.BUL");
    if (before) WriteFile("VOKRINA.BUL", before);
    EXPECT_EQ(Load(), Places({}));
    EXPECT_EQ(ReadFile("VOKRINA.BUL"), fresh);
    EXPECT_EQ(BulletinFile, "VOKRINA.BLT");
  }
}

// A score file whose line 1 can name no file (empty, ".", a directory,
// control characters) is damaged: it is set aside as VOKRINA.BAD and made
// afresh, and the game end goes on, every time, not only the first.
TEST_F(TopTenTest, DamagedScoreFileIsSetAsideAndRebuilt) {
  Visit();
  for (const char* line1 : {"", ".", "..", "C:\\BBS\\", "TOP\x1b[2J.BLT",
                            " "}) {
    SCOPED_TRACE(line1);
    std::filesystem::remove(dir / "VOKRINA.BAD");
    WriteScores({{100, "Ann"}}, line1);
    const std::string damaged = ReadFile("VOKRINA.BUL");
    ASSERT_NO_THROW(RecordScore(50));
    EXPECT_EQ(ReadFile("VOKRINA.BAD"), damaged);
    EXPECT_EQ(ReadFile("VOKRINA.BUL"),
              CrLfLines({"VOKRINA.BLT", " 50 ,Sysop", " 0 ,NO NAME",
                         " 0 ,NO NAME", " 0 ,NO NAME", " 0 ,NO NAME",
                         " 0 ,NO NAME", " 0 ,NO NAME", " 0 ,NO NAME",
                         " 0 ,NO NAME", " 0 ,NO NAME"}));
    EXPECT_NE(ReadFile("VOKRINA.BLT").find(" 1. Sysop"), std::string::npos);
    ASSERT_NO_THROW(RecordScore(40));
  }
}

// Lines ended by a lone CR are lines: the scores are kept and the
// bulletins keep their names (no file name with a CR in it appears).
TEST_F(TopTenTest, ScoreFileWithCrLineEnds) {
  Visit();
  std::string file = "VOKRINA.BLT";
  for (int i = 0; i < 10; ++i) file += "\r" + std::to_string(100 - i) + ",P" + std::to_string(i);
  WriteFile("VOKRINA.BUL", file + "\r");
  EXPECT_EQ(Load()[0], (std::pair<int32_t, std::string>{100, "P0"}));
  RecordScore(95);
  EXPECT_NE(ReadFile("VOKRINA.BLT").find(" 7. Sysop"), std::string::npos);
  for (const auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find('\r'), std::string::npos)
        << e.path();
}

// A name longer than a place line shows is cut to 65 characters, the
// caller's as it enters and one the file holds, so a 1 MB name is never
// sent whole to the callers after.
TEST_F(TopTenTest, NamesAreCutToWhatAPlaceLineShows) {
  WriteScores({{100, std::string(1 << 20, 'x')}});
  Visit(std::string(1 << 20, 'y'));
  RecordScore(200);
  EXPECT_EQ(Load(), Places({{200, "Y" + std::string(64, 'y')},
                            {100, std::string(65, 'x')}}));
  EXPECT_LT(ReadFile("VOKRINA.BUL").size(), 500u);
  EXPECT_LT(ReadFile("VOKRINAG.BLT").size(), 2000u);
}

// A base of exactly eight characters before the point loses its last one to the G, while a longer
// base with an extension is kept whole: LONGBULLETIN.BLT gives LONGBULLETING.BLT. Without an
// extension anything of eight or more is cut to seven plus G, giving LONGBULG. The first point of
// the file name counts, and points in directory names are ignored.
TEST_F(TopTenTest, ColourBulletinName) {
  struct Case {
    std::string plain, colour;
  } cases[] = {
      {"VOKRINA.BLT", "VOKRINAG.BLT"},
      {"TOPSCORE.BLT", "TOPSCORG.BLT"},
      {"C:\\BBS\\BLT\\TOP.BLT", "C:\\BBS\\BLT\\TOPG.BLT"},
      {"C:\\BBS.DIR\\TOP.BLT", "C:\\BBS.DIR\\TOPG.BLT"},
      {"/home/bbs.d/top.blt", "/home/bbs.d/topG.blt"},
      {"TOP", "TOPG"},
      {"SEVENCH", "SEVENCHG"},
      {"TOPSCORE", "TOPSCORG"},
      {"LONGBULLETIN", "LONGBULG"},
      {"LONGBULLETIN.BLT", "LONGBULLETING.BLT"},
      {"TOP.SCORE.BLT", "TOPG.SCORE.BLT"},
      {".BLT", "G.BLT"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ColourBulletinName(c.plain), c.colour) << c.plain;
}

// The bytes of all three files for a known list and clock.
TEST_F(TopTenTest, WritesTheThreeFilesExactly) {
  host.SetDate(1994, 2, 7);
  host.SetTime(21, 5, 59);
  Visit();
  WriteScores(
      {{250, "Ann Lee"}, {150, "Bob"}, {130, "Carol Dee"}, {90, "Dan"}});
  RecordScore(0);

  const std::string rule(79, '=');
  auto pad = [](int n) { return std::string(n, ' '); };
  std::string plain = CrLfLines({
      pad(29) + "VOKRINA Top Ten Scores",
      pad(22) + "Last updated on 02-07-1994 at 21:05",
      rule,
      pad(10) + " 1. Ann Lee" + pad(35) + "       250",
      pad(10) + " 2. Bob" + pad(39) + "       150",
      pad(10) + " 3. Carol Dee" + pad(33) + "       130",
      pad(10) + " 4. Dan" + pad(39) + "        90",
      pad(10) + " 5. NO NAME" + pad(35) + "         0",
      pad(10) + " 6. NO NAME" + pad(35) + "         0",
      pad(10) + " 7. NO NAME" + pad(35) + "         0",
      pad(10) + " 8. NO NAME" + pad(35) + "         0",
      pad(10) + " 9. NO NAME" + pad(35) + "         0",
      pad(9) + " 10. NO NAME" + pad(35) + "         0",
      rule,
  });
  EXPECT_EQ(ReadFile("VOKRINA.BLT"), plain);

  const std::string red = kEsc + "[1;31;40m", cyan = kEsc + "[1;36;40m";
  const std::string doubles = kEsc + "[1;33;40m" + std::string(79, '\xCD');
  auto fwd = [](int n) { return kEsc + "[" + std::to_string(n) + "C"; };
  std::string colour = CrLfLines({
      kEsc + "[1;37;40m" + fwd(29) + "VOKRINA Top Ten Scores",
      kEsc + "[1;32;40m" + fwd(22) + "Last updated on 02-07-1994 at 21:05",
      doubles,
      red + fwd(11) + " 1. Ann Lee" + red + fwd(38) + "       250",
      cyan + fwd(11) + " 2. Bob" + cyan + fwd(42) + "       150",
      cyan + fwd(11) + " 3. Carol Dee" + cyan + fwd(36) + "       130",
      cyan + fwd(11) + " 4. Dan" + cyan + fwd(42) + "        90",
      cyan + fwd(11) + " 5. NO NAME" + cyan + fwd(38) + "         0",
      cyan + fwd(11) + " 6. NO NAME" + cyan + fwd(38) + "         0",
      cyan + fwd(11) + " 7. NO NAME" + cyan + fwd(38) + "         0",
      cyan + fwd(11) + " 8. NO NAME" + cyan + fwd(38) + "         0",
      cyan + fwd(11) + " 9. NO NAME" + cyan + fwd(38) + "         0",
      cyan + fwd(10) + " 10. NO NAME" + cyan + fwd(38) + "         0",
      doubles,
  });
  EXPECT_EQ(ReadFile("VOKRINAG.BLT"), colour);

  EXPECT_EQ(
      ReadFile("VOKRINA.BUL"),
      CrLfLines({"VOKRINA.BLT", " 250 ,Ann Lee", " 150 ,Bob", " 130 ,Carol Dee",
                 " 90 ,Dan", " 0 ,NO NAME", " 0 ,NO NAME", " 0 ,NO NAME",
                 " 0 ,NO NAME", " 0 ,NO NAME", " 0 ,NO NAME"}));
}

// Long names: the plain score moves to a line of its own once the entry
// text reaches column 57, and the colour line never gets a cursor-forward
// count of 0 or below.
TEST_F(TopTenTest, LongNames) {
  Visit();
  struct Case {
    size_t nameLength;
    std::string plainTail;  // after the entry text
    std::string colourGap;  // between the second colour and the score
  } cases[] = {
      {41, " ", kEsc + "[4C"},  // text ends in column 55
      {42, "", kEsc + "[3C"},   // ends in column 56
      {43, "\r\n" + std::string(56, ' '), kEsc + "[2C"},  // reaches column 57
      {44, "\r\n" + std::string(56, ' '), kEsc + "[1C"},
      {45, "\r\n" + std::string(56, ' '), ""},  // count would be 0
      {60, "\r\n" + std::string(56, ' '), ""},  // count would be negative
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nameLength);
    std::string name(c.nameLength, 'x');
    WriteScores({{100, name}});
    RecordScore(0);
    std::string text = " 1. " + name;
    std::string plain = ReadFile("VOKRINA.BLT");
    EXPECT_NE(plain.find("\r\n" + std::string(10, ' ') + text + c.plainTail +
                         "       100\r\n"),
              std::string::npos);
    std::string red = kEsc + "[1;31;40m";
    std::string colour = ReadFile("VOKRINAG.BLT");
    EXPECT_NE(colour.find("\r\n" + red + kEsc + "[11C" + text + red +
                          c.colourGap + "       100\r\n"),
              std::string::npos);
    EXPECT_EQ(colour.find("[0C"), std::string::npos);
    EXPECT_EQ(colour.find("[-"), std::string::npos);
  }
}

TEST_F(TopTenTest, BulletinInAnotherDirectory) {
  Visit();
  std::filesystem::create_directories(dir / "C:" / "BBS" / "BLT");
  WriteScores({{10, "Old"}}, "C:\\BBS\\BLT\\TOP.BLT");
  RecordScore(20);
  EXPECT_NE(ReadFile("C:/BBS/BLT/TOP.BLT").find(" 1. Sysop"),
            std::string::npos);
  EXPECT_NE(ReadFile("C:/BBS/BLT/TOPG.BLT").find(" 1. Sysop"),
            std::string::npos);
  EXPECT_EQ(ReadFile("VOKRINA.BUL").substr(0, 20), "C:\\BBS\\BLT\\TOP.BLT\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "VOKRINA.BLT"));
}

TEST_F(TopTenTest, UnusableBulletinNameIsARunTimeError) {
  Visit();
  for (const char* name : {"NO\\SUCH\\DIR\\TOP.BLT"}) {
    SCOPED_TRACE(name);
    WriteScores({}, name);
    EXPECT_TRUE(Ends([] { RecordScore(10); }));
    EXPECT_NE(Failure().find(": ERROR # "), std::string::npos) << Failure();
  }
}

// A board showing a bulletin, or a node reading the score file, while the
// files are rewritten holds the old file whole: each file is replaced by a
// new one, never rewritten in place.
TEST_F(TopTenTest, FilesAreReplacedWhole) {
  Visit();
  WriteScores({{10, "Old"}});
  RecordScore(0);
  std::vector<std::pair<std::string, std::string>> held;
  for (const char* name : {"VOKRINA.BUL", "VOKRINA.BLT", "VOKRINAG.BLT"}) {
    std::filesystem::create_hard_link(dir / name,
                                      dir / (std::string(name) + ".held"));
    held.push_back({name, ReadFile(name)});
  }
  RecordScore(50);
  for (auto& [name, before] : held) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadFile(name + ".held"), before);
    EXPECT_NE(ReadFile(name), before);
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "VOKRINA.LCK"));
  // Nothing is left beside the files (and the visit's own: the board's
  // DOOR.CFG and DOOR.SYS, the nodes directory).
  std::vector<std::string> files;
  for (auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name != "DOOR.CFG" && name != "DOOR.SYS" && name != "nodes") files.push_back(name);
  }
  EXPECT_EQ(files.size(), 3u + 3 + 1) << ::testing::PrintToString(files);
}

// Two nodes ending a game at the same moment: another process holds the
// lock and rewrites the score file; the game end waits for it (by the fake
// clock: the other node lets go 3 s into the wait) and keeps both scores.
TEST_F(TopTenTest, ConcurrentGameEndsKeepBothScores) {
  if (std::system("python3 -c 'import fcntl' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3 is needed for the second node";
  Visit();
  WriteScores({});
  std::string other = CrLfLines({"VOKRINA.BLT", " 500 ,Other Node"});
  for (int i = 0; i < 9; ++i) other += " 0 ,NO NAME\r\n";
  WriteFile("OTHER.BUL", other);
  WriteFile("node.py",
            "import fcntl, os, time\n"
            "fd = os.open('VOKRINA.LCK', os.O_RDWR | os.O_CREAT)\n"
            "fcntl.lockf(fd, fcntl.LOCK_EX)\n"
            "open('held', 'w').close()\n"
            "for _ in range(1000):\n"  // gives up after 10 s
            "    if os.path.exists('go'): break\n"
            "    time.sleep(0.01)\n"
            "os.rename('OTHER.BUL', 'VOKRINA.BUL')\n"
            "os.close(fd)\n"
            "open('done', 'w').close()\n");
  ASSERT_EQ(std::system("python3 node.py >/dev/null 2>&1 &"), 0);
  auto waitFor = [&](const char* name) {
    for (int i = 0; i < 1000 && !std::filesystem::exists(dir / name); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(dir / name);
  };
  ASSERT_TRUE(waitFor("held"));
  bool released = false;
  host.After(3, [&] {
    WriteFile("go", "");
    released = waitFor("done");
  });
  RecordScore(100);
  ASSERT_TRUE(released);
  EXPECT_GE(host.MonotonicMs(), 3000) << "the game end did not wait";
  List list = Load();
  EXPECT_EQ(list[0], (std::pair<int32_t, std::string>{500, "Other Node"}));
  EXPECT_EQ(list[1], (std::pair<int32_t, std::string>{100, "Sysop"}));
}

// A lock another process never lets go of costs the caller's entry, not the
// visit: after the bound the files are as they were, the sysop is told, and
// the game end goes on.
TEST_F(TopTenTest, LockNeverHadLeavesTheListAndGoesOn) {
  Visit();
  WriteScores({{10, "Old"}});
  RecordScore(0);
  const std::string before = ReadFile("VOKRINA.BUL");
  LockHolder holder((dir / "VOKRINA.LCK").string(), F_RDLCK);
  ASSERT_TRUE(holder.Holds());
  EXPECT_FALSE(Ends([] { RecordScore(500); }));
  EXPECT_EQ(ReadFile("VOKRINA.BUL"), before);
  EXPECT_GE(host.MonotonicMs(), 20000);
  ASSERT_EQ(host.failures.size(), 1u);
  EXPECT_NE(host.failures[0].find("VOKRINA.LCK: locked by another process for 20 s;"
                                  " VOKRINA.BUL was not updated"),
            std::string::npos)
      << host.failures[0];
}

TEST_F(TopTenTest, ShowsThePlainBulletinInItsColours) {
  StartLocal();
  WriteScores({{250, "Ann Lee"}});
  RecordScore(0);
  host.Type("\r");
  AskTopTen(TopTenQuestion::Skip);
  EXPECT_EQ(Row(1), std::string(29, ' ') + "VOKRINA Top Ten Scores" +
                        std::string(29, ' '));
  EXPECT_EQ(Row(3), std::string(79, '=') + " ");
  EXPECT_EQ(Row(4).substr(0, 21), std::string(10, ' ') + " 1. Ann Lee");
  EXPECT_EQ(Row(13).substr(0, 21), std::string(9, ' ') + " 10. NO NAME");
  const int fg[14] = {15, 10, 14, 12, 11, 11, 11, 11, 11, 11, 11, 11, 11, 14};
  for (int row = 1; row <= 14; ++row)
    EXPECT_EQ(host.ScreenColour(row, 30) & 0x0F, fg[row - 1]) << "row " << row;
  EXPECT_TRUE(host.terminalIn.empty());  // the ENTER was taken by the pause
}

TEST_F(TopTenTest, AskingFirst) {
  StartLocal();
  WriteScores({{250, "Ann Lee"}});
  RecordScore(0);
  host.Type("n");
  AskTopTen(TopTenQuestion::Ask);
  EXPECT_EQ(Row(11).substr(0, 64),
            std::string(16, ' ') +
                "Would you like to see the Top Ten List? [Y/n] > ");
  EXPECT_FALSE(ScreenShows("Top Ten Scores"));

  host.Type("Y\r");
  AskTopTen(TopTenQuestion::Ask);
  EXPECT_TRUE(ScreenShows("VOKRINA Top Ten Scores"));
}

TEST_F(TopTenTest, DamagedScoreFileIsNotShown) {
  StartLocal();
  WriteFile("VOKRINA.BUL", "short");
  host.Type("\r");
  AskTopTen(TopTenQuestion::Skip);
  EXPECT_TRUE(ScreenShows("Sorry, couldn't find the Top Ten List!"));
  EXPECT_FALSE(std::filesystem::exists(dir / "VOKRINA.BUL"));
}

TEST_F(TopTenTest, ScoreFileNamingNoBulletinIsNotShown) {
  StartLocal();
  WriteScores({{100, "Ann"}}, ".");
  host.Type("\r");
  AskTopTen(TopTenQuestion::Skip);
  EXPECT_TRUE(ScreenShows("Sorry, couldn't find the Top Ten List!"));
  EXPECT_FALSE(std::filesystem::exists(dir / "VOKRINA.BUL"));
  EXPECT_NE(ReadFile("VOKRINA.BAD").find("100,Ann"), std::string::npos);
}

TEST_F(TopTenTest, ShortBulletinIsInputPastEnd) {
  Visit();
  WriteScores({}, "SHORT.BLT");
  WriteFile("SHORT.BLT", CrLfLines({"one", "two", "three"}));
  // Input past end: what was read is shown before the error's screen.
  EXPECT_TRUE(Ends([] { AskTopTen(TopTenQuestion::Skip); }));
  EXPECT_NE(Failure().find(": ERROR # 62 "), std::string::npos) << Failure();
  EXPECT_NE(host.callerOut.find("three"), std::string::npos);
}

}  // namespace
