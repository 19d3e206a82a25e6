// Links the sysop sets up beyond a handed-over descriptor: a connection to a
// board that listens (tcp:HOST:PORT) and a serial line's flow control and
// carrier wire (VANTREL_FLOW, VANTREL_CLOCAL), through the POSIX host.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "vantrel/platform/host-posix-internal.h"
#include "vantrel/platform/host-posix.h"
#include "vantrel/platform/kit.h"
#include "vantrel/platform/test_pty.h"
#include "vantrel/platform/trust.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;

namespace {

// A board listening on a loopback port for its door.
struct Listener {
  // Stays -1, or goes back to it, when a setup step fails, so a test checks fd before it uses
  // port.
  int fd = -1;
  int port = 0;
  explicit Listener(int family = AF_INET) {
    fd = socket(family, SOCK_STREAM, 0);
    sockaddr_storage address{};
    socklen_t size;
    if (family == AF_INET6) {
      auto* a = reinterpret_cast<sockaddr_in6*>(&address);
      a->sin6_family = AF_INET6;
      a->sin6_addr = in6addr_loopback;
      size = sizeof *a;
    } else {
      auto* a = reinterpret_cast<sockaddr_in*>(&address);
      a->sin_family = AF_INET;
      a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      size = sizeof *a;
    }
    // The port in address is still zero, so bind takes a free one and getsockname reads back
    // which. The size goes in as the room available and comes out as the length used. The backlog
    // lets a connection complete before Accept is called, which these single-threaded tests need.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(fd, 1) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      if (fd >= 0) close(fd);
      fd = -1;
      return;
    }
    port = ntohs(family == AF_INET6
                     ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                     : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  }
  ~Listener() {
    if (fd >= 0) close(fd);
  }
  // Blocks until a connection is there, so call it only after LinkOpen has succeeded.
  int Accept() { return accept(fd, nullptr, nullptr); }
};

// Stops at want bytes, a second of silence, end of file or an error. A single read may bring more
// than want, and a shortfall shows up in the caller's comparison.
std::string ReadSome(int fd, size_t want) {
  std::string got;
  char buffer[256];
  while (got.size() < want) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) break;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

class ConnectTest : public ::testing::Test {
 protected:
  ConnectTest() {
    setenv("VANTREL_CONSOLE", "none", 1);
    for (const char* name : kSettings) unsetenv(name);
    char name[] = "vokrina";
    char* argv[] = {name, nullptr};
    TheDoor().Reset();  // before the host, which decides the console's trust
    host.reset(CreatePosixHost(1, argv));
    SetHost(host.get());
  }
  ~ConnectTest() override {
    TheDoor().Reset();
    SetHost(nullptr);
    host.reset();
    for (const char* name : kSettings) unsetenv(name);
  }
  std::string LinkReadSome(size_t want) {
    std::string got;
    char buffer[256];
    for (int turns = 0; turns < 50 && got.size() < want; ++turns) {
      int n = host->LinkRead(buffer, sizeof buffer);
      if (n < 0) break;
      if (n == 0) host->WaitForInput(20);
      got.append(buffer, static_cast<size_t>(n > 0 ? n : 0));
    }
    return got;
  }

  // A setting that a test changes belongs in this list, or its value leaks into the next test.
  static constexpr const char* kSettings[] = {"VANTREL_TELNET", "VANTREL_FLOW",
                                              "VANTREL_CLOCAL"};
  std::unique_ptr<Host> host;
};

// The connection is the call: bytes both ways, raw unless telnet is asked
// for, its end the carrier lost.
TEST_F(ConnectTest, ConnectsToAListeningBoard) {
  struct {
    int family;
    const char* host;
  } cases[] = {{AF_INET, "127.0.0.1"}, {AF_INET, "localhost"},
               {AF_INET6, "[::1]"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    Listener board(c.family);
    if (board.fd < 0) {
      ADD_FAILURE() << "cannot listen";  // ::1 missing would be a host fault
      continue;
    }
    LinkInfo info = host->LinkOpen(std::string("tcp:") + c.host + ":" +
                                   std::to_string(board.port));
    ASSERT_TRUE(info.open) << info.error;
    EXPECT_FALSE(info.telnet) << "a board that listens sends raw bytes";
    EXPECT_FALSE(info.terminal);
    int caller = board.Accept();
    ASSERT_GE(caller, 0);
    // In telnet a 0xff data byte would be sent doubled, so three bytes arriving unchanged show
    // that the link is raw.
    EXPECT_EQ(host->LinkWrite(std::string("hi\xff", 3), 1000), 3);
    EXPECT_EQ(ReadSome(caller, 3), std::string("hi\xff", 3));
    // Telnet would read these bytes as a command and remove them from the data.
    ASSERT_EQ(write(caller, "\xff\xfb\x01", 3), 3);
    EXPECT_EQ(LinkReadSome(3), "\xff\xfb\x01") << "no telnet taken out";
    EXPECT_TRUE(host->LinkCarrier());
    close(caller);
    char buffer[8];
    int n = 0;
    // The hang-up may take a moment to arrive, so 0 is retried until the end of file is reported
    // as -1.
    for (int turns = 0; turns < 50 && n == 0; ++turns) {
      n = host->LinkRead(buffer, sizeof buffer);
      if (n == 0) host->WaitForInput(20);
    }
    EXPECT_EQ(n, -1) << "the board hung up";
    host->LinkClose();
  }
}

TEST_F(ConnectTest, TelnetWhenAskedFor) {
  Listener board;
  ASSERT_GE(board.fd, 0);
  // The host already exists here, so the test relies on the setting being read when the link
  // opens.
  setenv("VANTREL_TELNET", "1", 1);
  LinkInfo info =
      host->LinkOpen("tcp:127.0.0.1:" + std::to_string(board.port));
  ASSERT_TRUE(info.open) << info.error;
  EXPECT_TRUE(info.telnet);
  host->LinkClose();
}

// The descriptor we opened is ours: closed with the link, and never taken
// for a board's fd:N meanwhile.
TEST_F(ConnectTest, TheConnectionIsOurs) {
  Listener board;
  ASSERT_GE(board.fd, 0);
  ASSERT_TRUE(
      host->LinkOpen("tcp:127.0.0.1:" + std::to_string(board.port)).open);
  int caller = board.Accept();
  ASSERT_GE(caller, 0);
  host->LinkClose();
  char c;
  // The end of file comes only once our side's descriptor is really closed; if it stayed open,
  // this read would block.
  EXPECT_EQ(read(caller, &c, 1), 0) << "closed with the link";
  close(caller);
}

TEST_F(ConnectTest, TargetsThatCannotBeReachedSayWhy) {
  // Listening and then closing yields a port number that nobody answers on, for the refused case.
  Listener closed;
  ASSERT_GE(closed.fd, 0);
  std::string refused = "127.0.0.1:" + std::to_string(closed.port);
  close(closed.fd);
  // Keeps the destructor from closing that number again, when it may already belong to another
  // descriptor.
  closed.fd = -1;
  // The link name and ": " go before each reason, hence the doubled colons. In ::1:23 the last
  // colon splits off port 23 and leaves ::1, which is refused for want of brackets.
  struct {
    std::string target;
    std::string error;
  } cases[] = {
      {"tcp:", "tcp:: not HOST:PORT"},
      {"tcp:127.0.0.1", "tcp:127.0.0.1: not HOST:PORT"},
      {"tcp:127.0.0.1:", "tcp:127.0.0.1:: not HOST:PORT"},
      {"tcp::23", "tcp::23: not HOST:PORT"},
      {"tcp:127.0.0.1:0", "tcp:127.0.0.1:0: not HOST:PORT"},
      {"tcp:127.0.0.1:65536", "tcp:127.0.0.1:65536: not HOST:PORT"},
      {"tcp:127.0.0.1:+23", "tcp:127.0.0.1:+23: not HOST:PORT"},
      {"tcp:::1:23", "tcp:::1:23: not HOST:PORT"},
      {"tcp:" + refused, "tcp:" + refused + ": Connection refused"},
  };
  for (const auto& c : cases) {
    LinkInfo info = host->LinkOpen(c.target);
    EXPECT_FALSE(info.open) << c.target;
    EXPECT_EQ(info.error, c.error);
  }
}

// The program is linked statically, where the system's resolver cannot be
// relied on: a host name is found in the hosts file, and one that is not
// there is refused with a word on what to give instead.
TEST_F(ConnectTest, HostNamesComeFromTheHostsFile) {
  Listener board;
  ASSERT_GE(board.fd, 0);
  char hostsName[] = "/tmp/vantrel-hosts.XXXXXX";
  int fd = mkstemp(hostsName);
  ASSERT_GE(fd, 0);
  const std::string hosts =
      "# a comment line\n"
      "192.0.2.9\tother.example\n"
      "127.0.0.1 Board.Example  bbs # our board\r\n"
      "::1 ip6-board\n";
  ASSERT_EQ(write(fd, hosts.data(), hosts.size()), static_cast<ssize_t>(hosts.size()));
  close(fd);
  const std::string port = ":" + std::to_string(board.port);
  for (const char* name : {"board.example", "BBS"}) {
    SCOPED_TRACE(name);
    std::string error;
    int link = posix::ConnectOut(name + port, error, hostsName);
    EXPECT_GE(link, 0) << error;
    if (link >= 0) {
      posix::ForgetOwnFd(link);
      close(link);
    }
    int caller = board.Accept();
    EXPECT_GE(caller, 0);
    if (caller >= 0) close(caller);
  }
  struct {
    const char* name;
    const char* hostsFile;
  } refused[] = {{"our.board.example", hostsName},
                 {"board.example", "/nonexistent/hosts"},
                 {"bbs#", hostsName}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(posix::ConnectOut(c.name + port, error, c.hostsFile), -1);
    EXPECT_EQ(error, std::string(c.name) + ": not an address, and not a name in " +
                         c.hostsFile + " (the door asks no name server: give the "
                         "board's address, or add the name to " + c.hostsFile + ")");
  }
  unlink(hostsName);
}

// A pseudo-terminal stands in for the serial device: each flow setting
// programs the line as asked, DTR's HUPCL stays off, and all of it is put
// back at the end.
TEST_F(ConnectTest, SerialFlowControlAsTheSysopSetsIt) {
  struct {
    const char* flow;
    bool rtscts, xonxoff;
  } cases[] = {{nullptr, true, true},
               {"rtscts", true, false},
               {"xonxoff", false, true},
               {"NONE", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flow ? c.flow : "(unset)");
    if (c.flow)
      setenv("VANTREL_FLOW", c.flow, 1);
    else
      unsetenv("VANTREL_FLOW");
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    // Taken before LinkOpen reprograms the line, as the state to compare with after the close.
    termios found = pty.Modes();
    LinkInfo info = host->LinkOpen(pty.name);
    ASSERT_TRUE(info.open) << info.error;
    ASSERT_TRUE(info.serial);
    termios during = pty.Modes();
    EXPECT_EQ((during.c_cflag & CRTSCTS) != 0, c.rtscts);
    EXPECT_EQ((during.c_iflag & IXON) != 0, c.xonxoff);
    EXPECT_EQ((during.c_iflag & IXOFF) != 0, c.xonxoff);
    EXPECT_FALSE(during.c_cflag & HUPCL);
    host->LinkClose();
    termios after = pty.Modes();
    EXPECT_EQ(after.c_iflag, found.c_iflag);
    EXPECT_EQ(after.c_cflag, found.c_cflag);
  }
}

// Ctrl-S from the caller is a key, not a stop, when XON/XOFF is off.
TEST_F(ConnectTest, CtrlSIsDataWithoutXonXoff) {
  setenv("VANTREL_FLOW", "rtscts", 1);
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  ASSERT_TRUE(host->LinkOpen(pty.name).open);
  // With IXON set, the terminal would swallow this byte and stop output, so both the read and the
  // write below would fail.
  ASSERT_EQ(write(pty.master, "\x13", 1), 1);
  EXPECT_EQ(LinkReadSome(1), "\x13");
  EXPECT_EQ(host->LinkWrite("still flowing", 1000), 13);
  EXPECT_EQ(ReadSome(pty.master, 13), "still flowing");
  host->LinkClose();
}

TEST_F(ConnectTest, SerialSettingsItDoesNotKnowAreRefused) {
  struct {
    const char* name;
    const char* value;
    const char* error;
  } cases[] = {
      {"VANTREL_FLOW", "hardware", "VANTREL_FLOW=hardware is not rtscts, "
                                   "xonxoff or none"},
      {"VANTREL_CLOCAL", "yes", "VANTREL_CLOCAL=yes is not 0 or 1"},
  };
  for (const auto& c : cases) {
    // The flow setting is checked first, so a leftover "hardware" would give the second case the
    // wrong error.
    for (const char* name : kSettings) unsetenv(name);
    setenv(c.name, c.value, 1);
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    LinkInfo info = host->LinkOpen(pty.name);
    EXPECT_FALSE(info.open);
    EXPECT_EQ(info.error, pty.name + ": " + c.error);
  }
}

// VANTREL_CLOCAL=1: a line without the carrier wire is never lost by the
// line itself, and the kernel is told not to watch for one.
TEST_F(ConnectTest, ClocalLineKeepsItsCarrier) {
  for (const char* clocal : {"0", "1"}) {
    SCOPED_TRACE(clocal);
    setenv("VANTREL_CLOCAL", clocal, 1);
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    termios found = pty.Modes();
    // ApplySerialLine sets CLOCAL but never clears it, so the line must start without it for the
    // "0" case to mean anything.
    found.c_cflag &= ~static_cast<tcflag_t>(CLOCAL);
    ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &found), 0);
    ASSERT_TRUE(host->LinkOpen(pty.name).open);
    EXPECT_EQ((pty.Modes().c_cflag & CLOCAL) != 0, clocal[0] == '1');
    // With "1" the modem lines are not consulted. With "0", a terminal that has none makes
    // CarrierDetect return -1, which counts as carrier present.
    EXPECT_TRUE(host->LinkCarrier());
    host->LinkClose();
    EXPECT_FALSE(pty.Modes().c_cflag & CLOCAL) << "put back";
  }
}

}  // namespace
