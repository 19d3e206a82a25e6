// The hangman door on the fake host: a caller on COM1 from a board that
// writes DOOR.SYS, keys scripted, the clock moved only by waiting; and the
// score file updated by eight processes at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hangman.h"
#include "vantrel/door.h"
#include "vantrel/testing/fake_host.h"

using namespace vantrel::testing;

namespace {

class HangmanTest : public ::testing::Test {
 protected:
  HangmanTest() {
    Write("HANGMAN.CFG", "DOOR.SYS\r\nThe Board\r\nSam\r\nSysop\r\n");
    Write("DOOR.SYS",
          "COM1:\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\nN\r\nN\r\nN\r\n"
          "ANN LEE\r\nTOWN\r\n\r\n\r\nPW\r\n100\r\n5\r\n01/02/94\r\n"
          "3600\r\n60\r\nGR\r\n");
    host.commandTail = "HANGMAN.CFG";
    host.CallerReplies("\x1b[6n", "\x1b[1;1R");  // the terminal has ANSI
  }
  void Write(const std::string& name, const std::string& bytes) {
    host.WriteFile(name, bytes);
  }
  std::string Read(const std::string& name) { return host.ReadFile(name); }
  bool Sent(const std::string& text) const {
    return host.callerOut.find(text) != std::string::npos;
  }
  // One game of word with these letters typed in turn, then back to the
  // board.
  void Play(const std::string& word, const std::string& letters) {
    host.CallerReplies("Your choice? ", "p");
    for (char c : letters) host.CallerReplies("A letter: ", std::string(1, c));
    host.CallerReplies("ENTER", "\r");
    host.CallerReplies("Your choice? ", "q");
    EXPECT_EQ(vantrel::RunInstalled([&] { PlayHangman({word}); }), 0);
  }

  FakeHost host;
  ScopedFakeHost installed{host};  // a fresh session in the host's directory
};

TEST_F(HangmanTest, FoundTheWordAndCounted) {
  Play("CAT", "ctxa");
  EXPECT_TRUE(Sent("C _ T "));
  EXPECT_TRUE(Sent("Missed: X"));
  EXPECT_TRUE(Sent("Saved!"));
  EXPECT_TRUE(Sent("Thank you for using"));
  EXPECT_EQ(Read("HANGMAN.SCO"), "ANN LEE,1,0\r\n");
}

TEST_F(HangmanTest, SixMissesHang) {
  Play("CAT", "bdefgh");
  EXPECT_TRUE(Sent("Hanged. It was CAT."));
  EXPECT_EQ(Read("HANGMAN.SCO"), "ANN LEE,0,1\r\n");
}

// The gallows: the post's foot joins the box's bottom edge (╧), the beam
// starts on its top with a corner (┌), the ground meets the double frame
// (╟ ╢) and crosses the post (┼).
TEST_F(HangmanTest, TheGallowsJoinsItsFrame) {
  Play("CAT", "cat");
  for (const char* joint : {"\xCF", "\xDA", "\xC7", "\xB6", "\xC5"})
    EXPECT_TRUE(Sent(joint)) << static_cast<int>(static_cast<unsigned char>(*joint));
}

TEST_F(HangmanTest, SilenceLosesTheGame) {
  host.CallerReplies("Your choice? ", "p");
  host.CallerReplies("ENTER", "\r");
  host.CallerReplies("Your choice? ", "q");
  EXPECT_EQ(vantrel::RunInstalled([] { PlayHangman({"CAT"}); }), 0);
  EXPECT_TRUE(Sent("Too slow: the word was CAT."));
  EXPECT_EQ(Read("HANGMAN.SCO"), "ANN LEE,0,1\r\n");
}

// A score file someone edited by hand: lines without two commas are kept
// as they are, counts out of range are held, and the caller's line counts on.
TEST_F(HangmanTest, AHandEditedScoreFileIsReadSafely) {
  Write("HANGMAN.SCO", "just a note\r\nANN LEE,99999999999999999999,-5\r\nBob,2,x\r\n");
  Play("CAT", "cat");
  EXPECT_EQ(Read("HANGMAN.SCO"), "just a note\r\nANN LEE,1000000,0\r\nBob,2,x\r\n");
  std::vector<Standing> standings = Standings();
  ASSERT_EQ(standings.size(), 2u);
  EXPECT_EQ(standings[0].won, 999999);  // read back held to the bound
  EXPECT_EQ(standings[1].name, "Bob");
  EXPECT_EQ(standings[1].lost, 0);
}

// The minutes left stay current on the menu while the caller thinks.
TEST_F(HangmanTest, TheTimeLeftIsKeptCurrent) {
  host.SetTime(10, 0, 0);
  host.CallerReplies("Your choice? ", "");
  host.After(150, [&] { host.Send("q"); });
  EXPECT_EQ(vantrel::RunInstalled([] { PlayHangman({"CAT"}); }), 0);
  EXPECT_TRUE(Sent("Time left: 60 min"));
  EXPECT_TRUE(Sent("Time left: 58 min"));
}

// Another node holding the score file's lock: the game is not counted, the
// caller is told, and the visit goes on to the board as usual.
TEST_F(HangmanTest, ABusyScoreFileCostsTheGameNotTheVisit) {
  vantrel::FileLock other("HANGMAN.LCK");  // held by another "node"
  Play("CAT", "cat");
  EXPECT_TRUE(Sent("the score file is busy"));
  EXPECT_TRUE(Sent("Thank you for using"));
  EXPECT_FALSE(std::filesystem::exists("HANGMAN.SCO"));
  bool told = false;
  for (const std::string& f : host.failures)
    told = told || f.find("HANGMAN.LCK: locked by another process") != std::string::npos;
  EXPECT_TRUE(told) << testing::PrintToString(host.failures);
}

// Eight nodes ending five games each at the same moment, one caller and
// one of their own each: every game is counted.
TEST_F(HangmanTest, EightProcessesUpdatingTheScoreFileLoseNothing) {
  constexpr int kNodes = 8, kGames = 5;
  std::vector<pid_t> nodes;
  for (int n = 0; n < kNodes; ++n) {
    pid_t pid = ::fork();
    if (pid == 0) {
      installed.TakeAway();  // real time: the other nodes really hold the lock
      bool all = true;
      for (int g = 0; g < kGames; ++g) {
        all = RecordGame("Ann Lee", g % 2 == 0) && all;
        all = RecordGame("Node " + std::to_string(n), true) && all;
      }
      ::_exit(all ? 0 : 1);
    }
    nodes.push_back(pid);
  }
  for (pid_t pid : nodes) {
    int status = -1;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<Standing> standings = Standings();
  ASSERT_EQ(standings.size(), 9u);
  EXPECT_EQ(standings[0].name, "Ann Lee");
  EXPECT_EQ(standings[0].won, kNodes * 3);
  EXPECT_EQ(standings[0].lost, kNodes * 2);
  for (size_t i = 1; i < standings.size(); ++i) {
    EXPECT_EQ(standings[i].won, kGames) << standings[i].name;
    EXPECT_EQ(standings[i].lost, 0) << standings[i].name;
  }
}

}  // namespace
