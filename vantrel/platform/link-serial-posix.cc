// A serial port as the caller link: opened without becoming our controlling
// terminal, carrier from the modem-status lines, flow control as the sysop
// sets it. DTR is never touched: it stays as the board had it.
#include <fcntl.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "vantrel/platform/host-posix-internal.h"

namespace vantrel::detail {

namespace {

// VANTREL_FLOW: unset keeps both kinds on, as a modem line has always run.
struct FlowRow {
  const char* name;
  bool rtscts, xonxoff;
};
const FlowRow kFlows[] = {
    {"rtscts", true, false},
    {"xonxoff", false, true},
    {"none", false, false},
};

// The speeds a terminal's line can be set to.
struct SpeedRow {
  speed_t code;
  int64_t bits;
};
const SpeedRow kSpeeds[] = {
    {B50, 50},         {B75, 75},         {B110, 110},       {B134, 134},
    {B150, 150},       {B200, 200},       {B300, 300},       {B600, 600},
    {B1200, 1200},     {B1800, 1800},     {B2400, 2400},     {B4800, 4800},
    {B9600, 9600},     {B19200, 19200},   {B38400, 38400},   {B57600, 57600},
    {B115200, 115200}, {B230400, 230400},
#ifdef B460800
    {B460800, 460800},
#endif
#ifdef B921600
    {B921600, 921600},
#endif
};

}  // namespace

namespace posix {

int64_t LineSpeed(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return 0;
  const speed_t code = cfgetospeed(&t);
  for (const SpeedRow& row : kSpeeds)
    if (row.code == code) return row.bits;
  return 0;
}

bool ParseSerialLine(const std::string& flow, const std::string& clocal,
                     SerialLine& line, std::string& error) {
  line = SerialLine();
  if (!flow.empty()) {
    const FlowRow* found = nullptr;
    for (const FlowRow& row : kFlows)
      if (strcasecmp(flow.c_str(), row.name) == 0) found = &row;
    if (!found) {
      error = "VANTREL_FLOW=" + flow + " is not rtscts, xonxoff or none";
      return false;
    }
    line.rtscts = found->rtscts;
    line.xonxoff = found->xonxoff;
  }
  if (clocal == "1") {
    line.clocal = true;
  } else if (!clocal.empty() && clocal != "0") {
    error = "VANTREL_CLOCAL=" + clocal + " is not 0 or 1";
    return false;
  }
  return true;
}

void ApplySerialLine(const SerialLine& line, termios& t) {
  if (line.xonxoff)
    t.c_iflag |= IXON | IXOFF;
  else
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
  if (line.rtscts)
    t.c_cflag |= CRTSCTS;
  else
    t.c_cflag &= ~CRTSCTS;
  // A line without the wire: the kernel must not wait for or act on a
  // carrier it can never see.
  if (line.clocal) t.c_cflag |= CLOCAL;
}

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

}  // namespace vantrel::detail
