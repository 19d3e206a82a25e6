// A caller who floods the line never keeps the visit past its time: each
// class of byte, from the moment the door waits at the first pause, at the
// menu or at a question, and the time limit still ends the visit on the
// minute it must.
#include <algorithm>
#include <string>

#include "vokrina/vokrina.h"
#include "tests/door_support.h"

using namespace door_support;

namespace {

// A line that always has more: each read hands over the next 64 bytes of
// the pattern, 10 ms after the previous read (6.4 KB a second).
class FloodingCaller : public FakeHost {
 public:
  std::string pattern;
  bool flooding = false;
  size_t at = 0;

  int LinkRead(char* buffer, int max) override {
    if (!flooding) return FakeHost::LinkRead(buffer, max);
    SleepMs(10);
    int n = std::min(max, 64);
    for (int i = 0; i < n; ++i) buffer[i] = pattern[at++ % pattern.size()];
    return n;
  }
};

std::string Bytes(int from, int to, const std::string& except = "") {
  std::string out;
  for (int b = from; b <= to; ++b)
    if (except.find(static_cast<char>(b)) == std::string::npos)
      out += static_cast<char>(b);
  return out;
}

std::string Telnet() {
  const std::string iac = "\xff";
  return iac + "\xfd\x01" + iac + "\xfb\x1f" + iac + "\xfa\x1f" +
         std::string("\x00\x50\x00\x19", 4) + iac + "\xf0" + iac + "\xf1" +
         iac + "\xf6" + iac + "\xfe\x03" + iac + "\xfc\x00";
}

struct FloodClass {
  const char* name;
  std::string pattern;
  bool telnet;
  bool utf8 = false;  // the caller's terminal takes UTF-8
};

struct Place {
  const char* name;
  const char* reply;  // what the caller answers at the menu first ("" none)
  const char* marker; // the flood begins once this was sent
};

// Each flood is a visit of its own, on a host of its own (one that floods):
// the game's files and the board's are written in that host's directory.
class FloodTest : public DoorTest {
 protected:
  void WriteFiles(FakeHost& caller) {
    for (const char* name :
         {"QUEST1.DAT", "QUEST2.DAT", "QUEST3.DAT", "VOKRINA.DAT"})
      caller.WriteFile(name, FileBytes(SourcePath(std::string("data/") + name)));
    // Two minutes left at 10:00:00: the accounting at 10:01:00 leaves one,
    // and the visit ends there.
    caller.WriteFile("DOOR.CFG", CrLfLines({"DOOR.SYS", "The Board", "Ann", "Sysop"}));
    caller.WriteFile("DOOR.SYS",
                     CrLfLines(RemoteDoorSysLines({.seconds = "120", .minutes = "2"})));
  }
};

TEST_F(FloodTest, TimeLimitHoldsUnderEveryFlood) {
  const FloodClass classes[] = {
      {"controls", Bytes(0, 31, "\x1b"), false},
      {"32-127", Bytes(32, 127, "Qq"), false},
      {"128-255", Bytes(128, 255), false},
      {"escape sequences",
       "\x1b[1;\x1b[1;\x1b[A\x1b[B\x1bOC\x1b[5~\x1b[[A\x1b[?25h\x1b", false},
      {"telnet commands", Telnet(), true},
      // Nothing in either of these is a key.
      {"telnet requests refused each time", "\xff\xfd\x18", true},
      {"UTF-8 characters without a CP437 key", "\xf0\x9f\x98\x80", false,
       true},
  };
  const Place places[] = {
      {"first pause", "", "to Continue"},
      {"menu", "", "Your Choice? "},
      {"question", "w", "Select "},
  };
  for (const FloodClass& c : classes) {
    for (const Place& p : places) {
      SCOPED_TRACE(std::string(c.name) + " at the " + p.name);
      FloodingCaller caller;
      ScopedFakeHost flooded(caller);  // a fresh session in its directory
      WriteFiles(caller);
      caller.commandTail = "DOOR.CFG";
      caller.linkInfo.telnet = c.telnet;
      if (c.utf8) caller.SetEnv("VANTREL_CHARSET", "utf8");
      caller.pattern = c.pattern;
      caller.CallerReplies("\x1b[6n", "\x1b[1;1R");
      if (std::string(p.marker) != "to Continue") {
        caller.CallerReplies("to Continue", "\r");
        caller.CallerReplies("to Continue", "\r");
      }
      if (*p.reply) caller.CallerReplies("Your Choice? ", p.reply);
      const std::string marker = p.marker;
      caller.When(
          [&caller, marker] {
            return caller.callerOut.find(marker) != std::string::npos;
          },
          [&caller] { caller.flooding = true; });
      EXPECT_TRUE(Ends(VokrinaMain));
      EXPECT_TRUE(caller.flooding) << "the flood never began";
      EXPECT_NE(caller.callerOut.find("Sorry, but your time has expired!"),
                std::string::npos);
      // 10:01:00 and the goodbye's pauses, not a moment of flood more.
      EXPECT_LE(caller.MonotonicMs(), 65000);
      EXPECT_NE(caller.ReadFile("DOOR.SYS").find("JOHN SMITH"), std::string::npos);
    }
  }
}

}  // namespace
