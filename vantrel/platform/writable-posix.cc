/*
 * Tests a directory by making a uniquely named file, writing one byte and deleting it. Failure at
 * either step fills why and returns the errno as mapped by NumberFor.
 */
#include "vantrel/platform/writable.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vantrel::detail {

namespace {

int NumberFor(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
      return 70;
    case ENOSPC:
    case EDQUOT:
      return 61;
    case ENOENT:
    case ENOTDIR:
      return 76;
    default:
      return 75;
  }
}

}  // namespace

int DirectoryWriteError(const std::string& dir, std::string& why) {
  char real[PATH_MAX];
  std::string shown = realpath(dir.c_str(), real) ? real : dir;
  // An empty dir means the current one; without the dot the path would start at the root.
  std::string path = (dir.empty() ? std::string(".") : dir) + "/VANTREL-XXXXXX";
  int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    why = shown + ": cannot create a file: " + std::strerror(err);
    return NumberFor(err);
  }
  // A byte must go too: a full disk takes the name but not the data.
  ssize_t n;
  do n = write(fd, "x", 1);
  while (n < 0 && errno == EINTR);
  // A write returning 0 sets no errno, so it counts as a full disk (61). errno is read before
  // close and unlink can change it.
  int err = n == 1 ? 0 : n < 0 ? errno : ENOSPC;
  close(fd);
  unlink(path.c_str());
  if (err == 0) return 0;
  why = shown + ": cannot write a file: " + std::strerror(err);
  return NumberFor(err);
}

}  // namespace vantrel::detail
