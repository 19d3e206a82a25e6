// A door with global names of its own that the library also has inside it
// (Trim, Lower, FileExists, DateText, ReadTextLines, a Screen class, a
// Session, a PressEnter), built as a door author builds one: door.h, the
// fake host's header and the archives, nothing else. It links, and each
// name is the door's own while vantrel:: keeps the framework's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vantrel/door.h"
#include "vantrel/testing/fake_host.h"

std::string Trim(const std::string& text) { return "door's Trim(" + text + ")"; }
std::string Lower(std::string text) { return "door's Lower(" + text + ")"; }
bool FileExists(const std::string&) { return true; }
std::string DateText() { return "door's date"; }
std::vector<std::string> ReadTextLines(const std::string& name) { return {"door's", name}; }

class Screen {
 public:
  Screen();
  int rows;
};
Screen::Screen() : rows(50) {}

int Session = 7;

int pressed = 0;
void PressEnter() { ++pressed; }

namespace {

using namespace vantrel::testing;

TEST(DoorNames, TheDoorsOwnAndTheFrameworksSideBySide) {
  FakeHost host;
  ScopedFakeHost installed(host);
  host.WriteFile("NAMES.CFG", "DOOR.SYS\r\nThe Board\r\nAnn\r\nSysop\r\n");
  host.WriteFile("DOOR.SYS",
                 "COM1:\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\nN\r\nN\r\nN\r\n"
                 "JOHN SMITH\r\nTOWN\r\n\r\n\r\nPW\r\n100\r\n5\r\n01/02/94\r\n"
                 "3600\r\n60\r\nGR\r\n");
  host.commandTail = "NAMES.CFG";
  host.CallerReplies("to Continue", "\r");
  EXPECT_EQ(vantrel::RunInstalled([] {
              vantrel::Start({.title = "NAMES", .name = "NAMES", .detectTerminal = false});
              PressEnter();           // the door's own
              vantrel::PressEnter();  // the framework's prompt, waiting for ENTER
              vantrel::Goodbye(false);
            }),
            0);
  EXPECT_EQ(pressed, 1);
  EXPECT_NE(host.callerOut.find(" Press (ENTER) to Continue "), std::string::npos)
      << host.callerOut;

  EXPECT_EQ(Trim(" a "), "door's Trim( a )");
  EXPECT_EQ(vantrel::Trim(" a "), "a");
  EXPECT_EQ(Lower("AB"), "door's Lower(AB)");
  EXPECT_EQ(vantrel::Lower("AB"), "ab");
  EXPECT_TRUE(FileExists("NO-SUCH.FILE"));
  EXPECT_FALSE(vantrel::FileExists("NO-SUCH.FILE"));
  EXPECT_EQ(DateText(), "door's date");
  EXPECT_EQ(vantrel::DateText().size(), 10u);  // mm-dd-yyyy
  EXPECT_EQ(ReadTextLines("X"), (std::vector<std::string>{"door's", "X"}));
  EXPECT_EQ(Screen().rows, 50);
  EXPECT_EQ(Session, 7);
}

}  // namespace
