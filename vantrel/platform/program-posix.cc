// The running executable's path, from /proc/self/exe where there is one
// (Linux), else from the path it was started by.
#include "vantrel/platform/program.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string startedAs;  // argv[0], for systems without /proc
}

void NoteProgramPath(const char* argv0) { startedAs = argv0 ? argv0 : ""; }

std::string ProgramPath() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n > 0) return std::string(buffer, static_cast<size_t>(n));
  // A bare name was found on PATH: nothing to go by.
  if (startedAs.find('/') == std::string::npos) return "";
  char* real = realpath(startedAs.c_str(), nullptr);
  if (!real) return "";
  std::string path = real;
  free(real);
  return path;
}

namespace {

bool Failed(const std::string& path, std::string& error, int err = errno) {
  error = path + ": " + strerror(err);
  return false;
}

bool WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Writes bytes to a file opened with flags; false with the reason.
bool WriteFileWith(const std::string& path, int flags, const char* bytes,
                   size_t size, std::string& error) {
  int fd;
  do fd = open(path.c_str(), flags | O_WRONLY | O_CLOEXEC, 0644);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return Failed(path, error);
  bool ok = WriteAll(fd, bytes, size);
  int err = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  return ok || Failed(path, error, err);
}

}  // namespace

bool PathExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool IsDirectoryPath(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFilePath(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool MakeDirectoryPath(const std::string& path, std::string& error) {
  if (path.empty()) return Failed(path, error, ENOENT);
  // Each directory from the top down: one that exists is passed over.
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
      return Failed(part, error);
    if (end == std::string::npos) break;
  }
  return IsDirectoryPath(path) || Failed(path, error, ENOTDIR);
}

bool CopyFilePath(const std::string& from, const std::string& to,
                  std::string& error) {
  int in;
  do in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  while (in < 0 && errno == EINTR);
  if (in < 0) return Failed(from, error);
  std::string bytes;
  char chunk[16384];
  for (;;) {
    ssize_t n = read(in, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      close(in);
      return Failed(from, error, err);
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  close(in);
  return WriteFileWith(to, O_CREAT | O_TRUNC, bytes.data(), bytes.size(),
                       error);
}

bool WriteNewFilePath(const std::string& path, const std::string& bytes,
                      std::string& error) {
  return WriteFileWith(path, O_CREAT | O_EXCL, bytes.data(), bytes.size(),
                       error);
}
