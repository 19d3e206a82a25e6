#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "vantrel/platform/descriptor.h"

namespace vantrel::detail {

bool DescriptorIsOpen(int fd) { return fd >= 0 && ::fcntl(fd, F_GETFD) != -1; }

bool DescriptorIsSocket(int fd) {
  struct stat st;
  return fd >= 0 && ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

// Both outputs are written only on success.
bool OpenSocketPair(int& first, int& second) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
    return false;
  first = fds[0];
  second = fds[1];
  return true;
}

bool OpenPipe(int& readEnd, int& writeEnd) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  readEnd = fds[0];
  writeEnd = fds[1];
  return true;
}

void CloseDescriptor(int fd) {
  if (fd >= 0) ::close(fd);
}

}  // namespace vantrel::detail
