#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/door_support.h"
#include "vokrina/vokrina.h"

using namespace door_support;

namespace {

const std::string kUp = "\x1b[A", kDown = "\x1b[B", kLeft = "\x1b[D",
                  kRight = "\x1b[C";
// Menu item colours as attributes: cyan and light cyan on blue.
constexpr int kItem = 0x13, kHighlight = 0x1B;

// Thrown by a scripted step to end a visit where the test has seen enough.
struct Stop {};

// Two questions: B is right for the first, A for the second.
const std::vector<std::string> kTwoQuestions = {
    "Q one?", "A) a1", "B) b1", "C) c1", "D) d1", "B", "Right one", "Wrong one",
    "Q two?", "A) a2", "B) b2", "C) c2", "D) d2", "A", "Right two", "Wrong two",
};

class GameTest : public DoorTest {
 protected:
  // Gives the test its own copies of the data files in dir, so that it can overwrite or remove
  // them without touching the source tree. copy_file without options fails if the target exists,
  // so the copies must come before a test writes its own question file.
  GameTest() {
    for (const char* name :
         {"QUEST1.DAT", "QUEST2.DAT", "QUEST3.DAT", "VOKRINA.DAT"})
      std::filesystem::copy_file(SourcePath(std::string("data/") + name),
                                 dir / name);
    // Score is a global that outlives a test. Tests that enter at MainMenu or PlayQuiz bypass the
    // reset in VokrinaMain and would otherwise start with the points of the test before.
    Score = 0;
  }

  // The state VokrinaMain leaves when it enters the menu, without the
  // sign-on and the picture.
  void Prepare() {
    vantrel::Start({.title = "VOKRINA", .name = "VOKRINA", .version = " 1.5"});
    vantrel::ArrowKeysAsWords(true);
    SavedColour = vantrel::Caller().colour;
    SetMenuItems();
  }
  void StartLocal() {
    host.commandTail = "LOCAL";
    Prepare();
  }
  // A caller on COM1 from a board that writes DOOR.SYS.
  void WriteRemoteFiles(const std::string& graphics = "GR") {
    WriteRemoteDropFile({.graphics = graphics});
  }
  // Its terminal answers the ANSI question.
  void StartRemote() {
    WriteRemoteFiles();
    host.CallerReplies("\x1b[6n", "\x1b[1;1R");
    Prepare();
  }

  // Runs body until a step throws Stop (true) or the door ends (false).
  bool RunsUntilStop(const std::function<void()>& body) {
    bool stopped = false;
    Ends([&] {
      try {
        body();
      } catch (const Stop&) {
        stopped = true;
      }
    });
    return stopped;
  }
  // Once the screen shows text, the test has seen enough.
  void StopWhenShown(const std::string& text) {
    host.When([this, text] { return ScreenShows(text); }, [] { throw Stop{}; });
  }
  // At the next wait, look, then type (or stop with empty keys).
  void ThenLook(std::function<void()> look, std::string keys = {}) {
    host.When([] { return true; },
              [this, look, keys] {
                look();
                if (keys.empty()) throw Stop{};
                host.Type(keys);
              });
  }

  bool ScreenShows(const std::string& text) {
    for (int row = 1; row <= 25; ++row)
      if (Row(row).find(text) != std::string::npos) return true;
    return false;
  }
  std::string Row(int row) { return host.ScreenRow(row); }
  int Attr(int row, int col) { return host.ScreenColour(row, col); }
  // The highlighted menu item, 0 when none or several are.
  int Highlighted() {
    int found = 0;
    for (int item = 1; item <= 5; ++item) {
      int a = Attr(item + 8, 33);
      if (a == kHighlight) {
        if (found) return 0;
        found = item;
      } else if (a != kItem) {
        return 0;
      }
    }
    return found;
  }
  // The run-time error that ended body's visit, as the visit reports it
  // ("ERROR # 62 in Line ..."); 0 when none did.
  int RunTimeErrorOf(const std::function<void()>& body) {
    const size_t before = host.failures.size();
    Ends(body);
    if (host.failures.size() == before) return 0;
    const std::string& failure = host.failures.back();
    const size_t at = failure.find("ERROR # ");
    return at == std::string::npos ? -1 : std::atoi(failure.c_str() + at + 8);
  }
};

// --- A whole visit ---------------------------------------------------------

TEST_F(GameTest, LocalVisitFromSignOnToDos) {
  host.commandTail = "LOCAL";
  std::string signOn;
  std::vector<int> signOnAttrs;
  host.When([this] { return ScreenShows("Compiled"); },
            [&] {
              signOn = Row(2);
              for (int col = 1; col <= 33; ++col)
                signOnAttrs.push_back(Attr(2, col));
              host.Type("\r");
            });
  host.SysopTypes("to Continue", "\r");  // the picture's pause
  // Down and up again, then ENTER: Words, when arrow keys move the menu.
  host.SysopTypes("Your Choice?", kDown + kUp + "\r");
  host.SysopTypes("ubiquitous", "b\r");  // right
  host.SysopTypes("benevolent", "c\r");  // wrong
  host.SysopTypes("candid", "q\r");
  host.SysopTypes("Your Choice?", "h");
  host.SysopTypes("Online BBS Door", "\r");
  host.SysopTypes("Your Choice?", "q");
  std::string topTen;
  host.When([this] { return ScreenShows("Top Ten Scores"); },
            [&] {
              topTen = Row(4);
              host.Type("\r");
            });

  EXPECT_TRUE(Ends(VokrinaMain));
  EXPECT_EQ(signOn.substr(0, 33), "Vokrina v1.5 - Compiled 02/07/94 ");
  // V light green, "okrina" green, the v and point light grey, the digits
  // yellow, the build note light grey.
  std::vector<int> expected = {0x0A, 2, 2,    2, 2,    2,   2,
                               0x0F, 7, 0x0E, 7, 0x0E, 0x0F};
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(signOnAttrs[i], expected[i]) << "column " << i + 1;
  EXPECT_EQ(signOnAttrs[15], 7);
  EXPECT_EQ(vantrel::ThisDoor().title, "VOKRINA");
  EXPECT_EQ(vantrel::ThisDoor().version, " 1.5");
  EXPECT_EQ(host.terminalOut.find("Invalid selection!"), std::string::npos);
  EXPECT_EQ(Score, 10);
  EXPECT_EQ(topTen.substr(0, 19), std::string(10, ' ') + " 1. Sysop");
  EXPECT_EQ(ReadFile("VOKRINA.BUL").substr(0, 25),
            "VOKRINA.BLT\r\n 10 ,Sysop\r\n");
  EXPECT_TRUE(ScreenShows("Returning you to DOS"));
}

// Without the title picture the file display says so and start-up goes on
// to the menu, without the picture's pause.
TEST_F(GameTest, MissingPictureGoesOn) {
  host.commandTail = "LOCAL";
  std::filesystem::remove(dir / "VOKRINA.DAT");
  host.When([this] { return ScreenShows("Compiled"); },
            [this] { host.Type("\r"); });
  // Nothing is scripted for a second "to Continue": the visit has to reach the menu with the
  // sign-on's ENTER alone.
  StopWhenShown("Your Choice?");
  int64_t slept = host.sleptMs;
  EXPECT_TRUE(RunsUntilStop(VokrinaMain));
  // Searched in the collected output, not on the screen, because VokrinaMain clears the screen
  // after ShowFile.
  EXPECT_NE(host.terminalOut.find("File not found!"), std::string::npos);
  // The message stays up for about two seconds; the limit leaves a little slack.
  EXPECT_GE(host.sleptMs - slept, 1900);
}

// Remote start-up: the ANSI and colour checks come after the sign-on and
// the picture, and the caller's own colour setting is back for the exit.
TEST_F(GameTest, CallerWithoutAnsiIsSentBack) {
  // The drop file claims graphics, but no reply to the cursor query is scripted, and so the caller
  // counts as one without ANSI.
  WriteRemoteFiles();
  // Two pauses come before the check: the sign-on's and the picture's.
  host.CallerReplies("to Continue", "\r");
  host.CallerReplies("to Continue", "\r");
  EXPECT_TRUE(Ends(VokrinaMain));
  const std::string& out = host.Sent();
  size_t signOn = out.find("Vokrina v1.5 - Compiled 02/07/94");
  size_t refused = out.find("This Door requires ANSI.SYS compatibility!");
  // ASSERT, because the two positions are compared below and npos would make that comparison
  // meaningless.
  ASSERT_NE(signOn, std::string::npos);  // plain, without colours
  ASSERT_NE(refused, std::string::npos);
  EXPECT_LT(signOn, refused);
  EXPECT_NE(out.find("Returning you to: The Board"), std::string::npos);
  EXPECT_NE(out.find("Thank you for using"), std::string::npos);
  EXPECT_EQ(out.find("Your Choice?"), std::string::npos);
  EXPECT_GE(host.sleptMs, 2900);  // the three seconds before the goodbye
}

struct ColourCase {
  const char* what;
  const char* graphics;  // DOOR.SYS line 20
  std::string answer;
  bool asked, plays;
};
// A failing case names itself, not a dump of its bytes.
void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.what; }

class ColourQuestion : public GameTest,
                       public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourQuestion, AskedOnlyWithoutColour) {
  const ColourCase& c = GetParam();
  WriteRemoteFiles(c.graphics);
  host.CallerReplies("\x1b[6n", "\x1b[1;1R");
  host.CallerReplies("to Continue", "\r");
  host.CallerReplies("to Continue", "\r");
  if (c.asked) host.CallerReplies("[Y/n] > ", c.answer);
  bool colourInPlay = false;
  if (c.plays) {
    host.CallerReplies("Your Choice? ", "q");
    host.When(
        [this] {
          return host.Sent().find("Top Ten Scores") != std::string::npos;
        },
        [&] {
          colourInPlay = vantrel::Caller().colour;
          host.Send("\r");
        });
  }
  EXPECT_TRUE(Ends(VokrinaMain));
  const std::string& out = host.Sent();
  EXPECT_EQ(out.find("You will need to be in Color Mode") != std::string::npos,
            c.asked);
  EXPECT_EQ(out.find("Your Choice? ") != std::string::npos, c.plays);
  if (c.plays) {
    EXPECT_TRUE(colourInPlay);
    // The farewell, then the caller's own setting back for ExitDoor.
    EXPECT_NE(out.find("Returning you to"), std::string::npos);
    EXPECT_EQ(out.find("Thank you for using"), std::string::npos);
    EXPECT_EQ(vantrel::Caller().colour, std::string(c.graphics) == "GR");
  } else {
    EXPECT_NE(out.find("Thank you for using"), std::string::npos);
  }
}

// The letters come without ENTER because the question takes a single key. A bare ENTER gives an
// answer that is not N, so the game goes on in colour.
INSTANTIATE_TEST_SUITE_P(
    Start, ColourQuestion,
    ::testing::Values(ColourCase{"colour", "GR", "", false, true},
                      ColourCase{"enter", "NG", "\r", true, true},
                      ColourCase{"y", "NG", "y", true, true},
                      ColourCase{"n", "NG", "n", true, false},
                      ColourCase{"N", "NG", "N", true, false}),
    [](const ::testing::TestParamInfo<ColourCase>& param) {
      return std::string(param.param.what);
    });

TEST_F(GameTest, FarewellLine) {
  StartRemote();
  host.CallerReplies("Your Choice? ", "q");
  host.CallerReplies("to Continue", "\r");
  EXPECT_TRUE(Ends(MainMenu));
  // The raw bytes show the markup at work: light green from the call, then a reset and light grey
  // for the words. The next check expects light green again for the board's name.
  EXPECT_NE(host.Sent().find(
                "\x1b[1;1f\x1b[1;32;40m\x1b[0m\x1b[0;37;40mReturning you to"),
            std::string::npos);
  EXPECT_NE(host.Sent().find("\x1b[1;32;40m The Board "), std::string::npos);
}

// --- The menu --------------------------------------------------------------

TEST_F(GameTest, MenuScreen) {
  StartLocal();
  // Indexed by screen row, so entry 0 stays empty. Inside a row string, column c is at index c -
  // 1: substr(19, 41) is columns 20 to 60.
  std::vector<std::string> rows(24);
  ThenLook([&] {
    for (int row = 1; row <= 23; ++row) rows[row] = Row(row);
  });
  EXPECT_TRUE(RunsUntilStop(MainMenu));
  EXPECT_EQ(rows[5].substr(19, 41), "\xC9" + std::string(39, '\xCD') + "\xBB");
  EXPECT_EQ(rows[16].substr(19, 41), "\xC8" + std::string(39, '\xCD') + "\xBC");
  // The last A is a literal of its own because a hex escape takes every hex digit that follows,
  // and "\xFAA" would be read as one character.
  EXPECT_EQ(rows[6].substr(26, 13),
            "V\xFAO\xFAK\xFAR\xFAI\xFAN\xFA"
            "A");
  EXPECT_EQ(Attr(6, 27), 0x1B);
  EXPECT_EQ(rows[7].substr(21, 37), std::string(37, '\xC4'));
  EXPECT_EQ(Attr(7, 22), 0x19);
  const char* items[] = {"W - Words", "P - Phrases", "S - Sentences",
                         "H - Help", "Q - Quit"};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(rows[9 + i].substr(32, 13).find(items[i]), 0u);
  EXPECT_EQ(Highlighted(), 1);
  EXPECT_EQ(rows[22].substr(14, 57),
            "You may use your ARROW KEYS or LETTER KEYS to select.    ");
  // The line starts at column 15 and "You may use your " is 17 characters long, so this is the A
  // of ARROW.
  EXPECT_EQ(Attr(22, 15 + 17), 0x0C);  // the key names in light red
  EXPECT_EQ(rows[19].substr(33, 13), "Your Choice? ");
  EXPECT_EQ(Attr(19, 34), 0x0F);
}

struct MenuCase {
  const char* what;
  std::string keys;    // typed at the sysop's keyboard at the first prompt
  std::string screen;  // shown by the action that follows
};
// A failing case names itself, not a dump of its bytes.
void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.what; }

class MenuKeys : public GameTest,
                 public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuKeys, ChoosesTheAction) {
  StartLocal();
  // The keys are typed in one go, so the menu has to work through a run such as two downs and
  // ENTER without losing any.
  host.SysopTypes("Your Choice?", GetParam().keys);
  StopWhenShown(GetParam().screen);
  EXPECT_TRUE(RunsUntilStop(MainMenu));
}

const char kWords[] = "ubiquitous", kPhrases[] = "break the ice",
           kSentences[] = "lived here", kHelp[] = "Online BBS Door",
           kTopTen[] = "Top Ten Scores";

// Play starts on item 1 of 5. Up twice goes 1, 5, 4 and so to Help; down five times goes 2, 3, 4,
// 5, 1 and ENTER picks Words.
INSTANTIATE_TEST_SUITE_P(
    Menu, MenuKeys,
    ::testing::Values(
        MenuCase{"w", "w", kWords}, MenuCase{"W", "W", kWords},
        MenuCase{"p", "p", kPhrases}, MenuCase{"s", "s", kSentences},
        MenuCase{"S", "S", kSentences}, MenuCase{"h", "h", kHelp},
        MenuCase{"q", "q", kTopTen}, MenuCase{"Q", "Q", kTopTen},
        // Capitals are letters from either side.
        MenuCase{"local H", "H", kHelp}, MenuCase{"local P", "P", kPhrases},
        MenuCase{"ENTER at once", "\r", kWords},
        MenuCase{"up wraps to Quit", kUp + "\r", kTopTen},
        MenuCase{"down", kDown + "\r", kPhrases},
        MenuCase{"down twice", kDown + kDown + "\r", kSentences},
        MenuCase{"up twice", kUp + kUp + "\r", kHelp},
        MenuCase{"down five times wraps",
                 kDown + kDown + kDown + kDown + kDown + "\r", kWords},
        MenuCase{"a rejected key changes nothing", "7\r", kWords},
        MenuCase{"letters act whatever the highlight", kDown + kDown + "h",
                 kHelp}),
    [](const ::testing::TestParamInfo<MenuCase>& param) {
      std::string name;
      // Test names may not hold blanks, so "ENTER at once" becomes ENTER_at_once. The cast keeps a
      // negative char out of isalnum, where it would be undefined.
      for (const char* p = param.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST_F(GameTest, HighlightMovesAndWraps) {
  StartLocal();
  std::vector<int> seen;
  auto look = [&] { seen.push_back(Highlighted()); };
  host.SysopTypes("Your Choice?", kDown);
  ThenLook(look, kDown);
  ThenLook(look, kDown + kDown + kDown);
  ThenLook(look, kUp);
  ThenLook(look, kUp + kUp);
  ThenLook(look);
  EXPECT_TRUE(RunsUntilStop(MainMenu));
  // From item 1: down to 2, down to 3, three downs through 4 and 5 to 1, up to 5, two ups through
  // 4 to 3. A look comes after the whole run of keys typed before it.
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 1, 5, 3}));
}

TEST_F(GameTest, DownOnQuitWrapsToWords) {
  StartLocal();
  std::vector<int> seen;
  auto look = [&] { seen.push_back(Highlighted()); };
  host.SysopTypes("Your Choice?", kUp);
  ThenLook(look, kDown);
  ThenLook(look);
  EXPECT_TRUE(RunsUntilStop(MainMenu));
  EXPECT_EQ(seen, (std::vector<int>{5, 1}));
}

TEST_F(GameTest, RejectedKeys) {
  StartLocal();
  // Left and right are arrows the menu has no use for; the others are no item's letter.
  const std::vector<std::string> keys = {kLeft, kRight, "1", "9", "x", "%"};
  size_t next = 0;
  std::vector<std::string> problems;
  std::function<void()> look = [&] {
    // Row 19 after the rejection: blue from column 32, the prompt again in
    // white on black at column 34.
    if (Attr(19, 32) >> 4 != 1 || Attr(19, 33) >> 4 != 1 ||
        Attr(19, 80) >> 4 != 1 || Attr(19, 47) >> 4 != 1)
      problems.push_back("row 19 not blue after " + keys[next - 1]);
    if (Row(19).substr(33, 13) != "Your Choice? " || Attr(19, 34) != 0x0F)
      problems.push_back("no prompt after " + keys[next - 1]);
    if (Highlighted() != 1)
      problems.push_back("highlight moved by " + keys[next - 1]);
    if (host.terminalOut.find("Invalid selection!") == std::string::npos)
      problems.push_back("no message for " + keys[next - 1]);
    // Emptied after each look, so the next key has to produce a message of its own.
    host.terminalOut.clear();
  };
  // Six keys need six looks: this step types the first key without looking, the loop looks and
  // types the other five, and the last look has no keys and stops the visit.
  host.SysopTypes("Your Choice?", keys[next++]);
  while (next < keys.size()) ThenLook(look, keys[next++]);
  ThenLook(look);
  int64_t slept = host.sleptMs;
  EXPECT_TRUE(RunsUntilStop(MainMenu));
  EXPECT_EQ(problems, std::vector<std::string>{});
  // Six rejections of two seconds each, with 100 ms of slack apiece: at least 11400 ms.
  EXPECT_GE(host.sleptMs - slept, 6 * 1900);  // two seconds each
}

// A scan-code terminal's arrows: a zero byte, then H, P, K or M.
TEST_F(GameTest, CallerScanCodesAreArrowKeys) {
  StartRemote();
  std::vector<int> seen;
  auto look = [&] { seen.push_back(Highlighted()); };
  // The caller's counterpart of ThenLook: it looks first, then sends the reply over the line
  // instead of typing it at the local keyboard.
  auto then = [&](std::string reply) {
    host.When([] { return true; },
              [&, reply] {
                look();
                host.Send(reply);
              });
  };
  // Built from a count and a character, because a literal that begins with a zero byte would end
  // there and give an empty string.
  auto scan = [](char code) { return std::string(1, '\0') + code; };
  host.CallerReplies("Your Choice? ", scan('H'));  // up: Quit
  then(scan('P'));                                 // down: wraps to Words
  then(scan('P'));                                 // Phrases
  then(scan('K'));                                 // left: rejected
  then(scan('M'));                                 // right: rejected
  then("\r");
  host.When(
      [this] {
        return host.Sent().find("break the ice") != std::string::npos;
      },
      [] { throw Stop{}; });
  EXPECT_TRUE(RunsUntilStop(MainMenu));
  // Up from 1 gives 5, down wraps to 1, down gives 2, and the rejected left and right leave it at
  // 2. ENTER then opens Phrases.
  EXPECT_EQ(seen, (std::vector<int>{5, 1, 2, 2, 2}));
  size_t first = host.Sent().find("Invalid selection!");
  ASSERT_NE(first, std::string::npos);
  // Left and right are rejected separately, so a second message has to follow the first.
  EXPECT_NE(host.Sent().find("Invalid selection!", first + 1),
            std::string::npos);
  EXPECT_NE(host.Sent().find("\x1b[0m\a"), std::string::npos);  // the beep
}

// With Caps Lock on, the caller's H and P choose Help and Phrases.
TEST_F(GameTest, CallerCapitalsAreLetters) {
  // The same H and P that mean up and down after a zero byte arrive here without one, and must not
  // be taken for arrows.
  StartRemote();
  host.CallerReplies("Your Choice? ", "H");
  host.CallerReplies(kHelp, "\r");
  host.CallerReplies("Your Choice? ", "P");
  StopWhenShown(kPhrases);
  EXPECT_TRUE(RunsUntilStop(MainMenu));
  EXPECT_EQ(host.callerOut.find("Invalid selection!"), std::string::npos);
}

TEST_F(GameTest, MenuComesBackOnWordsAfterHelp) {
  StartLocal();
  host.SysopTypes("Your Choice?", kDown + kDown + kDown + "\r");  // item 4
  std::vector<std::string> help;
  host.When([this] { return ScreenShows(kHelp); },
            [&] {
              for (int row = 5; row <= 16; ++row) help.push_back(Row(row));
              host.Type("\r");
            });
  int afterHelp = 0;
  host.When([this] { return ScreenShows("Your Choice?"); },
            [&] {
              // Item 4 was highlighted when Help was chosen, so a 1 here shows that the menu
              // starts afresh rather than keeping its place.
              afterHelp = Highlighted();
              throw Stop{};
            });
  EXPECT_TRUE(RunsUntilStop(MainMenu));
  // If the help step never ran, the list is empty and the indexing below would read past its end.
  // Entry i is screen row i + 5.
  ASSERT_EQ(help.size(), 12u);
  EXPECT_EQ(help[0].substr(19, 41), "\xC9" + std::string(39, '\xCD') + "\xBB");
  EXPECT_EQ(help[1].substr(26, 13),
            "V\xFAO\xFAK\xFAR\xFAI\xFAN\xFA"
            "A");
  EXPECT_EQ(help[2].substr(21, 37), std::string(37, '\xC4'));
  EXPECT_EQ(help[3].substr(21, 38), "Vokrina  is an Online BBS Door        ");
  EXPECT_EQ(help[4].substr(21, 38), "Game that can be played from a BBS or ");
  EXPECT_EQ(help[5].substr(21, 38), "you can play it locally from the  DOS ");
  EXPECT_EQ(help[6].substr(21, 38), "prompt. It also allows you to Quit to ");
  EXPECT_EQ(help[7].substr(21, 38), "the menu from anywhere in the game.   ");
  EXPECT_EQ(afterHelp, 1);
}

TEST_F(GameTest, HelpColours) {
  StartLocal();
  host.SysopTypes("Your Choice?", "h");
  int yellow = 0, grey = 0;
  host.When([this] { return ScreenShows(kHelp); },
            [&] {
              // The text starts at column 22; "Vokrina" and two blanks take nine columns, which
              // puts "is" at column 31.
              yellow = Attr(8, 22);  // "Vokrina"
              grey = Attr(8, 31);    // "is"
              throw Stop{};
            });
  EXPECT_TRUE(RunsUntilStop(MainMenu));
  EXPECT_EQ(yellow, 0x1E);
  EXPECT_EQ(grey, 0x17);
}

// --- Quiz play ---------------------------------------------------------------

struct QuizCase {
  const char* what;
  std::string answers;  // what the caller sends, all at once
  int32_t score;
  std::vector<std::string> verdicts;
};
// A failing case names itself, not a dump of its bytes.
void PrintTo(const QuizCase& c, std::ostream* out) { *out << c.what; }

class QuizAnswers : public GameTest,
                    public ::testing::WithParamInterface<QuizCase> {};

TEST_P(QuizAnswers, ScoreAndVerdicts) {
  StartRemote();
  WriteFile("QUEST1.DAT", CrLfLines(kTwoQuestions));
  Score = 30;  // points of an earlier quiz stay
  // The whole visit's input is waiting before the quiz starts, so PlayQuiz must not throw away
  // keys meant for the second question.
  host.Send(GetParam().answers);
  PlayQuiz(1);
  EXPECT_EQ(Score, 30 + GetParam().score);
  // The verdicts in the order the caller saw them.
  std::vector<std::pair<size_t, std::string>> found;
  // A verdict that was not sent is left out, so leaving with Q at once gives an empty list.
  // Sorting by position restores the order in which the caller saw them.
  for (const char* v : {"Right one", "Wrong one", "Right two", "Wrong two"}) {
    size_t at = host.Sent().find(v);
    if (at != std::string::npos) found.push_back({at, v});
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> verdicts;
  for (auto& f : found) verdicts.push_back(f.second);
  EXPECT_EQ(verdicts, GetParam().verdicts);
}

// With "bd\ra\r" the d is refused, b stands and both answers are right: 20. An arrow counts as an
// answer without ENTER, so "a\r" after it belongs to the second question: 10. The scan-code string
// needs its length, 4, because it starts with a zero byte.
INSTANTIATE_TEST_SUITE_P(
    Quiz, QuizAnswers,
    ::testing::Values(
        QuizCase{"both right", "b\ra\r", 20, {"Right one", "Right two"}},
        QuizCase{
            "lower and upper case", "B\rc\r", 10, {"Right one", "Wrong two"}},
        QuizCase{"ENTER alone is wrong", "\r\r", 0, {"Wrong one", "Wrong two"}},
        QuizCase{"q leaves at once", "q\r", 0, {}},
        QuizCase{"Q after a wrong answer", "d\rQ\r", 0, {"Wrong one"}},
        QuizCase{"a second key is refused",
                 "bd\ra\r",
                 20,
                 {"Right one", "Right two"}},
        // An arrow key is a wrong answer: ANSI or scan code.
        QuizCase{"an ANSI arrow", "\x1b[Ba\r", 10, {"Wrong one", "Right two"}},
        QuizCase{"a scan-code arrow",
                 std::string("\0Pa\r", 4),
                 10,
                 {"Wrong one", "Right two"}},
        // A capital P is a letter like any other.
        QuizCase{"caller's P is a letter",
                 "P\ra\r",
                 10,
                 {"Wrong one", "Right two"}}));

TEST_F(GameTest, TwoQuizzesOfTheSameSetBothCount) {
  StartRemote();
  WriteFile("QUEST1.DAT", CrLfLines(kTwoQuestions));
  host.Send("b\ra\r");
  PlayQuiz(1);
  host.Send("b\ra\r");
  PlayQuiz(1);
  // The second quiz reads the file from its first question again: two right answers at 10 points,
  // twice.
  EXPECT_EQ(Score, 40);
}

TEST_F(GameTest, NoAnswerIn160SecondsIsWrong) {
  StartRemote();
  WriteFile("QUEST1.DAT", CrLfLines(kTwoQuestions));
  const int64_t start = host.MonotonicMs();
  int64_t answered = 0;  // when the caller's key came
  host.When([this] { return host.callerOut.find("Q two?") != std::string::npos; },
            [&] {
              answered = host.MonotonicMs();
              host.Send("a\r");
            });
  PlayQuiz(1);
  EXPECT_EQ(Score, 10);
  EXPECT_NE(host.Sent().find("Wrong one"), std::string::npos);
  EXPECT_GE(answered - start, 160 * 1000);
}

TEST_F(GameTest, QuizLayouts) {
  // The cursor positions expected for each set. Centring works out as (80 - 6) / 2 = 37 for "Q
  // one?" and (80 - 9) / 2 = 35, rounded down, for "Right one". Set 3 puts question, choices and
  // prompt at column 20 but still centres its verdicts.
  struct Case {
    int set;
    std::string question, choice, prompt, right, wrong;
  } cases[] = {
      // "Q one?" centred is column 37, "Right one" column 35, "Wrong one" too.
      {1, "\x1b[8;37f", "\x1b[11;33f", "\x1b[16;25f", "\x1b[16;35f",
       "\x1b[16;35f"},
      {2, "\x1b[8;37f", "\x1b[11;33f", "\x1b[16;25f", "\x1b[16;35f",
       "\x1b[16;35f"},
      {3, "\x1b[8;20f", "\x1b[11;20f", "\x1b[16;20f", "\x1b[16;35f",
       "\x1b[16;35f"},
  };
  StartRemote();
  for (const char* name : {"QUEST1.DAT", "QUEST2.DAT", "QUEST3.DAT"})
    WriteFile(name, CrLfLines(kTwoQuestions));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    // Each set is judged on its own output; text left from the set before could satisfy the
    // checks.
    host.Sent().clear();
    // Right for the first question and wrong for the second, so that both kinds of verdict are
    // sent.
    host.Send("b\rc\r");
    PlayQuiz(c.set);
    const std::string& out = host.Sent();
    EXPECT_NE(out.find(c.question + "\x1b[1;37;44mQ one?"), std::string::npos);
    EXPECT_NE(out.find(c.choice + "\x1b[1;37;40mA) a1"), std::string::npos);
    // substr(5) drops the escape, the bracket and "11;", leaving "33f" or "20f": choice D is on
    // row 14 in the same column as A on row 11.
    EXPECT_NE(out.find("\x1b[14;" + c.choice.substr(5) + "\x1b[1;37;40mD) d1"),
              std::string::npos);
    EXPECT_NE(out.find(c.prompt + "\x1b[1;37;40mSelect "), std::string::npos);
    EXPECT_NE(out.find(c.right + "\x1b[1;37;40mRight one"), std::string::npos);
    EXPECT_NE(out.find(c.wrong + "\x1b[1;37;40mWrong two"), std::string::npos);
  }
}

TEST_F(GameTest, QuestionBoxAndPromptOnTheLocalScreen) {
  StartLocal();
  WriteFile("QUEST1.DAT", CrLfLines(kTwoQuestions));
  std::vector<std::string> rows(24);
  host.When([this] { return ScreenShows("Q one?"); },
            [&] {
              for (int row = 1; row <= 23; ++row) rows[row] = Row(row);
              throw Stop{};
            });
  EXPECT_TRUE(RunsUntilStop([] { PlayQuiz(1); }));
  EXPECT_EQ(rows[7].substr(2, 72), "\xD5" + std::string(70, '\xCD') + "\xB8");
  EXPECT_EQ(rows[9].substr(2, 72), "\xD4" + std::string(70, '\xCD') + "\xBE");
  // Index 35 is column 36, a blank inside the box, followed by the question at column 37.
  EXPECT_EQ(rows[8].substr(35, 7), " Q one?");
  EXPECT_EQ(rows[11].substr(32, 5), "A) a1");
  EXPECT_EQ(rows[14].substr(32, 5), "D) d1");
  EXPECT_EQ(rows[16].substr(24, 43),
            "Select A, B, C, D or Q to Quit:            ");
}

TEST_F(GameTest, EmptyQuestionFileReturnsAtOnce) {
  StartLocal();
  WriteFile("QUEST2.DAT", "");
  // PlayQuiz must return without waiting for a key. Any wait throws Stop, and RunsUntilStop would
  // then give true.
  host.When([] { return true; }, [] { throw Stop{}; });  // any wait fails
  EXPECT_FALSE(RunsUntilStop([] { PlayQuiz(2); }));
  EXPECT_EQ(Score, 0);
}

TEST_F(GameTest, FileEndingInsideARecord) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string answer;
    int16_t error;
    bool shown;  // the four choices are on the screen
  } cases[] = {
      {"three lines", {"Q?", "A) a", "B) b"}, "", 62, false},
      {"five lines, answered",
       {"Q?", "A) a", "B) b", "C) c", "D) d"},
       "a\r",
       62,
       true},
      {"five lines, left with Q",
       {"Q?", "A) a", "B) b", "C) c", "D) d"},
       "q\r",
       0,
       true},
      {"seven lines",
       {"Q?", "A) a", "B) b", "C) c", "D) d", "A", "Right"},
       "a\r",
       62,
       true},
      {"a blank line after the last record",
       {"Q?", "A) a", "B) b", "C) c", "D) d", "A", "Right", "Wrong", ""},
       "a\r",
       62,
       false},
  };
  // A caller's visit each: an error ends it, and the error's own screen
  // clears the local one, so what was drawn is read from the caller's bytes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartRemote();
    WriteFile("QUEST3.DAT", CrLfLines(c.lines));
    const size_t mark = host.Sent().size();
    host.Send(c.answer);
    EXPECT_EQ(RunTimeErrorOf([] { PlayQuiz(3); }), c.error);
    if (c.error == 0) continue;  // Q left on a clear screen
    // The failing record's box is drawn (its top left corner at row 7,
    // column 3: the last box sent), and its choices after it or not.
    const std::string sent = host.callerOut.substr(mark);
    const size_t box = sent.rfind("\x1b[7;3f");
    ASSERT_NE(box, std::string::npos);
    const std::string drawn = sent.substr(box);
    EXPECT_NE(drawn.find("\xD5" + std::string(70, '\xCD') + "\xB8"), std::string::npos);
    EXPECT_EQ(drawn.find("\x1b[14;20f\x1b[1;37;40mD) d") != std::string::npos, c.shown);
  }
}

TEST_F(GameTest, QuizErrorsEndTheDoorThroughTheErrorLog) {
  host.commandTail = "LOCAL";
  WriteFile("QUEST1.DAT", CrLfLines({"Q?", "A) a", "B) b"}));
  std::filesystem::remove(dir / "QUEST2.DAT");
  host.When([this] { return ScreenShows("Compiled"); },
            [this] { host.Type("\r"); });
  host.SysopTypes("to Continue", "\r");
  host.SysopTypes("Your Choice?", "w");
  EXPECT_EQ(vantrel::RunInstalled(VokrinaMain), 0);
  std::string log = ReadFile("VANTREL.ERR");
  EXPECT_EQ(log.find("Vantrel: ERROR #  62  in Line 321  ON "), 0u);

  // A missing question file.
  std::filesystem::remove(dir / "VANTREL.ERR");
  host.When([this] { return ScreenShows("Compiled"); },
            [this] { host.Type("\r"); });
  host.SysopTypes("to Continue", "\r");
  host.SysopTypes("Your Choice?", "p");
  EXPECT_EQ(vantrel::RunInstalled(VokrinaMain), 0);
  EXPECT_EQ(
      ReadFile("VANTREL.ERR").find("Vantrel: ERROR #  53  in Line 320  ON "),
      0u);
}

// Leaving every quiz at once ends with no score in the list, which is still
// shown.
TEST_F(GameTest, QuittingAtOnceShowsTheListWithoutAnEntry) {
  StartLocal();
  host.SysopTypes("Your Choice?", "q");
  std::string place1;
  host.When([this] { return ScreenShows(kTopTen); },
            [&] {
              place1 = Row(4);
              host.Type("\r");
            });
  EXPECT_TRUE(Ends(MainMenu));
  // Score is still 0, and EndGame's RecordScore adds no entry for that, so first place shows the
  // list's filler name.
  EXPECT_EQ(place1.substr(0, 21), std::string(10, ' ') + " 1. NO NAME");
  EXPECT_TRUE(ScreenShows("Returning you to DOS"));
}

}  // namespace
