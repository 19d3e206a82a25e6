// The sysop's terminal: which one it is, raw mode, bytes in and out.
#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "vantrel/terminal/charset.h"
#include "vantrel/platform/host-posix-internal.h"

namespace vantrel::detail {

namespace {

// The sysop's terminal answers at once; one that has not within this long
// will not.
constexpr int kAnswerWaitMs = 500;
constexpr size_t kMaxHeardBytes = 256;

bool Valid(int fd) { return fcntl(fd, F_GETFL) != -1; }

int OpenTerminal(const std::string& path, std::string& error) {
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  if (!posix::IsTerminal(fd)) {
    close(fd);
    error = "not a terminal";
    return -1;
  }
  posix::NoteOwnFd(fd);
  return fd;
}

}  // namespace

namespace posix {

void Console::Choose(const std::string& setting, bool local) {
  Detach();
  warning_.clear();
  explicit_ = false;
  if (strcasecmp(setting.c_str(), "none") == 0) return;
  if (strcasecmp(setting.c_str(), "stdio") == 0) {
    explicit_ = true;
    if (Valid(1)) Take(Valid(0) ? 0 : -1, 1, false);
    return;
  }
  std::string error;
  if (!setting.empty()) {
    int fd = OpenTerminal(setting, error);
    if (fd < 0) {
      warning_ =
          "VANTREL_CONSOLE=" + setting + ": " + error + "; no local console";
      return;
    }
    explicit_ = true;
    Take(fd, fd, true);
    return;
  }
  if (local) {
    // The terminal the door was started in.
    if (IsTerminal(0) && IsTerminal(1)) {
      Take(0, 1, false);
    } else {
      int fd = OpenTerminal("/dev/tty", error);
      if (fd >= 0) Take(fd, fd, true);
    }
    return;
  }
  // Started by a board: no console unless VANTREL_CONSOLE names one. The
  // door cannot tell the sysop's terminal from a caller's pseudo-terminal
  // (boards run doors with the caller on standard input and output, and
  // some write a COM port into the drop file all the same).
}

void Console::Take(int in, int out, bool own) {
  in_ = in;
  out_ = out;
  own_ = own;
  if (in >= 0 && MakeRaw(in, RawFor::kConsole)) raw_.push_back(in);
  if (out >= 0 && out != in && MakeRaw(out, RawFor::kConsole))
    raw_.push_back(out);
  SetFatalResetFd(out);
}

bool Console::RefersTo(int fd) const {
  return SameObject(fd, in_) || SameObject(fd, out_);
}

void Console::Detach() {
  utf8_ = -1;
  typed_.clear();
  SetFatalResetFd(-1);
  for (int fd : raw_) Release(fd);
  raw_.clear();
  if (own_ && out_ >= 0) {
    ForgetOwnFd(out_);
    close(out_);
  }
  in_ = out_ = -1;
  own_ = false;
}

void Console::Write(const std::string& bytes) {
  size_t done = 0;
  while (out_ >= 0 && done < bytes.size()) {
    ssize_t n = write(out_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{out_, POLLOUT, 0};
      poll(&p, 1, 1000);
    } else {
      Detach();  // the terminal is gone (hung up, closed)
    }
  }
}

std::string Console::Read() {
  std::string bytes;
  bytes.swap(typed_);
  char chunk[4096];
  while (in_ >= 0 && bytes.size() < 65536) {
    pollfd p{in_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) break;
    if (!(p.revents & POLLIN)) {
      DropInput();  // hung up, error, closed
      break;
    }
    ssize_t n = read(in_, chunk, sizeof chunk);
    if (n > 0) {
      bytes.append(chunk, static_cast<size_t>(n));
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      break;
    } else {
      DropInput();  // end of file
    }
  }
  return bytes;
}

void Console::Cooked(bool cooked) {
  for (int fd : raw_) SetCooked(fd, cooked);
}

void Console::Size(int& rows, int& cols) const {
  rows = cols = 0;
  winsize size{};
  if (out_ >= 0 && ioctl(out_, TIOCGWINSZ, &size) == 0) {
    rows = size.ws_row;
    cols = size.ws_col;
  }
}

bool Console::Utf8(const std::string& setting, bool localeUtf8) {
  if (strcasecmp(setting.c_str(), "utf8") == 0 ||
      strcasecmp(setting.c_str(), "utf-8") == 0)
    return true;
  if (strcasecmp(setting.c_str(), "cp437") == 0) return false;
  if (utf8_ < 0) utf8_ = Ask();
  return utf8_ == 2 ? localeUtf8 : utf8_ == 1;
}

// Where the cursor is, then U+2500 at the start of the line and where the
// cursor went: column 2 on a terminal that decodes UTF-8. The line is
// blanked and the cursor put back. 1 UTF-8, 0 not, 2 no answer. Keys
// typed meanwhile are kept for Read.
int Console::Ask() {
  if (in_ < 0 || !IsTerminal(in_) || !IsTerminal(out_)) return 2;
  Write("\x1b[6n\r\xE2\x94\x80\x1b[6n\r   ");
  CursorAnswerReader reader;
  int rows[2] = {0, 0}, cols[2] = {0, 0};
  int answers = 0;
  size_t heard = 0;
  int64_t end = MonotonicNowMs() + kAnswerWaitMs;
  while (answers < 2 && heard < kMaxHeardBytes && in_ >= 0) {
    int64_t left = end - MonotonicNowMs();
    if (left <= 0) break;
    pollfd p{in_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char chunk[64];
    ssize_t n = read(in_, chunk, sizeof chunk);
    if (n <= 0) {
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      DropInput();
      break;
    }
    for (ssize_t i = 0; i < n; ++i, ++heard) {
      if (answers == 2) {
        typed_ += chunk[i];
      } else if (reader.Feed(static_cast<uint8_t>(chunk[i]), &typed_)) {
        rows[answers] = reader.Row();
        cols[answers] = reader.Col();
        ++answers;
      }
    }
  }
  reader.Spill(&typed_);
  if (answers < 2) return 2;
  Write("\x1b[" + std::to_string(rows[0]) + ";" + std::to_string(cols[0]) +
        "H");
  return cols[1] == 2 ? 1 : 0;
}

}  // namespace posix

}  // namespace vantrel::detail
