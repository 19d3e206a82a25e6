// VOKRINA.INI's [game] keys: a round's length, a shuffled order, the sets'
// names in the menu and the score during play; and its faults.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "vokrina/vokrina.h"
#include "tests/door_support.h"

using namespace door_support;

namespace {

// Runs the settings reader, the menu builder and whole quizzes against a fake host, then checks
// the globals, the error log and the bytes sent to the caller. A quiz test starts a remote visit,
// writes a question file, sets Game and queues the caller's replies before PlayQuiz, which returns
// only when the quiz is over. The questions asked are recovered from the screen output by their
// colours. Score, Game and ShuffleSeed are globals: the fixture resets the first two, and tests
// that depend on an order set the seed themselves.
class RoundTest : public DoorTest {
 protected:
  RoundTest() {
    Score = 0;
    Game = GameSettings{};
  }
  ~RoundTest() override { Game = GameSettings{}; }

  // A caller from a board that writes DOOR.SYS, at the menu.
  void StartRemote() {
    // The first line names the drop file to read; the board's name and the sysop's first and last
    // names follow.
    WriteFile("DOOR.CFG", CrLfLines({"DOOR.SYS", "The Board", "Ann", "Sysop"}));
    // Fields are known by their line position, so the blank lines must stay to keep the later ones
    // in place.
    WriteFile("DOOR.SYS",
              CrLfLines({"COM1:", "38400", "8", "1", "38400", "Y", "N", "N",
                         "N", "JOHN SMITH", "TOWN", "", "", "PW", "100", "5",
                         "01/02/94", "3600", "60", "GR"}));
    host.commandTail = "DOOR.CFG";
    // Registered before Start, so the cursor position query finds its answer waiting.
    host.CallerReplies("\x1b[6n", "\x1b[1;1R");  // the terminal has ANSI
    vantrel::Start({.title = "VOKRINA", .name = "VOKRINA", .version = " 1.5"});
    vantrel::ArrowKeysAsWords(true);
  }
  // n records "Q1?" to "Qn?", each with B right.
  static std::string Set(int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) {
      std::string q = "Q" + std::to_string(i) + "?";
      // Eight lines in the order PlayQuiz reads them: question, four choices, answer, right text,
      // wrong text. The typed reply is uppercased before the comparison, so "b" matches "B".
      lines.insert(lines.end(), {q, "A) a", "B) b", "C) c", "D) d", "B",
                                 "Right " + q, "Wrong " + q});
    }
    return CrLfLines(lines);
  }
  // The questions in the order the caller was asked them.
  std::vector<std::string> Asked() {
    std::vector<std::string> asked;
    const std::string& out = host.Sent();
    const std::string mark = "\x1b[1;37;44m";  // white on blue: the question
    for (size_t at = out.find(mark); at != std::string::npos;
         at = out.find(mark, at + 1)) {
      size_t from = at + mark.size();
      // Other text in the same colours is skipped, so a question has to begin with Q to be
      // counted.
      if (out[from] != 'Q') continue;
      // The length takes in the question mark: for "Q12?" the mark is 3 past from, giving 4
      // characters.
      asked.push_back(out.substr(from, out.find('?', from) - from + 1));
    }
    return asked;
  }
};

TEST_F(RoundTest, SettingsAndTheirFaults) {
  struct Case {
    const char* what;
    std::string ini;  // "" : no file
    int round;
    bool shuffle, showScore;
    std::string set1;
    std::string faults;
  } cases[] = {
      {"no file", "", 0, false, false, "Words", ""},
      {"every key", "[Game]\nround = 3\nshuffle = yes\nshow_score = on\nset1 = Capitals\n",
       3, true, true, "Capitals", ""},
      {"other sections are not the game's", "[league]\nround = 5\n", 0, false,
       false, "Words", ""},
      {"markup takes no room in a name", "[game]\nset1 = {" + std::string(23, 'n') + "{\n",
       0, false, false, "{" + std::string(23, 'n') + "{", ""},
      {"a negative round", "[game]\nround = -2\n", 0, false, false, "Words",
       "VOKRINA.INI [game] round = -2: not 0 (the whole set) or more questions"},
      {"a name too wide for the menu", "[game]\nset1 = " + std::string(24, 'n') + "\n",
       0, false, false, "Words",
       "VOKRINA.INI [game] set1 = " + std::string(24, 'n') +
           ": a set's name is 1 to 23 columns of text"},
      {"an empty name", "[game]\nset1 =\n", 0, false, false, "Words",
       "VOKRINA.INI [game] set1 = : a set's name is 1 to 23 columns of text"},
  };
  // Game is not reset between cases, so the case after "every key" also shows that
  // ReadGameSettings puts back the defaults: round goes from 3 to 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the "no file" state would depend on what an earlier case wrote.
    std::filesystem::remove(dir / "VOKRINA.INI");
    if (!c.ini.empty()) WriteFile("VOKRINA.INI", c.ini);
    EXPECT_EQ(ReadGameSettings(), c.faults);
    EXPECT_EQ(Game.round, c.round);
    EXPECT_EQ(Game.shuffle, c.shuffle);
    EXPECT_EQ(Game.showScore, c.showScore);
    EXPECT_EQ(Game.setNames[0], c.set1);
  }
  // The reader's own problems come first, with their lines.
  WriteFile("VOKRINA.INI", "[game]\nround = many\nshuffle = maybe\n");
  // Both bad values must be reported from one reading, so the first does not stop it.
  std::string faults = ReadGameSettings();
  EXPECT_NE(faults.find("VOKRINA.INI line 2"), std::string::npos) << faults;
  EXPECT_NE(faults.find("VOKRINA.INI line 3"), std::string::npos) << faults;
}

TEST_F(RoundTest, TheMenuShowsTheSetsNames) {
  Game.setNames[0] = "Capitals";
  Game.setNames[2] = "Idioms";
  SetMenuItems();
  EXPECT_EQ(MenuItems[0], "W - Capitals");
  EXPECT_EQ(MenuItems[1], "P - Phrases");
  EXPECT_EQ(MenuItems[2], "S - Idioms");
  // MenuItems holds finished strings, so a change in Game shows only after SetMenuItems runs
  // again.
  Game = GameSettings{};
  SetMenuItems();
  EXPECT_EQ(MenuItems[0], "W - Words");
}

TEST_F(RoundTest, ARoundStopsAfterItsQuestionsInFileOrder) {
  StartRemote();
  WriteFile("QUEST1.DAT", Set(5));
  Game.round = 3;
  // Right, wrong, right: two answers at 10 points make the 20 expected below.
  host.Send("b\ra\rb\r");
  PlayQuiz(1);
  EXPECT_EQ(Asked(), (std::vector<std::string>{"Q1?", "Q2?", "Q3?"}));
  EXPECT_EQ(Score, 20);
  // A round longer than the set ends with the set.
  host.Sent().clear();
  Game.round = 9;
  host.Send("b\rb\rb\rb\rb\r");
  PlayQuiz(1);
  EXPECT_EQ(Asked().size(), 5u);
}

TEST_F(RoundTest, AShuffledRoundOfTenOverTwentyFiveAsksTenDistinctRecords) {
  StartRemote();
  WriteFile("QUEST2.DAT", Set(25));
  Game.round = 10;
  Game.shuffle = true;
  std::vector<std::vector<std::string>> orders;
  for (uint64_t seed : {11u, 11u, 12u}) {
    host.Sent().clear();
    // PlayQuiz increments the seed as it uses it, so without this the second quiz would run with
    // 12 instead of repeating 11.
    ShuffleSeed = seed;
    for (int i = 0; i < 10; ++i) host.Send("b\r");
    PlayQuiz(2);
    std::vector<std::string> asked = Asked();
    EXPECT_EQ(asked.size(), 10u);
    EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()).size(), 10u);
    orders.push_back(asked);
  }
  // Three quizzes of ten right answers at 10 points each; Score carries over from one to the next.
  EXPECT_EQ(Score, 300);
  EXPECT_EQ(orders[0], orders[1]);  // the same seed, the same order
  EXPECT_NE(orders[0], orders[2]);
  // Each verdict is its own record's, however the records were drawn.
  EXPECT_NE(host.Sent().find("Right " + orders[2][0]), std::string::npos);
}

// Round stays 0, which sets no limit, so the quiz ends when the order runs out. Twelve asked and
// twelve distinct together rule out both repeats and omissions.
TEST_F(RoundTest, ShuffledWholeSetAsksEveryRecordOnce) {
  StartRemote();
  WriteFile("QUEST1.DAT", Set(12));
  Game.shuffle = true;
  ShuffleSeed = 5;
  for (int i = 0; i < 12; ++i) host.Send("a\r");
  PlayQuiz(1);
  std::vector<std::string> asked = Asked();
  EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()).size(), 12u);
  EXPECT_EQ(asked.size(), 12u);
}

TEST_F(RoundTest, AShuffledRecordCutShortFailsAsInFileOrder) {
  // The third record stops after two choices, so reading its third choice runs past the end of the
  // file.
  WriteFile("QUEST1.DAT", Set(2) + CrLfLines({"Q3?", "A) a", "B) b"}));
  Game.shuffle = true;
  // Several seeds let the cut record come up at different places in the order.
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    ScopedFakeHost visit(host);  // each seed a visit of its own
    StartRemote();
    ShuffleSeed = seed;
    host.Send("b\rb\rb\r");
    // Removed so that the check below reads this seed's report and not an earlier one.
    std::filesystem::remove(dir / "VANTREL.ERR");
    EXPECT_TRUE(Ends([] { PlayQuiz(1); }));
    // Error 62 (input past end) at the record's reading (321).
    EXPECT_NE(ReadFile("VANTREL.ERR").find("ERROR #  62  in Line 321  ON "),
              std::string::npos) << ReadFile("VANTREL.ERR");
    // The failure comes before the third reply is used, so leftovers are dropped.
    host.callerIn.clear();
  }
}

TEST_F(RoundTest, TheScoreAfterEachAnswerAndAtTheEnd) {
  StartRemote();
  WriteFile("QUEST1.DAT", Set(3));
  Game.showScore = true;
  Score = 40;  // an earlier quiz's points count
  // One right, one wrong, then Q, which leaves before the third question is counted; the last
  // Enter answers PressEnter on the closing screen.
  host.Send("b\ra\rq\r\r");
  PlayQuiz(1);
  const std::string& out = host.Sent();
  // Centred on row 18 under the verdict, the number in yellow.
  const std::string line18 =
      "\x1b[18;33f\x1b[1;37;40mYour score: \x1b[0m\x1b[1;33;40m50\x1b[0m";
  size_t first = out.find(line18);
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(out.find("Right Q1?"), first);
  EXPECT_NE(out.find(line18, first + 1), std::string::npos);  // after Q2 too
  // Later searches start here, so the score lines shown during play cannot satisfy them.
  size_t end = out.find("That quiz:");
  ASSERT_NE(end, std::string::npos);
  EXPECT_NE(out.find("1\x1b[0m\x1b[1;37;40m of \x1b[0m\x1b[1;37;40m2", end),
            std::string::npos);
  EXPECT_NE(out.find("\x1b[12;33f\x1b[1;37;40mYour score: \x1b[0m\x1b[1;33;40m50", end),
            std::string::npos);
  EXPECT_NE(out.find(" Press (", end), std::string::npos);
  EXPECT_EQ(Score, 50);
}

TEST_F(RoundTest, WithoutTheSettingNoScoreIsShown) {
  StartRemote();
  WriteFile("QUEST1.DAT", Set(2));
  // No extra Enter is queued, because the closing screen and its PressEnter are skipped when
  // showScore is off.
  host.Send("b\rb\r");
  PlayQuiz(1);
  EXPECT_EQ(host.Sent().find("score"), std::string::npos);
  EXPECT_EQ(host.Sent().find("That quiz"), std::string::npos);
}

TEST_F(RoundTest, ASettingsFaultEndsTheVisitThroughTheErrorLog) {
  CopyGameData();
  WriteFile("VOKRINA.INI", "[game]\nround = -1\n");
  host.commandTail = "LOCAL";
  // The fault is seen in the log and not in the exit code, which is still 0.
  EXPECT_EQ(vantrel::RunInstalled(VokrinaMain), 0);
  EXPECT_EQ(ReadFile("VANTREL.ERR").find("Vantrel: ERROR #  2  in Line 303  ON "),
            0u) << ReadFile("VANTREL.ERR");
}

}  // namespace
