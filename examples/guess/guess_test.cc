// The guess door on the fake host: a caller on COM1 from a board that
// writes DOOR.SYS, answers scripted, the clock moved only by waiting.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "guess.h"
#include "vantrel/door.h"
#include "vantrel/testing/fake_host.h"

using namespace vantrel::testing;

namespace {

class GuessTest : public ::testing::Test {
 protected:
  GuessTest() {
    host.WriteFile("GUESS.CFG", "DOOR.SYS\r\nThe Board\r\nAnn\r\nSysop\r\n");
    host.WriteFile("DOOR.SYS",
                   "COM1:\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\nN\r\nN\r\nN\r\n"
                   "JO~HN SM^ITH\r\nTOWN\r\n\r\n\r\nPW\r\n100\r\n5\r\n01/02/94\r\n"
                   "3600\r\n60\r\nGR\r\n");
    host.commandTail = "GUESS.CFG";
    // The terminal answers the ANSI probe; ENTER at every pause.
    host.CallerReplies("\x1b[6n", "\x1b[1;1R");
  }
  static ino_t Inode(const char* name) {
    struct stat st {};
    return stat(name, &st) == 0 ? st.st_ino : 0;
  }
  bool Sent(const std::string& text) const {
    return host.callerOut.find(text) != std::string::npos;
  }

  FakeHost host;
  ScopedFakeHost installed{host};  // a fresh session in the host's directory
};

// With 42 as the secret, 50 draws "Lower.", 25 draws "Higher." and 42 wins on turn 3.
TEST_F(GuessTest, HigherLowerRightAndBackToTheBoard) {
  host.CallerReplies("Guess 1: ", "50\r");
  host.CallerReplies("Guess 2: ", "25\r");
  host.CallerReplies("Guess 3: ", "42\r");
  host.CallerReplies("ENTER", "\r");
  const ino_t before = Inode("DOOR.SYS");
  EXPECT_EQ(vantrel::RunInstalled([] { PlayGuess(42); }), 0);
  // The caller's name as typed: markers in it are not colour markup.
  EXPECT_TRUE(Sent("Hello, JO~HN!"));
  EXPECT_TRUE(Sent("Lower."));
  EXPECT_TRUE(Sent("Higher."));
  EXPECT_TRUE(Sent("Right, in 3!"));
  EXPECT_TRUE(Sent("Thank you for using"));
  EXPECT_NE(Inode("DOOR.SYS"), before) << "the drop file was not written back";
}

// "Guess 1: " has no scripted reply, so Ask runs out its 60 seconds and returns nothing. The loop
// then breaks before a second prompt.
TEST_F(GuessTest, SilenceIsATimeOutNotAGuess) {
  host.CallerReplies("ENTER", "\r");
  EXPECT_EQ(vantrel::RunInstalled([] { PlayGuess(7); }), 0);
  EXPECT_TRUE(Sent("Too slow!"));
  EXPECT_TRUE(Sent("It was 7."));
  EXPECT_FALSE(Sent("Guess 2: "));
}

// GUESS_FAIL makes PlayGuess throw just after Start, so the secret is never used. The run still
// returns 0.
TEST_F(GuessTest, AFailingDoorIsReportedAndTheDropFileWrittenBack) {
  host.SetEnv("GUESS_FAIL", "1");
  const ino_t before = Inode("DOOR.SYS");
  EXPECT_EQ(vantrel::RunInstalled([] { PlayGuess(7); }), 0);
  std::ifstream log("VANTREL.ERR");
  std::string line;
  ASSERT_TRUE(std::getline(log, line)) << "no line in VANTREL.ERR";
  EXPECT_NE(line.find("ERROR #"), std::string::npos) << line;
  EXPECT_NE(Inode("DOOR.SYS"), before) << "the drop file was not written back";
}

}  // namespace
