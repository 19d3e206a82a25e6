// Spool files on a POSIX file system (see spool.h).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "vantrel/platform/spool.h"

#include "vantrel/platform/dos.h"

namespace vantrel::detail {

namespace {

// The default err is read from errno at the call, so call this before anything else can change
// errno. Returning false lets callers write "ok || Failed(...)".
bool Failed(const std::string& path, std::string& error, int err = errno) {
  error = path + ": " + std::strerror(err);
  return false;
}

int OpenRetrying(const std::string& path, int flags, mode_t mode = 0600) {
  int fd;
  do fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// 0 or the errno of the write that failed.
int WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // A write may take only part: of 10 bytes with 6 taken, done is 6 and the next round sends the
    // last 4.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing without an error would loop forever, so it counts as EIO.
    if (n <= 0) return n < 0 ? errno : EIO;
    done += static_cast<size_t>(n);
  }
  return 0;
}

// A spool file goes into place by rename, so a crash leaves the old one or
// the new one; only a new key is worth the wait for the disk.
bool WriteAndClose(int fd, const std::string& path, const std::string& bytes,
                   std::string& error, bool sync = false) {
  int err = WriteAll(fd, bytes);
  if (err == 0 && sync && ::fsync(fd) != 0) err = errno;
  // The descriptor is closed even after a failed write, and the first error is the one reported.
  if (::close(fd) != 0 && err == 0) err = errno;
  return err == 0 || Failed(path, error, err);
}

}  // namespace

bool ReadSpoolFile(const std::string& path, size_t max, std::string& bytes,
                   bool& tooLong, std::string& error) {
  const FileRead read = ReadFilePath(path, max, bytes, error, true);
  tooLong = read == FileRead::kTooLong;
  return read == FileRead::kRead;
}

bool ReplaceSpoolFile(const std::string& path, const std::string& bytes,
                      unsigned mode, std::string& error) {
  // Beside the target, so the rename stays within one file system; the process id keeps processes
  // apart: "a" becomes "a.new123" for process 123.
  const std::string temp = path + ".new" + std::to_string(::getpid());
  int fd = OpenRetrying(temp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW,
                        static_cast<mode_t>(mode));
  if (fd < 0) return Failed(temp, error);
  if (!WriteAndClose(fd, temp, bytes, error)) {
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    // Saved first, since unlink may overwrite errno.
    int err = errno;
    ::unlink(temp.c_str());
    return Failed(path, error, err);
  }
  return true;
}

bool CreateSpoolFile(const std::string& path, const std::string& bytes,
                     unsigned mode, bool& exists, std::string& error) {
  exists = false;
  // O_EXCL makes the test and the creation one step, so of two processes racing for the same path
  // only one succeeds.
  int fd = OpenRetrying(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW,
                        static_cast<mode_t>(mode));
  if (fd < 0) {
    exists = errno == EEXIST;
    return Failed(path, error);
  }
  // A file that failed halfway is removed, or the next attempt would take it for one that already
  // exists.
  if (WriteAndClose(fd, path, bytes, error, true)) return true;
  ::unlink(path.c_str());
  return false;
}

bool AppendSpoolFile(const std::string& path, const std::string& bytes,
                     std::string& error) {
  int fd = OpenRetrying(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, 0644);
  if (fd < 0) return Failed(path, error);
  return WriteAndClose(fd, path, bytes, error);
}

bool RemoveSpoolFile(const std::string& path, std::string& error) {
  // A file already gone counts as removed; errno is tested before Failed runs.
  return ::unlink(path.c_str()) == 0 || errno == ENOENT || Failed(path, error);
}

bool MoveSpoolFile(const std::string& from, const std::string& to,
                   std::string& error) {
  // An existing file at the destination is replaced. The error names the source, whichever path
  // caused it.
  return ::rename(from.c_str(), to.c_str()) == 0 || Failed(from, error);
}

bool ListSpoolDirectory(const std::string& path,
                        std::vector<std::string>& names, std::string& error) {
  names.clear();
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return Failed(path, error);
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return true;
}

bool OpenToOthers(const std::string& path, bool& open, std::string& error) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return Failed(path, error);
  // Any group or other bit counts, execute included: 0600 gives false, 0640 leaves 040 and gives
  // true.
  open = (st.st_mode & 077) != 0;
  return true;
}

std::string AbsoluteSpoolPath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char here[PATH_MAX];
  // Without a working directory the path comes back still relative.
  if (!::getcwd(here, sizeof here)) return path;
  std::string dir = here;
  if (path.empty() || path == ".") return dir;
  // The root already ends in a slash: "/" and "x" give "/x", "/spool" and "x" give "/spool/x".
  return dir + (dir == "/" ? "" : "/") + path;
}

int64_t CalendarSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec);
}

int ProcessId() { return static_cast<int>(::getpid()); }

SpoolLock::SpoolLock(const std::string& path) {
  fd_ = OpenRetrying(path, O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
  if (fd_ < 0) {
    Failed(path, error_);
    return;
  }
  int rc;
  // Waits as long as another holder keeps the lock; a signal only restarts the wait.
  do rc = ::flock(fd_, LOCK_EX);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    Failed(path, error_);
    ::close(fd_);
    // Makes Held() false and keeps the destructor from closing the descriptor again.
    fd_ = -1;
  }
}

SpoolLock::~SpoolLock() {
  // Closing gives up the lock; the file itself stays for the next holder.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace vantrel::detail
