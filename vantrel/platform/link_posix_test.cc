// The caller link on real descriptors: socket pairs, pipes, a
// pseudo-terminal and a TCP connection on the loopback interface, through
// the POSIX host and through the kit.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "vantrel/platform/test_pty.h"
#include "vantrel/platform/host-posix.h"
#include "vantrel/platform/kit.h"
#include "vantrel/terminal/telnet.h"
#include "vantrel/platform/trust.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;

namespace {

// Reads what arrives on fd within a short time, until want bytes came.
std::string ReadSome(int fd, size_t want, int ms = 1000) {
  std::string got;
  char buffer[4096];
  // Each poll gets the full ms, so the limit is on silence, not on the whole call. A read may
  // bring more than want bytes, which lets a caller comparing strings notice surplus output.
  while (got.size() < want) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) break;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

// The ASSERT needs a void function, and its failure leaves only this helper; the calling test runs
// on. Size comes from the string, so NUL bytes are sent too.
void WriteAll(int fd, const std::string& bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()),
            static_cast<ssize_t>(bytes.size()));
}

// F_GETFD only reads the descriptor's flags, so asking changes nothing; a closed number fails with
// EBADF.
bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

// A connected TCP pair on the loopback interface.
struct TcpPair {
  // When setup fails, server stays at -1, so a test asserts server >= 0 before using the pair.
  int client = -1, server = -1;
  TcpPair() {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at zero, so the kernel picks a free one at bind; getsockname then puts the
    // chosen port into address for the connect below.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) !=
            0) {
      close(listener);
      return;
    }
    client = socket(AF_INET, SOCK_STREAM, 0);
    // The kernel completes the connection through the listen backlog, so connect returns before
    // accept is called and one thread can do both ends.
    if (connect(client, reinterpret_cast<sockaddr*>(&address), size) == 0)
      server = accept(listener, nullptr, nullptr);
    close(listener);
  }
  // A test that closes an end itself must set it to -1, or the number would be closed twice,
  // perhaps after something else has got it.
  ~TcpPair() {
    if (client >= 0) close(client);
    if (server >= 0) close(server);
  }
};

class LinkTest : public ::testing::Test {
 protected:
  LinkTest() {
    setenv("VANTREL_CONSOLE", "none", 1);
    unsetenv("VANTREL_TELNET");
    char name[] = "vokrina";
    char* argv[] = {name, nullptr};
    TheDoor().Reset();  // before the host, which decides the console's trust
    host.reset(CreatePosixHost(1, argv));
    SetHost(host.get());
  }
  ~LinkTest() override {
    TheDoor().Reset();
    SetHost(nullptr);
    host.reset();
    unsetenv("VANTREL_TELNET");
  }

  std::string Fd(int fd) { return "fd:" + std::to_string(fd); }

  // What the link has, waiting a little for it to arrive.
  std::string LinkReadSome(size_t want) {
    std::string got;
    char buffer[256];
    // At most 50 waits of 20 ms, so a silent link costs about a second. A read of -1 ends the loop
    // but keeps what came before it.
    for (int turns = 0; turns < 50 && got.size() < want; ++turns) {
      int n = host->LinkRead(buffer, sizeof buffer);
      if (n < 0) break;
      if (n == 0) host->WaitForInput(20);
      got.append(buffer, static_cast<size_t>(n > 0 ? n : 0));
    }
    return got;
  }

  std::unique_ptr<Host> host;
};

TEST_F(LinkTest, SocketPairCarriesBytesBothWays) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  LinkInfo info = host->LinkOpen(Fd(pair[0]));
  ASSERT_TRUE(info.open) << info.error;
  EXPECT_FALSE(info.telnet) << "a Unix socket carries bytes unchanged";
  EXPECT_FALSE(info.terminal);
  EXPECT_TRUE(host->LinkCarrier());

  char buffer[16];
  // 0 means the line is up but quiet; -1 is kept for a line that is gone.
  EXPECT_EQ(host->LinkRead(buffer, sizeof buffer), 0) << "nothing waiting";
  // The length is given because the text holds a NUL: 2 letters, 0xff, NUL and 5 letters make 9
  // bytes. 0xff would start a command in telnet, so its arrival shows that nothing is interpreted.
  WriteAll(pair[1], std::string("hi\xff\0there", 9));
  EXPECT_EQ(LinkReadSome(9), std::string("hi\xff\0there", 9));
  // With telnet on, the 0xff would be doubled and five bytes would reach the peer instead of four.
  EXPECT_EQ(host->LinkWrite(std::string("out\xff", 4), 1000), 4);
  EXPECT_EQ(ReadSome(pair[1], 4), std::string("out\xff", 4));

  host->LinkClose();
  EXPECT_TRUE(IsOpen(pair[0])) << "the board's descriptor stays open";
  close(pair[0]);
  close(pair[1]);
}

// End of file, a reset and a hang-up all read as a line that is gone; a
// write to a peer that went away fails without ending the process.
TEST_F(LinkTest, PeerGoneReadsAndWritesFail) {
  {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ASSERT_TRUE(host->LinkOpen(Fd(pair[0])).open);
    WriteAll(pair[1], "last");
    close(pair[1]);
    // The helper stops as soon as it has its four bytes, so the end of file is left for the direct
    // LinkRead below to find.
    EXPECT_EQ(LinkReadSome(4), "last") << "data before the end still arrives";
    char buffer[16];
    EXPECT_EQ(host->LinkRead(buffer, sizeof buffer), -1);
    EXPECT_EQ(host->LinkWrite("more", 1000), -1);
    host->LinkClose();
    close(pair[0]);
  }
  {
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    ASSERT_TRUE(host->LinkOpen(Fd(pipe_fds[1])).open);
    close(pipe_fds[0]);
    // Without SIGPIPE ignored this would end the test program.
    EXPECT_EQ(host->LinkWrite(std::string(100000, 'x'), 1000), -1);
    host->LinkClose();
    close(pipe_fds[1]);
  }
  {
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    ASSERT_TRUE(host->LinkOpen(Fd(pipe_fds[0])).open);
    // This was the only write end, so the pipe is at end of file at once. The system's read gives
    // 0 there, which the host must turn into -1 because its own 0 means nothing is waiting.
    close(pipe_fds[1]);
    char buffer[16];
    EXPECT_EQ(host->LinkRead(buffer, sizeof buffer), -1) << "pipe end of file";
    host->LinkClose();
    close(pipe_fds[0]);
  }
  {
    TcpPair tcp;
    ASSERT_GE(tcp.server, 0);
    ASSERT_TRUE(host->LinkOpen(Fd(tcp.server)).open);
    // A close with unread data sends a reset.
    WriteAll(tcp.server, "x");
    ReadSome(tcp.client, 1);
    // Lingering switched on with a time of zero makes close drop the connection with a reset
    // instead of an orderly end.
    linger hard{1, 0};
    setsockopt(tcp.client, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    close(tcp.client);
    // Keeps the TcpPair destructor from closing the same number again.
    tcp.client = -1;
    char buffer[16];
    int n = 0;
    // The reset may take a moment to be seen, so quiet reads of 0 are repeated until the result
    // changes, for about a second at most.
    for (int turns = 0; turns < 50 && n == 0; ++turns) {
      host->WaitForInput(20);
      n = host->LinkRead(buffer, sizeof buffer);
    }
    EXPECT_EQ(n, -1) << "reset";
    EXPECT_EQ(host->LinkWrite("after the reset", 1000), -1);
    host->LinkClose();
  }
}

// A reader that takes nothing never blocks a write for longer than asked:
// on a socket, a pipe and a pseudo-terminal, what fits goes, then nothing.
TEST_F(LinkTest, WriteToAStalledReaderReturns) {
  // 4 MiB is meant to be far more than the kernel buffers of the three links hold, so the first
  // write has to come back short.
  const std::string lots(4 << 20, 'x');
  struct Peer {
    const char* name;
    // door is the end the host opens and far the end that nobody reads. The pseudo-terminal has no
    // far here, since the Pty object holds its other end; the closing loop therefore covers only
    // the first two entries.
    int door = -1, far = -1;
  } peers[3] = {{"socket"}, {"pipe"}, {"pty"}};
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  peers[0].door = fds[0];
  peers[0].far = fds[1];
  ASSERT_EQ(pipe(fds), 0);
  peers[1].door = fds[1];
  peers[1].far = fds[0];
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  peers[2].door = pty.slave;
  for (const Peer& p : peers) {
    SCOPED_TRACE(p.name);
    ASSERT_TRUE(host->LinkOpen(Fd(p.door)).open);
    int64_t first = host->LinkWrite(lots, 200);
    EXPECT_GT(first, 0);
    EXPECT_LT(first, static_cast<int64_t>(lots.size()));
    int64_t taken = first;
    // A link may still take a little after the first short write, so up to eight more tries are
    // made, stopping at the first that takes nothing. If all eight took something, the check below
    // would fail.
    for (int i = 0; i < 8 && taken != 0; ++i) taken = host->LinkWrite(lots, 50);
    EXPECT_EQ(taken, 0) << "full: nothing more taken";
    host->LinkClose();
  }
  for (int i = 0; i < 2; ++i) {
    close(peers[i].door);
    close(peers[i].far);
  }
}

TEST_F(LinkTest, PseudoTerminalIsRawForTheVisitAndRestored) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  // Saved before LinkOpen changes anything, since the end of the test compares the restored modes
  // with these.
  termios before = pty.Modes();
  ASSERT_TRUE(before.c_lflag & ICANON) << "a fresh pty is cooked";

  LinkInfo info = host->LinkOpen(Fd(pty.slave));
  ASSERT_TRUE(info.open) << info.error;
  EXPECT_TRUE(info.terminal);
  EXPECT_FALSE(info.serial);
  EXPECT_FALSE(info.telnet);
  EXPECT_TRUE(host->LinkCarrier()) << "a pty has no modem lines to ask";
  termios during = pty.Modes();
  // Each of these flags would alter the caller's bytes: ICANON holds keys back until a line ends,
  // ECHO sends them back, ISIG turns Ctrl-C into a signal, OPOST rewrites line ends on output,
  // ICRNL turns CR into LF and IXON swallows Ctrl-S and Ctrl-Q.
  EXPECT_FALSE(during.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(during.c_oflag & OPOST);
  EXPECT_FALSE(during.c_iflag & (ICRNL | IXON));

  // A key arrives without waiting for a line end; output is not translated.
  WriteAll(pty.master, "k");
  EXPECT_EQ(LinkReadSome(1), "k");
  EXPECT_EQ(host->LinkWrite("a\nb", 1000), 3);
  EXPECT_EQ(ReadSome(pty.master, 3), "a\nb");

  WriteAll(pty.master, "typed ahead");
  ReadSome(pty.master, 0, 20);
  host->LinkPurge();
  char buffer[64];
  // The result must be 0 and not -1: a purge drops waiting input but leaves the line up.
  EXPECT_EQ(host->LinkRead(buffer, sizeof buffer), 0) << "purged";

  host->LinkClose();
  EXPECT_TRUE(IsOpen(pty.slave));
  termios after = pty.Modes();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
}

// A board's terminal in blocking mode is written through a description of
// the door's own, so its mode stays the board's; a key that a wait saw and
// a purge then dropped does not leave the next read waiting for another.
TEST_F(LinkTest, BoardsTerminalKeepsItsModeAndAPurgedKeyIsNoKey) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  const int flags = fcntl(pty.slave, F_GETFL);
  ASSERT_FALSE(flags & O_NONBLOCK);
  ASSERT_TRUE(host->LinkOpen(Fd(pty.slave)).open);
  EXPECT_EQ(host->LinkWrite("out", 1000), 3);
  EXPECT_EQ(ReadSome(pty.master, 3), "out");
  EXPECT_EQ(fcntl(pty.slave, F_GETFL), flags);

  WriteAll(pty.master, "k");
  host->WaitForInput(1000);
  host->LinkPurge();
  alarm(10);  // a read that waits would end the test here
  char buffer[16];
  EXPECT_EQ(host->LinkRead(buffer, sizeof buffer), 0);
  alarm(0);
  WriteAll(pty.master, "m");
  EXPECT_EQ(LinkReadSome(1), "m");
  host->LinkClose();
  EXPECT_EQ(fcntl(pty.slave, F_GETFL), flags);
}

TEST_F(LinkTest, PseudoTerminalHangUpEndsTheLine) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  ASSERT_TRUE(host->LinkOpen(Fd(pty.slave)).open);
  close(pty.master);
  pty.master = -1;
  char buffer[16];
  // Read straight after the close, with no wait between: the hang-up has to show on the first
  // read.
  EXPECT_EQ(host->LinkRead(buffer, sizeof buffer), -1);
  host->LinkClose();
}

// A device path is programmed as a serial port: flow control on, HUPCL off,
// speed and character format as found (the speed told to the kit), all of
// it undone by LinkClose.
TEST_F(LinkTest, DevicePathIsProgrammedAsASerialPort) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  termios found = pty.Modes();
  found.c_cflag = (found.c_cflag & ~CSIZE) | CS7 | PARENB | HUPCL;
  cfsetispeed(&found, B2400);
  cfsetospeed(&found, B2400);
  ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &found), 0);
  found = pty.Modes();

  LinkInfo info = host->LinkOpen(pty.name);
  ASSERT_TRUE(info.open) << info.error;
  EXPECT_TRUE(info.serial);
  EXPECT_TRUE(info.terminal);
  EXPECT_EQ(info.bitsPerSecond, 2400) << "the kit sizes its pieces by it";
  termios during = pty.Modes();
  EXPECT_FALSE(during.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_TRUE(during.c_iflag & IXON);
  EXPECT_TRUE(during.c_iflag & IXOFF);
  EXPECT_FALSE(during.c_cflag & HUPCL) << "DTR must never drop";
  EXPECT_EQ(during.c_cflag & (CSIZE | PARENB),
            found.c_cflag & (CSIZE | PARENB));
  EXPECT_EQ(cfgetospeed(&during), cfgetospeed(&found));

  WriteAll(pty.master, "serial");
  EXPECT_EQ(LinkReadSome(6), "serial");

  host->LinkClose();
  termios after = pty.Modes();
  EXPECT_EQ(after.c_lflag, found.c_lflag);
  EXPECT_EQ(after.c_iflag, found.c_iflag);
  EXPECT_EQ(after.c_cflag, found.c_cflag);
}

TEST_F(LinkTest, LinksThatCannotBeOpenedSayWhy) {
  int spare = open("/dev/null", O_RDONLY);
  ASSERT_GE(spare, 0);
  close(spare);  // a number that is surely not open now
  // An error is the link name, a colon and the reason. The name \"fd:\" ends in a colon itself,
  // hence the two in a row; an empty name gets no prefix.
  struct {
    std::string linkName, error;
  } cases[] = {
      {"", "no caller link named"},
      {"fd:", "fd:: not a descriptor number"},
      {"fd:abc", "fd:abc: not a descriptor number"},
      {"fd:-1", "fd:-1: not a descriptor number"},
      {"fd:3x", "fd:3x: not a descriptor number"},
      {Fd(spare), Fd(spare) + ": " + std::strerror(EBADF)},
      {"/nonexistent/ttyS9",
       std::string("/nonexistent/ttyS9: ") + std::strerror(ENOENT)},
      {"/dev/null", "/dev/null: not a serial device"},
  };
  for (const auto& c : cases) {
    LinkInfo info = host->LinkOpen(c.linkName);
    EXPECT_FALSE(info.open) << c.linkName;
    EXPECT_EQ(info.error, c.error) << c.linkName;
    char buffer[4];
    // After a failed open a read reports a line that is gone. A 0 would look like a quiet caller
    // and keep a reading loop waiting.
    EXPECT_EQ(host->LinkRead(buffer, sizeof buffer), -1) << c.linkName;
  }
}

TEST_F(LinkTest, TcpSocketSpeaksTelnetUnlessTurnedOff) {
  TcpPair tcp;
  ASSERT_GE(tcp.server, 0);
  EXPECT_TRUE(host->LinkOpen(Fd(tcp.server)).telnet);
  host->LinkClose();
  // One host serves all these opens, so the variable has to be looked up again after the host was
  // created. Reopening the same number works because LinkClose leaves the descriptor open.
  for (const char* off : {"0", "off", "OFF"}) {
    setenv("VANTREL_TELNET", off, 1);
    EXPECT_FALSE(host->LinkOpen(Fd(tcp.server)).telnet) << off;
    host->LinkClose();
  }
  setenv("VANTREL_TELNET", "1", 1);
  EXPECT_TRUE(host->LinkOpen(Fd(tcp.server)).telnet);
  host->LinkClose();
}

TEST_F(LinkTest, WaitWakesForTheLinkOrTimesOut) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  ASSERT_TRUE(host->LinkOpen(Fd(pair[0])).open);
  int64_t start = host->MonotonicMs();
  host->WaitForInput(30);
  // Asked for 30 ms but content with 25, which leaves room for rounding in the millisecond clock.
  EXPECT_GE(host->MonotonicMs() - start, 25);
  WriteAll(pair[1], "x");
  start = host->MonotonicMs();
  // The byte was written before the wait began, so the wait has to notice input that is already
  // there, not only new arrivals.
  host->WaitForInput(5000);
  EXPECT_LT(host->MonotonicMs() - start, 1000);
  host->LinkClose();
  close(pair[0]);
  close(pair[1]);
}

// SIGHUP or SIGTERM only raise the flag: the door ends through its
// carrier-loss path. A wait wakes even when the signal came just before it;
// pauses are cut short.
TEST_F(LinkTest, HangupSignalsAreNotedAndWakeWaits) {
  for (int sig : {SIGHUP, SIGTERM}) {
    char name[] = "vokrina";
    char* argv[] = {name, nullptr};
    SetHost(nullptr);
    // A new host for each signal, since the check below needs a flag that is not yet raised. The
    // argument is evaluated first, so the new host is created while the old one still exists.
    host.reset(CreatePosixHost(1, argv));
    SetHost(host.get());
    EXPECT_FALSE(host->HangupRequested());
    // raise returns only after the handler has run, so the flag can be checked at once.
    raise(sig);
    EXPECT_TRUE(host->HangupRequested()) << sig;
    int64_t start = host->MonotonicMs();
    host->WaitForInput(5000);
    host->SleepMs(5000);
    // The two calls ask for ten seconds together. Staying under one shows that the first does not
    // use up the hangup and leave the second to run its full time.
    EXPECT_LT(host->MonotonicMs() - start, 1000) << sig;
  }
}

TEST_F(LinkTest, HostBasics) {
  char a[] = "vokrina", b[] = "c:\\door\\VOK.CFG", c[] = "/FD", d[] = "";
  char* argv[] = {a, b, c, d, nullptr};
  SetHost(nullptr);
  host.reset(CreatePosixHost(4, argv));
  SetHost(host.get());
  // The program name is left out and the rest is joined with single spaces. The empty fourth
  // argument still counts, which is where the space at the end comes from.
  EXPECT_EQ(host->CommandTail(), "c:\\door\\VOK.CFG /FD ");
  int major = 0, minor = 0;
  host->DosVersion(major, minor);
  // Both parts are checked as one number: major 6 and minor 22 give 622.
  EXPECT_EQ(major * 100 + minor, 622);
  setenv("VANTREL_SOME_TEST_VALUE", "x y", 1);
  EXPECT_EQ(host->Env("VANTREL_SOME_TEST_VALUE"), "x y");
  EXPECT_EQ(host->Env("VANTREL_NOT_SET_ANYWHERE"), "");
  EXPECT_FALSE(host->TerminalPresent()) << "VANTREL_CONSOLE=none";
  EXPECT_EQ(host->TerminalRead(), "");
  host->TerminalWrite("nowhere");  // no terminal: nothing happens
}

TEST_F(LinkTest, Utf8FromTheLocale) {
  // The first non-empty value in the order LC_ALL, LC_CTYPE, LANG decides alone. With LC_CTYPE at
  // POSIX the answer is false, although LANG names UTF-8.
  struct {
    const char *all, *ctype, *lang;
    bool utf8;
  } cases[] = {
      {"", "", "en_US.UTF-8", true},
      {"", "", "de_DE.utf8", true},
      {"", "", "C", false},
      {"", "", "", false},
      {"C", "", "en_US.UTF-8", false},  // LC_ALL decides first
      {"", "en_GB.UTF-8", "C", true},
      {"", "POSIX", "en_US.UTF-8", false},
  };
  for (const auto& c : cases) {
    setenv("LC_ALL", c.all, 1);
    setenv("LC_CTYPE", c.ctype, 1);
    setenv("LANG", c.lang, 1);
    char name[] = "vokrina";
    char* argv[] = {name, nullptr};
    std::unique_ptr<Host> other(CreatePosixHost(1, argv));
    EXPECT_EQ(other->TerminalUtf8(), c.utf8)
        << c.all << "|" << c.ctype << "|" << c.lang;
  }
  unsetenv("LC_ALL");
  unsetenv("LC_CTYPE");
  unsetenv("LANG");
}

// --- Through the kit ----------------------------------------------------

class KitLinkTest : public LinkTest {
 protected:
  // Every byte ComReadByte gives within a short time.
  std::string KitReadAll(size_t want) {
    std::string got;
    // A turn yields either one byte or one wait of 10 ms, so want has to stay well below 100.
    // ComDataWaiting is asked first because ComReadByte gives 0 when nothing is there, which would
    // pass for data.
    for (int turns = 0; turns < 100 && got.size() < want; ++turns) {
      if (!ComDataWaiting()) {
        host->WaitForInput(10);
        continue;
      }
      got += static_cast<char>(ComReadByte());
    }
    return got;
  }
};

std::string B(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out += static_cast<char>(b);
  return out;
}

TEST_F(KitLinkTest, TelnetCommandsAreAnsweredAndNeverReachTheDoor) {
  using namespace telnet;
  TcpPair tcp;
  ASSERT_GE(tcp.server, 0);
  setenv("VANTREL_COM1", Fd(tcp.server).c_str(), 1);
  const bool opened = ComOpen(1, true);
  unsetenv("VANTREL_COM1");
  ASSERT_TRUE(opened) << ComOpenError();

  // As a telnet client sends them, split at awkward places.
  WriteAll(tcp.client, B({kIac, kDo, kEcho}) + "A\r");
  ReadSome(tcp.client, 0, 10);
  WriteAll(tcp.client, B({kIac}));
  ReadSome(tcp.client, 0, 10);
  WriteAll(tcp.client, B({kNop}) + "\n" + B({kIac, kWill, kSuppressGoAhead}) +
                           "B\r" +
                           B({0, kIac, kSb, kNaws, 0, 80, 0, 25, kIac, kSe}) +
                           "C\nD" + B({kIac, kIac}));
  EXPECT_EQ(KitReadAll(8), "A\rB\rC\rD\xff");
  EXPECT_EQ(ComReadByte(), 0);
  EXPECT_EQ(ReadSome(tcp.client, 6),
            B({kIac, kWill, kEcho, kIac, kDo, kSuppressGoAhead}));

  // A repeated request is not answered again.
  WriteAll(tcp.client, B({kIac, kDo, kEcho}) + "E");
  EXPECT_EQ(KitReadAll(1), "E");
  EXPECT_EQ(ReadSome(tcp.client, 1, 50), "");

  ComWriteString("x" + B({255}) + "y");
  ComFlush();
  EXPECT_EQ(ReadSome(tcp.client, 4), "x" + B({255, 255}) + "y");
  ComClose();
  EXPECT_TRUE(IsOpen(tcp.server));
}

TEST_F(KitLinkTest, WithTelnetOffBytesPassUnchanged) {
  TcpPair tcp;
  ASSERT_GE(tcp.server, 0);
  setenv("VANTREL_TELNET", "off", 1);
  ComUseLink(Fd(tcp.server));
  ASSERT_TRUE(ComOpen(1, true)) << ComOpenError();
  WriteAll(tcp.client, "\xff\xfd\x01Z");
  EXPECT_EQ(KitReadAll(4), "\xff\xfd\x01Z");
  ComWriteString("\xff");
  ComFlush();
  EXPECT_EQ(ReadSome(tcp.client, 2, 100), "\xff");
  ComClose();
}

// Every ENTER arrives as one CR, on every kind of link.
TEST_F(KitLinkTest, LineEndsFoldToOneCr) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  ComUseLink(Fd(pair[0]));
  ComOpen(1, false);
  ASSERT_TRUE(ComOpenError().empty()) << ComOpenError();
  WriteAll(pair[1], std::string("a\r\nb\r\0c\nd\r\re\r", 13));
  ReadSome(pair[1], 0, 10);
  WriteAll(pair[1], "\nf");  // the LF of a CR LF split across reads
  EXPECT_EQ(KitReadAll(12), "a\rb\rc\rd\r\re\rf");
  ComClose();
  close(pair[0]);
  close(pair[1]);
}

TEST_F(KitLinkTest, CarrierLossIsReportedOnEndOfFile) {
  static int reports;
  reports = 0;
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  ComUseLink(Fd(pair[0]));
  ComOpen(1, true);
  ComSetCarrierHandler([] { reports++; });
  EXPECT_EQ(ComCarrierLost(), 0);
  close(pair[1]);
  for (int turns = 0; turns < 10 && reports == 0; ++turns) {
    host->WaitForInput(10);
    ComDataWaiting();
  }
  EXPECT_EQ(reports, 1);
  EXPECT_NE(ComCarrierLost(), 0);
  ComWriteString("gone");
  EXPECT_EQ(reports, 2);
  ComClose();
  EXPECT_TRUE(IsOpen(pair[0]));
  close(pair[0]);
}

}  // namespace
