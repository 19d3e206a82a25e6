#include <string>

#include "vantrel/dropfile/droptest.h"
#include "vantrel/dropfile/getsys.h"
#include "vantrel/platform/descriptor.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/kit.h"
#include "vantrel/platform/locations.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;

namespace {

class Door32Test : public DropFileTest {
 protected:
  Door32Test() {
    EXPECT_TRUE(OpenSocketPair(socket_, peer_));
    EXPECT_TRUE(OpenPipe(pipeRead_, pipeWrite_));
    // A number that is surely no open descriptor: one just closed.
    int a = -1, b = -1;
    // Both ends are closed again at once; only the number is wanted.
    EXPECT_TRUE(OpenPipe(a, b));
    CloseDescriptor(a);
    CloseDescriptor(b);
    closed_ = a;
  }
  ~Door32Test() override {
    // closed_ is left out because it was closed in the constructor, and its number may since have
    // been given to another descriptor.
    for (int fd : {socket_, peer_, pipeRead_, pipeWrite_}) CloseDescriptor(fd);
  }
  void Read(const std::string& bytes) {
    Install("DOOR32.SYS", bytes);
    ReadDoor32();
  }
  // The link the door opens for the caller.
  std::string OpenedLink() {
    // Opening goes through the door's own code, so this shows the link really used, which can
    // differ from Session.CallerLinkSpec when that is empty.
    OpenCallerLink();
    CloseCallerLink();
    return host.linkSpec;
  }

  const std::string board = Fixture("door32/DOOR32.SYS");
  // The -1 values are in place before the constructor body fills in the real numbers.
  int socket_ = -1, peer_ = -1, pipeRead_ = -1, pipeWrite_ = -1, closed_ = -1;
};

TEST_F(Door32Test, TelnetCallerOnAnInheritedSocket) {
  StartAt(10, 0);
  Read(WithLines(board, {{2, std::to_string(socket_)}}));

  const SessionRecord& s = Session;
  EXPECT_EQ(s.DropFileKind, DropKind::Door32);
  EXPECT_EQ(s.CallerLinkSpec, "fd:" + std::to_string(socket_));
  EXPECT_EQ(s.LinkTelnet, TelnetMode::Auto);  // a TCP socket speaks telnet
  EXPECT_EQ(s.BaudText, "38400");
  EXPECT_EQ(s.LockedSpeedText, "38400");
  EXPECT_NE(s.BaudText, "LOCAL");
  EXPECT_EQ(s.ComPort, 1);
  EXPECT_EQ(s.DropBbsName, "Mystic BBS v1.12");
  EXPECT_EQ(s.UserRecord, 42);
  EXPECT_EQ(s.UserName, "John Smith");
  EXPECT_EQ(s.UserAlias, "Johnny");
  EXPECT_EQ(s.SecurityLevel, 30);
  EXPECT_EQ(s.MinutesLeft, 45);
  EXPECT_TRUE(s.AnsiMode);
  EXPECT_TRUE(s.ColorMode);
  EXPECT_EQ(s.NodeNumber, 2);
  // DOOR32.SYS carries no logon time; the reader takes the clock at the moment of reading, so
  // 10:00 gives 600 minutes.
  EXPECT_EQ(s.CallTimeText, "10:00");
  EXPECT_EQ(s.CallTimeMinutes, 600);
  EXPECT_EQ(s.TimesOn, 1);
  EXPECT_TRUE(s.LocalDisplay);
  EXPECT_EQ(OpenedLink(), "fd:" + std::to_string(socket_));
}

// An open socket makes the call remote under any type, but a pipe does so only with type 1 or 2. A
// remote type without an open handle falls back to stdio. Type 1 switches telnet off, even on
// stdio.
TEST_F(Door32Test, TheHandleDecidesTheLink) {
  enum Handle { kSocket, kPipe, kClosed, kMinusOne };
  struct Case {
    const char* what;
    std::string type;
    Handle handle;
    std::string link;  // "fd" for the handle itself; "" for a local session
    // The local cases expect Auto because the local branch does not touch this setting.
    TelnetMode telnet;
  };
  const Case cases[] = {
      {"telnet on a socket", "2", kSocket, "fd", TelnetMode::Auto},
      {"telnet, board writes -1", "2", kMinusOne, "stdio", TelnetMode::Auto},
      {"telnet, handle not open", "2", kClosed, "stdio", TelnetMode::Auto},
      {"serial on a descriptor", "1", kPipe, "fd", TelnetMode::Off},
      {"serial, board writes -1", "1", kMinusOne, "stdio", TelnetMode::Off},
      {"type 0 with a live socket", "0", kSocket, "fd", TelnetMode::Auto},
      {"type 0 with a pipe", "0", kPipe, "", TelnetMode::Auto},
      {"type 0, handle not open", "0", kClosed, "", TelnetMode::Auto},
      {"type 0 and -1", "0", kMinusOne, "", TelnetMode::Auto},
      {"unknown type, no socket", "7", kPipe, "", TelnetMode::Auto},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The local branch assigns neither the link nor the telnet mode, so values left by the
    // previous case would show up in this one.
    TheDoor().Reset();
    int fd = c.handle == kSocket   ? socket_
             : c.handle == kPipe   ? pipeRead_
             : c.handle == kClosed ? closed_
                                   : -1;
    Read(WithLines(board, {{1, c.type}, {2, std::to_string(fd)}}));
    // The descriptor number is known only at run time, so "fd" in the table is expanded here, for
    // example to "fd:7" for descriptor 7.
    std::string link = c.link == "fd" ? "fd:" + std::to_string(fd) : c.link;
    EXPECT_EQ(Session.CallerLinkSpec, link);
    EXPECT_EQ(Session.LinkTelnet, c.telnet);
    // A local session has no link to open, so OpenedLink is called only for remote cases.
    if (link.empty()) {
      EXPECT_EQ(Session.BaudText, "LOCAL");
      EXPECT_TRUE(Session.LocalMode);
      EXPECT_EQ(Session.ComPort, 0);
    } else {
      EXPECT_EQ(Session.BaudText, "38400");
      EXPECT_EQ(OpenedLink(), link);
    }
  }
}

// /FD: the sysop says the caller is on standard input and output, whatever
// the comm type and handle (Synchronet's standard I/O doors write 0 and -1).
// The call is remote; the link is VANTREL_COM1 when the sysop named one.
TEST_F(Door32Test, FdMakesARemoteCallOnStandardInputAndOutput) {
  struct Case {
    const char* what;
    std::string type;
    int handle;  // -2: the socket
    std::string com1;
    std::string link;
  };
  const Case cases[] = {
      {"type 0 and -1 (Synchronet standard I/O)", "0", -1, "", "stdio"},
      {"type 0 and a handle not open", "0", -3, "", "stdio"},
      {"type 2 and -1 (ENiGMA stdio)", "2", -1, "", "stdio"},
      {"type 2 and a live socket", "2", -2, "", "stdio"},
      {"type 0, the sysop's VANTREL_COM1", "0", -1, "fd:0", "fd:0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TheDoor().Reset();
    // Makes ReadDoor32 take its first branch, which clears the link spec and sets port 1, so the
    // link is looked up by port when it is opened.
    TheDoor().useFossil = true;
    // Assigned in each round, so one case's value cannot reach the next; the empty ones end on
    // stdio.
    host.env["VANTREL_COM1"] = c.com1;
    int fd = c.handle == -2 ? socket_ : c.handle == -3 ? closed_ : c.handle;
    Read(WithLines(board, {{1, c.type}, {2, std::to_string(fd)}}));
    // The speed from the file survives even with type 0, where the local branch would have
    // replaced it with LOCAL.
    EXPECT_EQ(Session.BaudText, "38400");
    EXPECT_FALSE(Session.LocalMode);
    EXPECT_EQ(Session.ComPort, 1);
    // The type stays in the session as the file gave it; only the choice of link ignores it.
    EXPECT_EQ(Session.CommType, static_cast<CommKind>(ParseInt(c.type)));
    EXPECT_EQ(OpenedLink(), c.link);
  }
}

// Any emulation from 1 up switches on both ANSI and colour, and an empty line counts as 0. Nodes
// below 1, or left blank, become 1: "-2" gives node 1.
TEST_F(Door32Test, EmulationAndNode) {
  struct Case {
    std::string emulation, node;
    // -1 stands for true here; the checks only compare it with 0.
    int16_t ansi, nodeNumber;
  };
  const Case cases[] = {{"0", "2", 0, 2},  {"1", "2", -1, 2}, {"2", "5", -1, 5},
                        {"3", "0", -1, 1}, {"4", "", -1, 1},  {"", "-2", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.emulation + "/" + c.node);
    TheDoor().Reset();
    Read(WithLines(board, {{10, c.emulation}, {11, c.node}}));
    EXPECT_EQ(Session.AnsiMode, c.ansi != 0);
    EXPECT_EQ(Session.ColorMode, c.ansi != 0);
    EXPECT_EQ(Session.NodeNumber, c.nodeNumber);
  }
}

// Runs the whole door, from configuration file to exit, instead of calling ReadDoor32 directly.
TEST_F(Door32Test, LocalLogonWithABlankTwelfthLineIsNotWrittenBack) {
  std::string local = Fixture("door32/LOCAL.SYS");
  WriteFile("DOOR32.SYS", local);
  // The configuration gives the drop file's full path, so DoorStart finds it without the fixture's
  // Read.
  WriteFile("DOOR.CFG", CrLfLines({(dir / "DOOR32.SYS").string(), "The Board",
                                   "Ann", "Sysop"}));
  host.commandTail = "DOOR.CFG";
  host.SetTime(10, 0);
  DoorStart();
  EXPECT_EQ(Session.DropFileKind, DropKind::Door32);
  EXPECT_EQ(Session.UserName, "Ann Sysop");
  EXPECT_EQ(Session.FirstName, "Ann");
  EXPECT_EQ(Session.SecurityLevel, 255);
  EXPECT_EQ(Session.MinutesLeft, 120);
  EXPECT_TRUE(Session.LocalMode);
  // No link may be opened for a local caller.
  EXPECT_EQ(host.linkOpens, 0);

  Spend(5);
  EXPECT_TRUE(Ends([] { ExitDoor(Farewell::None); }));
  EXPECT_EQ(ReadFile("DOOR32.SYS"), local);
}

TEST_F(Door32Test, RefusedFiles) {
  EXPECT_EQ(ErrorOf([&] {
              // The handle is parsed as a 32-bit number, so this value overflows with error 6
              // before any descriptor is checked.
              Read(WithLines(board, {{2, "99999999999"}}));
            }).number,
            6);
  EXPECT_EQ(ErrorLocation, LocDoor32);

  TheDoor().Reset();
  // The test creates no NODE2 directory, so opening the file fails with error 53, file not found.
  Session.DropFilePath = Upper((dir / "NODE2" / "DOOR32.SYS").string());
  EXPECT_EQ(ErrorOf(ReadDoor32).number, 53);
  EXPECT_EQ(ErrorLocation, LocDoor32);
}

}  // namespace
