// Terminal modes: raw for the visit, and the settings found put back on
// every way out (normal end, atexit, a signal from outside).
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "vantrel/platform/host-posix-internal.h"

namespace vantrel::detail {

namespace {

// One saved terminal. Kept in a fixed table with plain fields so that a
// signal handler can put every terminal back without allocating.
struct Saved {
  volatile bool used = false;
  int fd = -1;      // the descriptor the settings are applied through
  int refs = 0;     // descriptors (console and link ends) sharing it
  termios found{};  // as found
  termios raw{};    // as we run it
};

constexpr int kSlots = 8;
Saved slots[kSlots];

termios Raw(termios t, posix::RawFor kind, const posix::SerialLine& line) {
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                 IXON | IXOFF | IXANY);
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  switch (kind) {
    case posix::RawFor::kConsole:
      t.c_cflag &= ~(CSIZE | PARENB);
      t.c_cflag |= CS8;
      break;
    case posix::RawFor::kLink:
      break;  // speed and character format as the board set them
    case posix::RawFor::kSerial:
      posix::ApplySerialLine(line, t);
      t.c_cflag |= CREAD;
      t.c_cflag &=
          ~HUPCL;  // closing must never drop DTR: the board owns the call
      break;
  }
  return t;
}

Saved* Find(int fd) {
  for (Saved& s : slots)
    if (s.used && s.fd == fd) return &s;
  for (Saved& s : slots)
    if (s.used && posix::SameObject(s.fd, fd)) return &s;
  return nullptr;
}

}  // namespace

namespace posix {

bool IsTerminal(int fd) { return fd >= 0 && isatty(fd) == 1; }

bool MakeRaw(int fd, RawFor kind, const SerialLine* line) {
  if (!IsTerminal(fd)) return false;
  if (Saved* s = Find(fd)) {
    s->refs++;
    return true;
  }
  Saved* free = nullptr;
  for (Saved& s : slots)
    if (!s.used && !free) free = &s;
  termios found{};
  if (!free || tcgetattr(fd, &found) != 0) return false;
  free->fd = fd;
  free->refs = 1;
  free->found = found;
  free->raw = Raw(found, kind, line ? *line : SerialLine());
  free->used = true;
  tcsetattr(fd, TCSANOW, &free->raw);
  return true;
}

void SetCooked(int fd, bool cooked) {
  if (Saved* s = Find(fd))
    tcsetattr(s->fd, TCSANOW, cooked ? &s->found : &s->raw);
}

void Release(int fd) {
  Saved* s = Find(fd);
  if (!s || --s->refs > 0) return;
  tcsetattr(s->fd, TCSANOW, &s->found);
  s->used = false;
}

void RestoreAllTerminals() {
  for (Saved& s : slots)
    if (s.used) tcsetattr(s.fd, TCSANOW, &s.found);
}

bool SameObject(int a, int b) {
  if (a < 0 || b < 0) return false;
  if (a == b) return true;
  struct stat sa {
  }, sb{};
  if (fstat(a, &sa) != 0 || fstat(b, &sb) != 0) return false;
  if (S_ISCHR(sa.st_mode) && S_ISCHR(sb.st_mode)) {
    if (sa.st_rdev == sb.st_rdev) return true;
    // /dev/tty and the device it stands for have different numbers; both
    // are then the controlling terminal of this process.
    return isatty(a) && isatty(b) && tcgetsid(a) >= 0 && tcgetsid(b) >= 0;
  }
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace posix

}  // namespace vantrel::detail
