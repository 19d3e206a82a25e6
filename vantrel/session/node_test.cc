// The node socket of a session: a viewer on a real Unix socket attached to
// a session on the fake host; what it gets (the whole screen at once, then
// the changes; the end) and what its keys do (sysop keys, whatever the
// local console's trust; Escape ends chat; F5's shell runs on the viewer).
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "vantrel/dropfile/session.h"
#include "vantrel/dropfile/timeleft.h"
#include "vantrel/terminal/ansi.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/nodes.h"
#include "vantrel/terminal/screen.h"
#include "vantrel/platform/trust.h"
#include "vantrel/platform/viewers.h"
#include "vantrel/screen/display.h"
#include "vantrel/session/node.h"
#include "vantrel/session/vantrel.h"
#include "tests/test_support.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

TEST(ViewerMessages, Framing) {
  const std::string two =
      viewers::Message('S', "abc") + viewers::Message('K', std::string(300, 'x'));
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> payloads;  // of the messages taken, in order
    size_t left;                        // bytes left waiting
    bool bad;
  };
  const Case cases[] = {
      {"empty", "", {}, 0, false},
      {"header only", two.substr(0, 4), {}, 4, false},
      {"a message split", two.substr(0, 7), {}, 7, false},
      {"one whole, one partial", two.substr(0, 10), {"abc"}, 2, false},
      {"two at once", two, {"abc", std::string(300, 'x')}, 0, false},
      {"an empty payload", viewers::Message('D', ""), {""}, 0, false},
      {"too long a payload", std::string("S\xff\xff\xff\x7f", 5), {}, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string buffer = c.bytes;
    char type = 0;
    std::string payload;
    bool bad = false;
    std::vector<std::string> taken;
    while (viewers::TakeMessage(buffer, type, payload, bad))
      taken.push_back(payload);
    EXPECT_EQ(taken, c.payloads);
    EXPECT_EQ(buffer.size(), c.left);
    EXPECT_EQ(bad, c.bad);
  }
}

// A remote caller on node 7 (the fake link), the console published.
class NodeTest : public DoorTest {
 protected:
  void SetUp() override {
    host.SetTime(10, 0);
    WriteRemoteDropFile({.node = "7"});
    TheDoor().title = "VOKRINA";
    TheDoor().version = " 1.5";
    DoorStart();
    Session.AnsiMode = true;
    TheDoor().keyTimeoutSeconds = 900;
  }
  void TearDown() override {
    for (int fd : open_) close(fd);
  }

  std::string SocketPath() {
    return nodes::SocketPath((dir / "nodes").string(), 7);
  }
  // A socket of the test's own bound at the node's path; -1 when it cannot.
  int BoundAtSocketPath() {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    SocketPath().copy(address.sun_path, sizeof address.sun_path - 1);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
      return fd;
    close(fd);
    return -1;
  }

  // A viewer attached: connected and its attach message sent (with how its
  // terminal takes text: "raw" or "utf8").
  int Attach(const std::string& charset = "raw") {
    std::string reason;
    int fd = nodes::Connect(SocketPath(), reason);
    EXPECT_GE(fd, 0) << reason;
    open_.push_back(fd);
    Send(fd, viewers::Message(viewers::kAttach, charset));
    viewers::Service(true);
    return fd;
  }
  void Send(int fd, const std::string& bytes) {
    ASSERT_TRUE(nodes::SendAll(fd, bytes, 1000));
  }
  void Keys(int fd, const std::string& keys) {
    Send(fd, viewers::Message(viewers::kKeys, keys));
  }

  // Whatever the door has sent the viewer so far, as messages.
  struct Got {
    std::string screen;       // the 'S' payloads joined
    std::vector<char> other;  // the types of the rest
    std::string end;          // the 'E' payload
    bool closed = false;
  };
  Got Read(int fd) {
    Got got;
    std::string in;
    char chunk[65536];
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) break;
      ssize_t n = recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) {
        got.closed = true;
        break;
      }
      in.append(chunk, static_cast<size_t>(n));
    }
    char type = 0;
    std::string payload;
    bool bad = false;
    while (viewers::TakeMessage(in, type, payload, bad)) {
      if (type == viewers::kScreen) {
        got.screen += payload;
      } else {
        got.other.push_back(type);
        if (type == viewers::kEnd) got.end = payload;
      }
    }
    return got;
  }

  // Row of the viewer's terminal after everything it was sent.
  std::string Shows(const std::string& sent, int row) {
    Screen terminal;
    AnsiInterpreter ansi(terminal);
    ansi.Feed(sent);
    return terminal.RowText(row);
  }

  // One wait of the input routine that ends on its own after 2 seconds.
  void Wait() { GetInput({.timeoutSeconds = 2, .echo = false}); }

  std::vector<int> open_;
};

TEST_F(NodeTest, PublishedPrivatelyAndRemovedAtTheEnd) {
  namespace fs = std::filesystem;
  ASSERT_TRUE(fs::exists(SocketPath()));
  EXPECT_EQ(fs::status(dir / "nodes").permissions() & fs::perms::all,
            fs::perms::owner_all);
  EXPECT_EQ(fs::status(SocketPath()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  int viewer = Attach();
  UnpublishNode();
  Got got = Read(viewer);
  EXPECT_EQ(got.end, "node 7 has ended");
  EXPECT_TRUE(got.closed);
  EXPECT_FALSE(fs::exists(SocketPath()));
}

TEST_F(NodeTest, StaleSocketIsReplaced) {
  UnpublishNode();
  // A socket file nobody listens on, as a killed door leaves it.
  int stale = BoundAtSocketPath();
  ASSERT_GE(stale, 0);
  close(stale);
  PublishNode();
  EXPECT_TRUE(nodes::Listening());
  Attach();
}

// A node another live door publishes is never taken; this session goes on
// unpublished, and the sysop is told.
TEST_F(NodeTest, LiveSocketOfAnotherDoorIsNeverTaken) {
  UnpublishNode();
  int other = BoundAtSocketPath();
  ASSERT_GE(other, 0);
  ASSERT_EQ(listen(other, 4), 0);
  const std::string path = SocketPath();
  host.failures.clear();
  PublishNode();
  EXPECT_FALSE(nodes::Listening());
  ASSERT_EQ(host.failures.size(), 1u);
  EXPECT_NE(host.failures[0].find("node 7 is not published"), std::string::npos)
      << host.failures[0];
  UnpublishNode();  // removes nothing of the other door's
  EXPECT_TRUE(std::filesystem::exists(path));
  std::string reason;
  int probe = nodes::Connect(path, reason);
  EXPECT_GE(probe, 0) << reason;
  if (probe >= 0) close(probe);
  close(other);
}

TEST_F(NodeTest, WholeScreenOnAttachThenOnlyChanges) {
  DisplayText("Main Menu", {.fg = LightCyan, .bg = Blue, .row = 5, .col = 30});
  ShowStatusLine();
  int viewer = Attach();
  console::Flush();
  Got first = Read(viewer);
  EXPECT_EQ(Shows(first.screen, 5).substr(29, 9), "Main Menu");
  EXPECT_EQ(Shows(first.screen, 24).substr(0, 20), "7 (38400) JOHN SMITH");
  EXPECT_NE(Shows(first.screen, 25).find("HOME=Help"), std::string::npos);

  console::Flush();
  EXPECT_EQ(Read(viewer).screen, "");  // nothing changed, nothing sent
  DisplayText("W", {.fg = Yellow, .row = 9, .col = 33});
  console::Flush();
  Got next = Read(viewer);
  EXPECT_LT(next.screen.size(), 40u);
  EXPECT_EQ(Shows(first.screen + next.screen, 9).substr(32, 1), "W");

  // A second viewer gets the current screen whole, the first goes on.
  int second = Attach();
  console::Flush();
  Got whole = Read(second);
  EXPECT_EQ(Shows(whole.screen, 9).substr(32, 1), "W");
  EXPECT_EQ(Shows(whole.screen, 5).substr(29, 9), "Main Menu");
}

// Keys from a viewer drive the key table even where the local console is
// not trusted (the caller may sit at it); the caller's bytes never do.
TEST_F(NodeTest, ViewerKeysAreSysopKeys) {
  SetConsoleKeysTrusted(false);
  int viewer = Attach();
  Keys(viewer, "\x1b[A\x1b[A");  // Up twice, arrow keys off: ten minutes more
  Wait();
  EXPECT_EQ(Session.TimeAdjust, -10);
  Keys(viewer, "\x1b[C");  // Right: a level up
  Wait();
  EXPECT_EQ(Session.SecurityLevel, 101);
  // Keys from a second viewer count as well.
  int second = Attach();
  Keys(second, "\x1b[A");
  Wait();
  EXPECT_EQ(Session.TimeAdjust, -15);

  host.Send("\x1b[A\x1b[21~\x1b[15~\x1b[19~");  // Up, F10, F5, F8 as the caller
  host.Type("\x1b[A");                        // and at the untrusted console
  Wait();
  EXPECT_EQ(Session.TimeAdjust, -15);
  EXPECT_EQ(host.Sent().find("Sysop CHAT"), std::string::npos);
}

// Every toggle of the key table from a viewer's terminal (xterm's keys),
// the local console untrusted.
TEST_F(NodeTest, ViewerTogglesAndExit) {
  SetConsoleKeysTrusted(false);
  struct Case {
    const char* name;
    const char* keys;
    int (*field)();  // the state the key toggles
  };
  const Case cases[] = {
      {"Home", "\x1b[H", [] { return int{TheDoor().keyHelpShown}; }},
      {"F3", "\x1bOR", [] { return int{Session.PrinterOn}; }},
      {"F4", "\x1bOS", [] { return int{Session.PageBell}; }},
      {"F7", "\x1b[18~", [] { return int{Session.CallerAlarm}; }},
      {"F9", "\x1b[20~", [] { return int{Session.LocalDisplay}; }},
  };
  int viewer = Attach();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = c.field();
    Keys(viewer, c.keys);
    Wait();
    EXPECT_NE(c.field(), before);
    Keys(viewer, c.keys);
    Wait();
    EXPECT_EQ(c.field(), before);
  }
  Keys(viewer, "\x1b[19~");  // F8: the caller is sent back to the board
  EXPECT_TRUE(Ends([this] { Wait(); }));
  EXPECT_NE(host.Sent().find("Thank you for using"), std::string::npos);
}

TEST_F(NodeTest, ChatFromAViewerBothWaysEndedByItsEscape) {
  int viewer = Attach();
  Keys(viewer, "\x1b[21~");  // F10
  host.After(3, [&] { host.Send("hello\r"); });
  host.After(5, [&] { Keys(viewer, "hi there\r"); });
  bool both = false;
  host.After(7, [&] {
    both = Row(3).find("hello") != std::string::npos &&
           Row(4).find("hi there") != std::string::npos;
  });
  host.After(8, [&] { Keys(viewer, "\x1b"); });  // a lone Escape
  host.CallerReplies("to Continue", "\r");
  Wait();
  EXPECT_NE(host.Sent().find("Sysop CHAT active"), std::string::npos);
  EXPECT_TRUE(both);
  EXPECT_NE(host.Sent().find("Sysop CHAT ended"), std::string::npos);
  console::Flush();
  EXPECT_NE(Read(viewer).screen.find("hello"), std::string::npos);
  EXPECT_FALSE(TheDoor().chatActive);
}

// A viewer on a UTF-8 terminal types its letters as UTF-8; they come in as
// the CP437 keys a terminal that sends bytes sends (é is 130).
TEST_F(NodeTest, AUtf8ViewersLettersAreCp437Keys) {
  int utf8 = Attach("utf8");
  int raw = Attach();
  Keys(utf8, "\x1b[21~");  // F10
  host.After(3, [&] { Keys(utf8, "caf\xc3\xa9\r"); });
  host.After(4, [&] { Keys(raw, "caf\x82\r"); });
  std::string row3, row4;
  host.After(6, [&] {
    row3 = Row(3);
    row4 = Row(4);
  });
  host.After(7, [&] { Keys(utf8, "\x1b"); });
  host.CallerReplies("to Continue", "\r");
  Wait();
  EXPECT_EQ(row3.substr(0, 4), "caf\x82");
  EXPECT_EQ(row4.substr(0, 4), "caf\x82");
}

// F5 from a viewer: the door tells that viewer to run the shell in the
// door's directory and waits until it says the shell is over; no shell is
// started on the door's own terminal.
TEST_F(NodeTest, ShellRunsOnTheViewer) {
  int viewer = Attach();
  int other = Attach();
  std::string dirAsked;
  std::thread sysop([&] {
    std::string in;
    char chunk[65536];
    for (;;) {
      pollfd p{viewer, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) return;
      ssize_t n = recv(viewer, chunk, sizeof chunk, 0);
      if (n <= 0) return;
      in.append(chunk, static_cast<size_t>(n));
      char type = 0;
      std::string payload;
      bool bad = false;
      while (viewers::TakeMessage(in, type, payload, bad)) {
        if (type != viewers::kShell) continue;
        dirAsked = payload;
        nodes::SendAll(viewer, viewers::Message(viewers::kShellDone, ""), 1000);
        return;
      }
    }
  });
  Keys(viewer, "\x1b[15~");  // F5
  host.CallerReplies("to Continue", "\r");
  Wait();
  sysop.join();
  EXPECT_EQ(dirAsked, std::filesystem::current_path().string());
  EXPECT_EQ(host.shells, 0);
  size_t away = host.Sent().find("Sysop has exited to DOS ...");
  ASSERT_NE(away, std::string::npos);
  EXPECT_NE(host.Sent().find("I'm back. Thanks for waiting!", away),
            std::string::npos);
  // The other viewer watched what the caller saw meanwhile.
  EXPECT_NE(Read(other).screen.find("Sysop has exited to DOS"),
            std::string::npos);
}

// However the door ends, an attached viewer is told and the socket goes.
TEST_F(NodeTest, EveryEndTellsTheViewerAndRemovesTheSocket) {
  struct Case {
    const char* name;
    void (*body)();
  };
  const Case cases[] = {
      {"the door's goodbye", [] { ExitDoor(Farewell::None); }},
      {"a run-time error", [] { Fail(53, "NOFILE.DAT"); }},
      {"an exception the door lets out", [] { throw std::runtime_error("x"); }},
      {"carrier loss", [] { CarrierLost(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!nodes::Listening()) PublishNode();
    ASSERT_TRUE(std::filesystem::exists(SocketPath()));
    int viewer = Attach();
    RunDoor(c.body);
    Got got = Read(viewer);
    EXPECT_EQ(got.end, "node 7 has ended");
    EXPECT_TRUE(got.closed);
    EXPECT_FALSE(std::filesystem::exists(SocketPath()));
  }
}

TEST_F(NodeTest, NodeListLine) {
  std::string reason;
  int fd = nodes::Connect(SocketPath(), reason);
  ASSERT_GE(fd, 0) << reason;
  open_.push_back(fd);
  Session.UserName = "JOHN\tSMITH\x1b[2J";  // drop-file text is never trusted
  Send(fd, viewers::Message(viewers::kQuery, ""));
  ServiceNode();  // not yet told a wait found it readable: nothing done
  EXPECT_TRUE(Read(fd).other.empty());
  nodes::NoteReadable(true);
  ServiceNode();
  Got got = Read(fd);
  ASSERT_EQ(got.other, std::vector<char>{viewers::kInfo});
  EXPECT_TRUE(got.closed);
  EXPECT_EQ(NodeLine(), "7\tJOHN SMITH [2J\tVOKRINA 1.5\t" +
                            std::to_string(TimeLeftNow()));
}

TEST_F(NodeTest, NodeListLineHoldsAScreenLineOfAName) {
  Session.UserName = std::string(1 << 20, 'x');
  EXPECT_EQ(NodeLine(), "7\t" + std::string(80, 'x') + "\tVOKRINA 1.5\t" +
                            std::to_string(TimeLeftNow()));
}

// Connections that never say hello are closed after 5 seconds, so that a
// full house of them does not keep the sysop out; an attached viewer stays.
TEST_F(NodeTest, SilentConnectionsAreDroppedAfterAFewSeconds) {
  int attached = Attach();
  std::vector<int> silent;
  for (int i = 0; i < 29; ++i) {
    std::string reason;
    int fd = nodes::Connect(SocketPath(), reason);
    ASSERT_GE(fd, 0) << reason;
    open_.push_back(fd);
    silent.push_back(fd);
    viewers::Service(true);  // taken one by one: the backlog is short
  }
  host.SleepMs(4000);
  viewers::Service();
  EXPECT_FALSE(Read(silent[0]).closed) << "closed before its time";
  int refused = Attach();
  EXPECT_TRUE(Read(refused).closed) << "a 31st got in";
  host.SleepMs(1000);
  viewers::Service();
  for (int fd : silent) EXPECT_TRUE(Read(fd).closed);
  int late = Attach();
  EXPECT_EQ(viewers::AttachedCount(), 2);
  console::Flush();
  EXPECT_FALSE(Read(attached).closed);
  EXPECT_FALSE(Read(late).screen.empty());
}

// An idle input wakes for the hello time-out: no input announces it.
TEST_F(NodeTest, AnIdleWaitEndsInTimeToCloseASilentConnection) {
  std::string reason;
  int fd = nodes::Connect(SocketPath(), reason);
  ASSERT_GE(fd, 0) << reason;
  open_.push_back(fd);
  viewers::Service(true);
  bool closedBy6 = false;
  host.After(6, [&] { closedBy6 = Read(fd).closed; });
  host.After(8, [this] { host.Send("x"); });
  GetInput({.autoReturn = true, .echo = false});
  EXPECT_TRUE(closedBy6);
}

// A drop file's negative node number publishes no socket (--nodes and
// --attach know none below 0) and says so.
TEST_F(NodeTest, NegativeNodeNumberIsNotPublished) {
  UnpublishNode();
  Session.NodeNumber = -3;
  host.failures.clear();
  PublishNode();
  EXPECT_FALSE(nodes::Listening());
  for (const auto& e : std::filesystem::directory_iterator(dir / "nodes"))
    ADD_FAILURE() << e.path();
  ASSERT_EQ(host.failures.size(), 1u);
  EXPECT_NE(host.failures[0].find("node -3 is not published"), std::string::npos)
      << host.failures[0];
}

// One blank between the door's title and version, however the door gave
// its version.
TEST_F(NodeTest, NodeListDoorColumn) {
  const struct {
    const char* title;
    const char* version;
    const char* door;
  } cases[] = {{"VOKRINA", " 1.5", "VOKRINA 1.5"},
               {"GUESS", "1.0", "GUESS 1.0"},
               {"GUESS", "", "GUESS"},
               {"GUESS", "   ", "GUESS"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    TheDoor().title = c.title;
    TheDoor().version = c.version;
    const std::string line = NodeLine();
    const size_t door = line.find('\t', line.find('\t') + 1) + 1;
    EXPECT_EQ(line.substr(door, line.find('\t', door) - door), c.door);
  }
}

TEST_F(NodeTest, NonsenseClosesOnlyThatViewer) {
  int bad = Attach();
  int good = Attach();
  Send(bad, std::string("K\xff\xff\xff\xff", 5));  // a payload of 4 GiB
  viewers::Service(true);
  EXPECT_EQ(viewers::AttachedCount(), 1);
  console::Flush();
  EXPECT_TRUE(Read(bad).closed);
  EXPECT_FALSE(Read(good).screen.empty());
}

}  // namespace
