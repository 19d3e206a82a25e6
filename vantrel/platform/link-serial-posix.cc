// A serial port as the caller link: opened without becoming our controlling
// terminal, carrier from the modem-status lines.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "vantrel/platform/host-posix-internal.h"

namespace posix {

int OpenSerial(const std::string& path, std::string& error) {
  // O_NONBLOCK: the open must not wait for a carrier the board already has.
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  if (!IsTerminal(fd)) {
    close(fd);
    error = "not a serial device";
    return -1;
  }
  // Once open, the line blocks again, so that a write can be one call that
  // the kernel carries on as the line takes the bytes (under a timer).
  int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  NoteOwnFd(fd);
  return fd;
}

int CarrierDetect(int fd) {
  int lines = 0;
  if (ioctl(fd, TIOCMGET, &lines) != 0)
    return errno == ENOTTY || errno == EINVAL ? -1 : 1;  // no modem lines
  return (lines & TIOCM_CAR) != 0 ? 1 : 0;
}

}  // namespace posix
