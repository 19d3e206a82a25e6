// The caller link over a descriptor: one the board handed over (fd:N),
// standard input and output, or a serial device we opened. Descriptors the
// board owns are never closed; their terminal mode is put back.
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/time.h>
#include <strings.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "vantrel/platform/host-posix-internal.h"

namespace vantrel::detail {

namespace {

#ifdef MSG_NOSIGNAL
constexpr int kNoSignal = MSG_NOSIGNAL;
#else
constexpr int kNoSignal = 0;  // SIGPIPE is ignored anyway
#endif

constexpr int kOwnSlots = 16;
int ownFds[kOwnSlots] = {-1, -1, -1, -1, -1, -1, -1, -1,
                         -1, -1, -1, -1, -1, -1, -1, -1};

bool Valid(int fd) { return fd >= 0 && fcntl(fd, F_GETFL) != -1; }

// The socket's type (SOCK_STREAM...), or -1 when fd is no socket.
int SocketType(int fd) {
  int type = 0;
  socklen_t length = sizeof type;
  return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 ? type : -1;
}

bool IsSocket(int fd) { return SocketType(fd) != -1; }

// A TCP connection: the caller's telnet socket, unless the board cleaned it.
bool IsTcp(int fd) {
  if (SocketType(fd) != SOCK_STREAM) return false;
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    return false;
  return address.ss_family == AF_INET || address.ss_family == AF_INET6;
}

bool TelnetOff(const std::string& setting) {
  return setting == "0" || strcasecmp(setting.c_str(), "off") == 0;
}

bool TelnetOn(const std::string& setting) {
  return setting == "1" || strcasecmp(setting.c_str(), "on") == 0;
}

using posix::GetEnv;

bool StartsWith(const std::string& text, const char* prefix) {
  return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// A descriptor number: decimal digits only, nothing else.
bool ParseFd(const std::string& text, int& fd) {
  if (text.empty() || text.size() > 9) return false;
  fd = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    fd = fd * 10 + (c - '0');
  }
  return true;
}

constexpr int64_t kSliceMs = 1000;  // longest blocking write at a time
// A write this long is a long display, more than any line takes at once.
constexpr size_t kLongWrite = 16 * 1024;

bool Gone(int err) {
  return !(err == EINTR || err == EAGAIN || err == EWOULDBLOCK);
}

// One write that never waits (a socket by its flag; any other descriptor
// only when it is in non-blocking mode already).
int64_t WriteNow(int fd, bool socket, std::string_view bytes) {
  ssize_t n = socket ? send(fd, bytes.data(), bytes.size(),
                            kNoSignal | MSG_DONTWAIT)
                     : write(fd, bytes.data(), bytes.size());
  if (n > 0) return n;
  if (n == 0) return 0;
  return Gone(errno) ? -1 : 0;  // EPIPE, ECONNRESET, EIO...
}

void OnAlarm(int) {}

bool Blocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags != -1 && !(flags & O_NONBLOCK);
}

// fd's terminal opened again, non-blocking and closed on exec; -1 when it
// cannot be (no /proc, a terminal of another user, a line already hung up).
int OpenNonBlocking(int fd) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  int again = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (again < 0) return -1;
  if (!posix::SameObject(again, fd) || !posix::IsTerminal(again)) {
    close(again);
    return -1;
  }
  return again;
}

// A terminal, pipe or file in blocking mode (shared with the board, so its
// mode stays): one blocking write, which the kernel carries on as the line
// takes the bytes, cut short by a timer after ms. Returns what it wrote.
int64_t WriteWithin(int fd, std::string_view bytes, int64_t ms) {
  struct sigaction alarm {}, before {};
  alarm.sa_handler = OnAlarm;
  sigemptyset(&alarm.sa_mask);
  alarm.sa_flags = 0;  // no SA_RESTART: the timer ends the write
  sigaction(SIGALRM, &alarm, &before);
  itimerval timer{};
  timer.it_value.tv_sec = static_cast<time_t>(ms / 1000);
  timer.it_value.tv_usec = static_cast<suseconds_t>(ms % 1000 * 1000);
  setitimer(ITIMER_REAL, &timer, nullptr);
  ssize_t n = write(fd, bytes.data(), bytes.size());
  int err = errno;
  itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &before, nullptr);
  if (n > 0) return n;
  if (n == 0) return 0;
  return Gone(err) ? -1 : 0;
}

}  // namespace

namespace posix {

void NoteOwnFd(int fd) {
  if (fd < 0 || IsOwnFd(fd)) return;
  for (int& slot : ownFds) {
    if (slot < 0) {
      slot = fd;
      return;
    }
  }
}

void ForgetOwnFd(int fd) {
  for (int& slot : ownFds)
    if (slot == fd) slot = -1;
}

bool IsOwnFd(int fd) {
  for (int slot : ownFds)
    if (slot == fd) return true;
  return false;
}

LinkInfo Link::Fail(const std::string& linkName, const std::string& why) {
  Close();
  LinkInfo failed;
  failed.error = linkName.empty() ? why : linkName + ": " + why;
  return failed;
}

LinkInfo Link::Open(const std::string& linkName, const std::string& telnet) {
  Close();
  if (linkName.empty()) return Fail(linkName, "no caller link named");
  if (strcasecmp(linkName.c_str(), "stdio") == 0) {
    if (!Valid(0) || !Valid(1))
      return Fail(linkName, "standard input or output is closed");
    in_ = 0;
    out_ = 1;
    info_.stdio = true;
    elsewhere_ = false;
  } else if (StartsWith(linkName, "fd:")) {
    int fd = -1;
    if (!ParseFd(linkName.substr(3), fd))
      return Fail(linkName, "not a descriptor number");
    if (IsOwnFd(fd) || !Valid(fd)) return Fail(linkName, std::strerror(EBADF));
    in_ = out_ = fd;
    elsewhere_ = !SameObject(fd, 0);
  } else if (StartsWith(linkName, "tcp:")) {
    // A board that listens for its door: the connection is the call.
    std::string error;
    int fd = ConnectOut(linkName.substr(4), error);
    if (fd < 0) return Fail(linkName, error);
    in_ = out_ = fd;
    own_ = connected_ = true;
    elsewhere_ = true;
  } else {
    std::string error;
    if (!ParseSerialLine(GetEnv("VANTREL_FLOW"), GetEnv("VANTREL_CLOCAL"),
                         serial_, error))
      return Fail(linkName, error);
    int fd = OpenSerial(linkName, error);
    if (fd < 0) return Fail(linkName, error);
    in_ = out_ = fd;
    own_ = true;
    info_.serial = true;
    info_.bitsPerSecond = LineSpeed(fd);
    elsewhere_ = true;
  }
  info_.terminal = IsTerminal(in_);
  socketIn_ = IsSocket(in_);
  socketOut_ = IsSocket(out_);
  if (!own_ && !socketOut_ && IsTerminal(out_) && Blocking(out_)) {
    writeFd_ = OpenNonBlocking(out_);
    NoteOwnFd(writeFd_);
  }
  // A board we connect to sends raw bytes unless telnet is asked for.
  info_.telnet = connected_ ? TelnetOn(telnet)
                            : IsTcp(in_) && !TelnetOff(telnet);
  // Echo and screens go out at once, as telnet servers send them: a
  // screen is one write anyway.
  if (IsTcp(out_)) {
    int on = 1;
    setsockopt(out_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  info_.open = true;
  return info_;
}

void Link::Prepare() {
  RawFor kind = info_.serial ? RawFor::kSerial : RawFor::kLink;
  if (MakeRaw(in_, kind, &serial_)) raw_.push_back(in_);
  if (out_ != in_ && MakeRaw(out_, kind, &serial_)) raw_.push_back(out_);
}

void Link::Close() {
  for (int fd : raw_) Release(fd);
  raw_.clear();
  if (own_ && in_ >= 0) {
    ForgetOwnFd(in_);
    close(in_);
  }
  if (writeFd_ >= 0) {
    ForgetOwnFd(writeFd_);
    close(writeFd_);
  }
  writeFd_ = -1;
  readable_ = false;
  info_ = LinkInfo();
  serial_ = SerialLine();
  in_ = out_ = -1;
  own_ = connected_ = socketIn_ = socketOut_ = elsewhere_ = false;
  modemLines_ = true;
}

int Link::Read(char* buffer, int max) {
  if (!info_.open) return -1;
  if (max <= 0) return 0;
  // A socket's read never waits; a terminal's is asked first, unless the
  // wait that just ended found it readable.
  if (!socketIn_ && !readable_) {
    pollfd p{in_, POLLIN, 0};
    int ready = poll(&p, 1, 0);
    if (ready < 0) return errno == EINTR ? 0 : -1;
    if (ready == 0) return 0;
    if (p.revents & POLLNVAL) return -1;
  }
  readable_ = false;
  // Readable, hung up or in error: the read tells data from end of file.
  ssize_t n = socketIn_
                  ? recv(in_, buffer, static_cast<size_t>(max), MSG_DONTWAIT)
                  : read(in_, buffer, static_cast<size_t>(max));
  if (n > 0) return static_cast<int>(n);
  if (n == 0) return -1;  // end of file
  return Gone(errno) ? -1 : 0;
}

int64_t Link::Write(std::string_view bytes, int64_t waitMs) {
  if (!info_.open) return -1;
  if (bytes.empty()) return 0;
  const int fd = writeFd_ >= 0 ? writeFd_ : out_;
  // What the line takes at once goes in one call; a screen or a key's echo
  // never needs more. A long display on the board's blocking terminal goes
  // to the blocking write at once: a first write of what the line takes,
  // then the rest, left the kernel's delivery waiting in between.
  const bool longOnBlocking = bytes.size() >= kLongWrite && !socketOut_ &&
                              waitMs > 0 && !HangupSeen() && Blocking(out_);
  int64_t n = 0;
  if (!longOnBlocking &&
      (writeFd_ >= 0 || socketOut_ || waitMs <= 0 || HangupSeen() ||
       !Blocking(out_))) {
    n = WriteNow(fd, socketOut_, bytes);
    if (n < 0 || n == static_cast<int64_t>(bytes.size()) || waitMs <= 0 ||
        HangupSeen())
      return n;
  }
  // The rest of a long display: one blocking write on the board's own
  // description, which the kernel carries on as the line takes the bytes,
  // in slices of at most a second, so that a hang-up signal that comes just
  // before the write is seen within one.
  if (!socketOut_ && Blocking(out_)) {
    int64_t rest = WriteWithin(out_, bytes.substr(static_cast<size_t>(n)),
                               waitMs < kSliceMs ? waitMs : kSliceMs);
    return rest < 0 ? (n > 0 ? n : -1) : n + rest;
  }
  if (n > 0) return n;
  // The line takes nothing now: wait until it takes more, a hang-up
  // signal arrives, or waitMs is over.
  pollfd p[2] = {{fd, POLLOUT, 0}, {HangupWakeFd(), POLLIN, 0}};
  nfds_t count = p[1].fd >= 0 ? 2 : 1;
  int timeout = static_cast<int>(waitMs > INT_MAX ? INT_MAX : waitMs);
  int ready = poll(p, count, timeout);
  if (ready < 0) return errno == EINTR ? 0 : -1;
  if (p[0].revents & POLLNVAL) return -1;
  if (p[0].revents == 0) return 0;
  return WriteNow(fd, socketOut_, bytes);  // room, or the error it is
}

bool Link::Carrier() {
  if (!info_.open) return false;
  if (!info_.terminal || !modemLines_) return true;
  if (info_.serial && serial_.clocal) return true;
  int up = CarrierDetect(in_);
  if (up < 0) modemLines_ = false;
  return up != 0;
}

void Link::Purge() {
  readable_ = false;  // what the wait saw is dropped here
  if (info_.open && info_.terminal) tcflush(in_, TCIFLUSH);
}

}  // namespace posix

}  // namespace vantrel::detail
