// Plain-path files for a mail spool shared with a mailer: whole regular
// files read with a bound, written beside their old selves and renamed
// into place, created only when new (busy flags, secret keys), moved and
// listed; a lock on a path; the calendar clock in seconds. Nothing here
// resolves DOS names or throws: each false comes with the reason in error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::detail {

// The whole of a regular file (never through a symbolic link), at most max
// bytes; a longer file is refused with tooLong set.
bool ReadSpoolFile(const std::string& path, size_t max, std::string& bytes,
                   bool& tooLong, std::string& error);
// A file in place of path, written beside it first (mode before the umask).
bool ReplaceSpoolFile(const std::string& path, const std::string& bytes,
                      unsigned mode, std::string& error);
// A file that must not exist yet; exists is set when it did.
bool CreateSpoolFile(const std::string& path, const std::string& bytes,
                     unsigned mode, bool& exists, std::string& error);
bool AppendSpoolFile(const std::string& path, const std::string& bytes,
                     std::string& error);
bool RemoveSpoolFile(const std::string& path, std::string& error);
bool MoveSpoolFile(const std::string& from, const std::string& to,
                   std::string& error);
// The names in a directory, sorted, without "." and ".."; false when it
// cannot be read.
bool ListSpoolDirectory(const std::string& path,
                        std::vector<std::string>& names, std::string& error);
// True when the file may be read or written by anyone but its owner.
bool OpenToOthers(const std::string& path, bool& open, std::string& error);
// The absolute form of a path (the working directory in front).
std::string AbsoluteSpoolPath(const std::string& path);
// Seconds since 1970 on the wall clock.
int64_t CalendarSeconds();
// This process's id (what a busy flag holds).
int ProcessId();

// An exclusive lock on a file (made when missing, mode 0600) for the time
// the object lives; Held() false with the reason in Error() when it could
// not be taken.
class SpoolLock {
 public:
  explicit SpoolLock(const std::string& path);
  ~SpoolLock();
  SpoolLock(const SpoolLock&) = delete;
  SpoolLock& operator=(const SpoolLock&) = delete;
  bool Held() const { return fd_ >= 0; }
  const std::string& Error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

}  // namespace vantrel::detail
