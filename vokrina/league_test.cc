// The game's league: the result it hands the channel, the table it makes
// from every board's, the league bulletins, and the end of a game with and
// without a league set.
#include "vokrina/league.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/door_support.h"
#include "vokrina/setup.h"
#include "vokrina/vokrina.h"

using namespace door_support;

namespace {

using vantrel::LeagueNews;

// Every result gets the same address and the same two numbers, so the boards of a test differ by
// name and payload alone.
LeagueNews From(const std::string& boardName, const std::string& payload) {
  return {"2:250/9", boardName, 1, 1, payload};
}

// Beta's payload mixes good rows with ones that must be left out: a score that is no number, a
// negative one, a zero, and a line with no tab. Gamma's empty payload adds no row and is no error.
TEST(LeagueTable, RanksEveryBoardsPlayersAsTextOnly) {
  std::vector<LeagueNews> results = {
      From("Alpha BBS", "120\tJoe\n40\tAnn\n"),
      From("Beta\x1b[5m BBS",
           "120\tAmy\n90\tEve\x1b[2J\x07\n"
           "x\tNot a score\n-5\tNegative\n0\tZero\n"
           "50\n"
           "70\tA name far longer than the bulletin has any room for\n"),
      From("Gamma", ""),
  };
  // Amy stands above Joe at 120 although Alpha BBS comes first both in the input and by name, so
  // neither of these settles a tie. Of an escape sequence only the control byte goes: "\x1b[5m"
  // leaves "[5m". The long name is cut to 28 characters.
  EXPECT_EQ(TablePayload(results),
            "120\tBeta[5m BBS\tAmy\n"
            "120\tAlpha BBS\tJoe\n"
            "90\tBeta[5m BBS\tEve[2J\n"
            "70\tBeta[5m BBS\tA name far longer than the b\n"
            "40\tAlpha BBS\tAnn\n");
}

TEST(LeagueTable, AnyOrderOfTheBoardsGivesOneTable) {
  std::vector<LeagueNews> results;
  // The formula gives only the scores 10 to 90, so the 120 rows tie heavily. Thirteen of them
  // score 90, which puts the cut at ten inside a tie. P1 has 90 on both Board 2 and Board 11, so
  // the player's name alone can't settle the order either.
  for (int b = 0; b < 12; ++b) {
    std::string payload;
    for (int p = 0; p < 10; ++p)
      payload += std::to_string(10 * ((b * 7 + p * 3) % 9 + 1)) + "\tP" +
                 std::to_string(p) + "\n";
    results.push_back(From("Board " + std::to_string(b), payload));
  }
  const std::string table = TablePayload(results);
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 10);
  // The fixed seed makes a failing order come up again on the next run.
  std::mt19937 random(5);
  for (int i = 0; i < 50; ++i) {
    std::shuffle(results.begin(), results.end(), random);
    ASSERT_EQ(TablePayload(results), table);
  }
}

// A table's columns are score, board, player, unlike a result's score and name. The input is out
// of order on purpose: Top's 900 comes second and has to end up first. "12x" fails as a number,
// and the row with two fields is dropped.
TEST(LeagueTable, RowsFromAnotherBoardAreCheckedAgain) {
  std::vector<LeagueRow> rows = TableRows(
      "50\tB\tZed\n"
      "900\tA\tTop\n"
      "12x\tA\tBad\n"
      "40\tOnly two\n"
      "30\tA\t\x1b]0;title\x07Sly\n");
  // An ASSERT, because the lines below index rows and would read past the end of a shorter vector.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].player, "Top");
  EXPECT_EQ(rows[1].player, "Zed");
  EXPECT_EQ(rows[2].player, "]0;titleSly");
}

TEST(LeagueBulletin, PlainAndAnsiLines) {
  std::vector<LeagueRow> rows = {{120, "Bob Beta", "Beta BBS"},
                                 {10, "Alice Alpha", "Alpha BBS"}};
  std::vector<std::string> plain = LeagueBulletin(rows, 0, false);
  ASSERT_EQ(plain.size(), 14u);
  // Both heading lines are centred on 80 columns: the title has 22 characters, (80 - 22) / 2 = 29
  // spaces, and the next line has 31, which gives 24. Time 0 picks the "yet" text even though rows
  // are passed.
  EXPECT_EQ(plain[0], std::string(29, ' ') + "VOKRINA League Top Ten");
  EXPECT_EQ(plain[1], std::string(24, ' ') + "No league table has come in yet");
  EXPECT_EQ(plain[2], std::string(79, '='));
  // The name starts after 14 columns and fills 28 plus a gap of 2, the board 20 plus 2, and the
  // score is right-aligned in 10: 14 + 30 + 22 + 10 = 76, the length checked below.
  EXPECT_EQ(plain[3], "           1. Bob Beta" + std::string(22, ' ') +
                          "Beta BBS" + std::string(14, ' ') + "       120");
  EXPECT_EQ(plain[4].substr(0, 25), "           2. Alice Alpha");
  EXPECT_EQ(plain[4].size(), 76u);
  // Empty places keep their number, with no spaces after it, so the bulletin stays at fourteen
  // lines.
  EXPECT_EQ(plain[5], "           3.");
  EXPECT_EQ(plain[12], "          10.");
  std::vector<std::string> ansi = LeagueBulletin(rows, 0, true);
  // A coloured row is the plain row behind a colour code, with no reset at its end; the reset
  // comes on the last line.
  EXPECT_EQ(ansi[3], "\x1b[1;31;40m" + plain[3]);
  EXPECT_EQ(ansi[4], "\x1b[1;36;40m" + plain[4]);
  EXPECT_EQ(ansi[13], "\x1b[1;33;40m" + std::string(79, '\xCD') + "\x1b[0m");
}

class LeagueGameEnd : public DoorTest {
 protected:
  LeagueGameEnd() {
    WriteRemoteDropFile();
    host.CallerReplies("\x1b[6n", "\x1b[1;1R");  // the terminal has ANSI
    vantrel::Start({.title = "VOKRINA", .name = "VOKRINA", .version = " 1.5"});
    SavedColour = true;
    Score = 30;
  }

  // The coordinator's table (sequence 5, made 2026-01-01) as this board's
  // ledger holds it once merged: a head line, then the payload.
  void Table(const std::string& payload) {
    // The head line ends with the payload's length in bytes, so it is computed here, not written
    // by hand.
    WriteFile("LEAGUE/LEDGER", "entry 2:250/1 table 5 1767225600 " +
                                   std::to_string(payload.size()) + "\n" + payload +
                                   "\n");
  }
};

TEST_F(LeagueGameEnd, WithALeagueTheResultWaitsAndTheLeagueTopTenFollows) {
  WriteFile("VOKRINA.INI",
            "[league]\r\nleague = TESTLEAGUE\r\naddress = 2:250/2\r\n"
            "coordinator = 2:250/1\r\n");
  Table("200\tBeta BBS\tBob Beta\n30\tAlpha BBS\tJohn Smith\n");
  host.CallerReplies("to Continue", "\r");
  host.CallerReplies("to Continue", "\r");
  EXPECT_TRUE(Ends(EndGame));
  // 14 is the byte count of the line that follows: "30", a tab, "John Smith" and the newline.
  EXPECT_EQ(ReadFile("LEAGUE/RESULT"), "result 14\n30\tJohn Smith\n");
  const std::string& sent = host.Sent();
  size_t local = sent.find("Top Ten Scores");
  size_t league = sent.find("VOKRINA League Top Ten");
  // These must stop the test: npos is the largest size_t, so a missing league title would still
  // pass the order check below.
  ASSERT_NE(local, std::string::npos);
  ASSERT_NE(league, std::string::npos);
  EXPECT_LT(local, league);
  // The search starts at the league title, so a match in the local top ten doesn't count.
  EXPECT_NE(sent.find("1. Bob Beta", league), std::string::npos);
  EXPECT_NE(sent.find("League table of ", league), std::string::npos);
}

TEST_F(LeagueGameEnd, WithoutALeagueNothingOfItIsShownOrWritten) {
  WriteFile("VOKRINA.INI", "[league]\r\n# league = TESTLEAGUE\r\n");
  host.CallerReplies("to Continue", "\r");
  EXPECT_TRUE(Ends(EndGame));
  EXPECT_EQ(host.Sent().find("League"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "LEAGUE"));
  EXPECT_FALSE(std::filesystem::exists(dir / "LEAGUE.BLT"));
}

TEST_F(LeagueGameEnd, TheBulletinsAreWrittenUnderTheirSettingsNames) {
  WriteFile("VOKRINA.INI",
            "[league]\r\nleague = TESTLEAGUE\r\nbulletin = TOPLG.TXT\r\n"
            "ansi_bulletin = TOPLG.ANS\r\n");
  // The table is handed over directly, so no ledger, address or coordinator is needed here.
  WriteLeagueBulletins(vantrel::ReadSettings(kGameSettings),
                       {"2:250/1", "", 5, 0, "20\tB\tBob\n"});
  const std::string plain = ReadFile("TOPLG.TXT");
  EXPECT_NE(plain.find("1. Bob"), std::string::npos);
  EXPECT_EQ(std::count(plain.begin(), plain.end(), '\n'), 14);
  EXPECT_NE(ReadFile("TOPLG.ANS").find("\x1b[1;31;40m"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "LEAGUE.BLT"));
}

}  // namespace

namespace {

class LeagueSample : public DoorTest {};

TEST_F(LeagueSample, TheSampleSectionChangesNothingUntilItIsUncommented) {
  const std::string sample = VokrinaProgram().settingsText;
  ASSERT_NE(sample.find("\r\n[league]\r\n"), std::string::npos);
  WriteFile("VOKRINA.INI", sample);
  vantrel::Settings quiet = vantrel::ReadSettings(kGameSettings);
  EXPECT_FALSE(vantrel::LeagueSet(quiet));
  EXPECT_TRUE(quiet.Problems().empty());

  // Every "# key = value" of the section made a setting.
  std::string uncommented = sample.substr(0, sample.find("[league]"));
  std::string rest = sample.substr(sample.find("[league]"));
  size_t at = 0;
  while (at < rest.size()) {
    size_t end = rest.find("\r\n", at);
    std::string line = rest.substr(at, end - at);
    // Both conditions matter: a comment in prose has no " = " and stays a comment, while "# league
    // = X" becomes "league = X".
    if (line.rfind("# ", 0) == 0 && line.find(" = ") != std::string::npos)
      line = line.substr(2);
    uncommented += line + "\r\n";
    // Steps over the CRLF, so every line of the sample, the last one too, has to end in one.
    at = end + 2;
  }
  WriteFile("VOKRINA.INI", uncommented);
  vantrel::Settings set = vantrel::ReadSettings(kGameSettings);
  EXPECT_TRUE(vantrel::LeagueSet(set));
  EXPECT_TRUE(set.Problems().empty());
  for (const char* key :
       {"league", "address", "coordinator", "outbound", "inbound", "members",
        "key", "board", "bulletin", "ansi_bulletin", "spool", "log"})
    EXPECT_TRUE(set.Has("league", key)) << key;
  EXPECT_EQ(set.Text("league", "bulletin"), "LEAGUE.BLT");
}

}  // namespace

namespace {

class LeagueCommandLine : public DoorTest {
 protected:
  // Clears both texts first, so each check sees the output of its own command only.
  int Run(const std::vector<std::string>& args) {
    out.clear();
    err.clear();
    return vantrel::ProgramCommand(VokrinaProgram(), args, "", out, err);
  }
  std::string out, err;
};

TEST_F(LeagueCommandLine, TheCommandsReadTheSettingsAndSayWhatIsWrong) {
  EXPECT_EQ(Run({"--league-out"}), 1);
  EXPECT_NE(err.find("no league is set (VOKRINA.INI [league] league = NAME)"),
            std::string::npos)
      << err;
  EXPECT_FALSE(std::filesystem::exists(dir / "LEAGUE.LOG"));
  // No league is set yet, but err is the usage line alone: arguments are judged before the
  // settings.
  EXPECT_EQ(Run({"--league-out", "now"}), 2);
  EXPECT_EQ(err, "usage: --league-out (no arguments)\n");

  WriteFile("VOKRINA.INI",
            "[league]\r\nleague = TESTLEAGUE\r\naddress = 2:250/7\r\n"
            "board = Seventh Heaven\r\nnot a setting\r\n");
  ASSERT_EQ(Run({"--league-keygen"}), 0) << err;
  // The bad fifth line is reported, yet the command still succeeds.
  EXPECT_NE(err.find("VOKRINA.INI line 5: "), std::string::npos) << err;
  EXPECT_NE(out.find("\n2:250/7 "), std::string::npos) << out;
  EXPECT_NE(out.find(" Seventh Heaven\n"), std::string::npos) << out;
  EXPECT_TRUE(std::filesystem::exists(dir / "LEAGUE.KEY"));
  // Compared for equality, so any right for group or others fails the test.
  EXPECT_EQ(
      std::filesystem::status(dir / "LEAGUE.KEY").permissions(),
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
