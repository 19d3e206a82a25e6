// Files the DOS way on a POSIX file system: names resolved per component
// without regard to case, errors as DOS error numbers, whole-file
// replacement by rename, and record locks for files several nodes share.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "vantrel/platform/context.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"

namespace vantrel::detail {

namespace {

// A file read whole (a drop file, a configuration, a question file, the
// score file) is never near this; one that is would only fill memory.
constexpr int64_t kMaxWholeFile = 16 << 20;

// The DOS error number for a failed open or write of name.
[[noreturn]] void FailFor(int err, const std::string& name) {
  std::string what = name + ": " + std::strerror(err);
  switch (err) {
    case ENOENT: {
      std::string parent = name.substr(0, name.find_last_of('/') + 1);
      Fail(parent.empty() || PathExists(parent) ? 53 : 76, what);
    }
    case ENOTDIR: Fail(76, what);
    case EACCES:
    case EPERM:
    case EROFS: Fail(70, what);
    case ENOSPC:
    case EDQUOT: Fail(61, what);
    case ENAMETOOLONG: Fail(64, what);
    case EIO: Fail(57, what);
    default: Fail(75, what);
  }
}

std::string OpenPath(const std::string& name) {
  if (name.empty()) Fail(64, "empty file name");
  return ResolvePath(name);
}

// An open that a signal does not cut short; -1 with errno on failure.
int OpenRetrying(const std::string& path, int flags, mode_t mode = 0666) {
  int fd;
  do fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

int OpenOrFail(const std::string& path, int flags, mode_t mode = 0666) {
  int fd = OpenRetrying(path, flags, mode);
  if (fd < 0) FailFor(errno, path);
  return fd;
}

// Writes size bytes whole, at the file's position or from offset at when it
// is given; 0, or the errno of the write that failed.
int WriteFully(int fd, const char* bytes, size_t size, off_t at = -1) {
  size_t done = 0;
  while (done < size) {
    const char* from = bytes + done;
    const size_t left = size - done;
    ssize_t n = at < 0 ? ::write(fd, from, left)
                       : ::pwrite(fd, from, left, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    done += static_cast<size_t>(n);
  }
  return 0;
}

// Writes bytes whole (as WriteFully). A failure closes fd.
void WriteAll(int fd, const std::string& bytes, const std::string& path,
              off_t at = -1) {
  if (int err = WriteFully(fd, bytes.data(), bytes.size(), at)) {
    ::close(fd);
    FailFor(err, path);
  }
}

// Reads until size bytes are in or the file ends: how many, or -1 with
// errno.
ssize_t ReadFully(int fd, char* buffer, size_t size) {
  size_t have = 0;
  while (have < size) {
    ssize_t n = ::read(fd, buffer + have, size - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(have);
}

constexpr long kLockPauseNs = 100L * 1000 * 1000;  // 100 ms between tries

// One non-blocking try for a lock of type on the range: 1 when had, 0 when
// another process holds a lock in the way, else the errno. cmd is F_SETLK,
// or F_OFD_SETLK for a lock owned by the open file rather than the process.
struct flock Range(short type, off_t start, off_t length) {
  struct flock lk;
  std::memset(&lk, 0, sizeof lk);
  lk.l_type = type;
  lk.l_whence = SEEK_SET;
  lk.l_start = start;
  lk.l_len = length;
  return lk;
}

int TryLockRange(int fd, int cmd, short type, off_t start, off_t length) {
  struct flock lk = Range(type, start, length);
  int r;
  do r = ::fcntl(fd, cmd, &lk);
  while (r < 0 && errno == EINTR);
  if (r == 0) return 1;
  return errno == EAGAIN || errno == EACCES ? 0 : errno;
}

void LockRange(int fd, short type, off_t start, off_t length) {
  struct flock lk = Range(type, start, length);
  while (::fcntl(fd, F_SETLKW, &lk) < 0 && errno == EINTR) {
  }
}

}  // namespace

namespace {

// A name split at "\" and "/", empty components dropped.
struct SplitName {
  bool absolute = false;
  bool trailingSlash = false;
  std::vector<std::string> parts;
};

SplitName Split(const std::string& name) {
  SplitName n;
  n.absolute = !name.empty() && (name[0] == '/' || name[0] == '\\');
  std::string part;
  for (char c : name) {
    if (c == '/' || c == '\\') {
      if (!part.empty()) n.parts.push_back(part);
      part.clear();
      n.trailingSlash = true;
    } else {
      part += c;
      n.trailingSlash = false;
    }
  }
  if (!part.empty()) n.parts.push_back(part);
  return n;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

// Names as the sysop wrote them, before the DOS-style upper-casing: the
// configuration file on the command line, the drop file it names. The
// newest few are kept, for this session.
struct SpelledNames {
  std::vector<SplitName> newest;
};

namespace {

std::vector<SplitName>& Spellings() {
  return TheDoor().spelledNames.Get().newest;
}

// The sysop's spelling of each component of name ("" where there is none):
// from the newest remembered name whose leading components match name's up
// to that one, without regard to case.
std::vector<std::string> SysopSpellings(const SplitName& name) {
  std::vector<std::string> spelled(name.parts.size());
  for (const SplitName& s : Spellings()) {
    if (s.absolute != name.absolute) continue;
    for (size_t i = 0; i < s.parts.size() && i < name.parts.size() &&
                       SameIgnoringCase(s.parts[i], name.parts[i]);
         ++i)
      if (spelled[i].empty()) spelled[i] = s.parts[i];
  }
  return spelled;
}

std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return text;
}

// The entry of directory dir (a prefix ending in "/", or "" for the
// current directory) that is part without regard to case, or "" when none
// is. The likely spellings are tried by name first; the directory is read
// only when none of them exists, since a board's directories can be large.
std::string FindEntry(const std::string& dir, const std::string& part,
                      const std::string& sysop) {
  std::vector<std::string> guesses;
  for (std::string guess : {sysop, part, LowerAscii(part)})
    if (!guess.empty() &&
        std::find(guesses.begin(), guesses.end(), guess) == guesses.end())
      guesses.push_back(std::move(guess));
  for (const std::string& guess : guesses)
    if (PathExists(dir + guess)) return guess;
  std::string found;
  if (DIR* d = ::opendir(dir.empty() ? "." : dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      if (::strcasecmp(e->d_name, part.c_str()) == 0) {
        found = e->d_name;
        break;
      }
    }
    ::closedir(d);
  }
  return found;
}

std::string Join(const SplitName& n, const std::vector<std::string>& parts) {
  std::string path = n.absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    path += parts[i];
    if (i + 1 < parts.size() || n.trailingSlash) path += "/";
  }
  return path;
}

}  // namespace

void RememberSpelling(const std::string& name) {
  SplitName n = Split(name);
  if (n.parts.empty()) return;
  std::vector<SplitName>& spellings = Spellings();
  spellings.insert(spellings.begin(), std::move(n));
  if (spellings.size() > 4) spellings.pop_back();
}

std::string ResolvePath(const std::string& name) {
  SplitName n = Split(name);
  std::vector<std::string> sysop = SysopSpellings(n);
  // Most names exist just as the sysop wrote them: one look-up.
  std::vector<std::string> likely = n.parts;
  for (size_t i = 0; i < likely.size(); ++i)
    if (!sysop[i].empty()) likely[i] = sysop[i];
  std::string path = Join(n, likely);
  if (likely.empty() || PathExists(path)) return path;
  // Else component by component: each one found without regard to case;
  // from the first that does not exist on, the rest are kept as written.
  std::vector<std::string> chosen;
  std::string dir = n.absolute ? "/" : "";
  bool found = true;
  for (size_t i = 0; i < n.parts.size(); ++i) {
    const std::string& p = n.parts[i];
    // What is not there stays as the sysop wrote it where known, so that
    // what is created, and every error about it, shows the sysop's name.
    const std::string& written = sysop[i].empty() ? p : sysop[i];
    std::string entry = written;
    if (found && p != "." && p != "..") {
      entry = FindEntry(dir, p, sysop[i]);
      if (entry.empty()) {
        entry = written;
        found = false;
      }
    }
    chosen.push_back(entry);
    dir += entry + "/";
  }
  return Join(n, chosen);
}

bool FileExists(const std::string& name) {
  std::string n = name.substr(0, name.find('\0'));
  if (n.empty()) return false;
  std::string path = ResolvePath(n);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  bool regular = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
  ::close(fd);
  return regular;
}

namespace {

// A file the door reads (a drop file, a configuration, a question file, a
// picture) is a regular file: opening a FIFO would wait for a writer for
// good, and a device such as /dev/zero never ends. The open itself does not
// wait (O_NONBLOCK, which a regular file's reads ignore).
int OpenRegularOrFail(const std::string& path, int flags) {
  int fd = OpenOrFail(path, flags | O_NONBLOCK);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    bool dir = S_ISDIR(st.st_mode);
    ::close(fd);
    Fail(75, path + (dir ? ": is a directory" : ": is not a regular file"));
  }
  return fd;
}

}  // namespace

FileReader::FileReader(const std::string& name) : path_(OpenPath(name)) {
  fd_ = OpenRegularOrFail(path_, O_RDONLY);
  struct stat st;
  if (::fstat(fd_, &st) == 0) length_ = st.st_size;
}

FileReader::~FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

size_t FileReader::Read(char* buffer, size_t size) {
  ssize_t n = ReadFully(fd_, buffer, size);
  if (n < 0) Fail(57, path_ + ": read error");
  return static_cast<size_t>(n);
}

void FileReader::Seek(int64_t offset) {
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0)
    Fail(57, path_ + ": cannot seek");
}

std::string ReadFileBytes(const std::string& name) {
  FileReader file(name);
  if (file.Length() > kMaxWholeFile)
    Fail(7, name + ": " + std::to_string(file.Length()) +
                " bytes, more than a file read whole may hold");
  // Straight into the string, sized from the file's length (one more byte
  // to meet the end at once, at most 1 MB at first); a file longer than it
  // said still reads whole.
  size_t size = 4096;
  if (file.Length() > 0)
    size = static_cast<size_t>(std::min<int64_t>(file.Length(), 1 << 20)) + 1;
  std::string bytes(size, '\0');
  size_t have = 0;
  for (;;) {
    if (have > static_cast<size_t>(kMaxWholeFile))  // it grew meanwhile
      Fail(7, name + ": more bytes than a file read whole may hold");
    if (have == bytes.size()) bytes.resize(bytes.size() * 2);
    size_t n = file.Read(bytes.data() + have, bytes.size() - have);
    have += n;
    if (have < bytes.size()) break;
  }
  bytes.resize(have);
  return bytes;
}

int64_t FileLength(const std::string& name) {
  struct stat st;
  if (name.empty() || ::stat(ResolvePath(name).c_str(), &st) != 0) return -1;
  return st.st_size;
}

int ReadProblem(const std::string& name, std::string& why) {
  why.clear();
  if (name.empty()) {
    why = "no file name";
    return 64;
  }
  const std::string path = ResolvePath(name);
  int fd = OpenRetrying(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    why = std::strerror(err);
    switch (err) {
      case ENOENT: {
        std::string parent = path.substr(0, path.find_last_of('/') + 1);
        return parent.empty() || PathExists(parent) ? 53 : 76;
      }
      case ENOTDIR: return 76;
      case EACCES:
      case EPERM: return 70;
      default: return 75;
    }
  }
  struct stat st;
  bool directory = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  ::close(fd);
  if (!directory) return 0;
  why = "is a directory";
  return 75;
}

std::vector<std::string> ReadTextLines(const std::string& name) {
  std::string bytes = ReadFileBytes(name);
  size_t eof = bytes.find('\x1a');
  if (eof != std::string::npos) bytes.resize(eof);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t lf = bytes.find('\n', start);
    size_t end = lf == std::string::npos ? bytes.size() : lf;
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  return lines;
}

namespace {

// The directory part of path ("." for a bare name).
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A link standing at a name the door replaces is followed only when it is
// the sysop's own: owned by the owner of the directory it stands in. Any
// other link (one a board's other user planted where a bulletin or a drop
// file goes) is replaced by the file itself, so nothing outside is written.
// The one place this is decided.
bool FollowLink(const std::string& path, const struct stat& link) {
  struct stat dir;
  return ::stat(DirectoryOf(path).c_str(), &dir) == 0 &&
         link.st_uid == dir.st_uid;
}

bool ProcessAlive(long pid) {
  return pid > 0 && pid <= INT_MAX &&
         (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
}

// Temporaries "FILE.new<pid>[.<n>]" of path's file that a process killed
// while it replaced the file left behind: its own process is gone.
void RemoveStaleTemporaries(const std::string& path) {
  const std::string dir = DirectoryOf(path);
  const size_t slash = path.find_last_of('/');
  const std::string prefix =
      (slash == std::string::npos ? path : path.substr(slash + 1)) + ".new";
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  std::vector<std::string> stale;
  while (dirent* e = ::readdir(d)) {
    const std::string entry = e->d_name;
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix))
      continue;
    const std::string rest = entry.substr(prefix.size());
    const size_t point = rest.find('.');
    const std::string digits = rest.substr(0, point);
    const std::string attempt =
        point == std::string::npos ? "0" : rest.substr(point + 1);
    auto number = [](const std::string& t) {
      return !t.empty() && t.size() <= 9 &&
             t.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!number(digits) || !number(attempt)) continue;
    if (!ProcessAlive(std::stol(digits))) stale.push_back(dir + "/" + entry);
  }
  ::closedir(d);
  for (const std::string& name : stale) {
    struct stat st;
    if (::lstat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
      ::unlink(name.c_str());
  }
}

// A new temporary file beside path, made by this call alone: never through
// a link, never one that already exists. Something planted at the name is
// taken away (unlink removes a link, not what it names) or passed by.
int CreateTemporary(const std::string& path, mode_t mode, std::string& temp,
                    int& err) {
  const std::string base = path + ".new" + std::to_string(::getpid());
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
  for (int attempt = 0; attempt < 8; ++attempt) {
    temp = attempt == 0 ? base : base + "." + std::to_string(attempt);
    int fd = OpenRetrying(temp, flags, mode);
    if (fd >= 0) return fd;
    err = errno;
    if (err != EEXIST) return -1;
    if (::unlink(temp.c_str()) == 0) {
      fd = OpenRetrying(temp, flags, mode);
      if (fd >= 0) return fd;
      err = errno;
      if (err != EEXIST) return -1;
    }
  }
  return -1;
}

}  // namespace

void ReplaceFile(const std::string& name, const std::string& bytes) {
  std::string path = OpenPath(name);
  // A link the sysop made (a bulletin shown in the board's own place, a
  // node's drop file kept elsewhere) stays a link: the file it names is the
  // one replaced. Anyone else's link is not followed (FollowLink).
  struct stat st;
  char real[PATH_MAX];
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) &&
      FollowLink(path, st) && ::realpath(path.c_str(), real))
    path = real;
  bool existed = ::lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode);
  mode_t mode = existed ? (st.st_mode & 07777) : 0666;
  RemoveStaleTemporaries(path);
  std::string temp;
  int err = 0;
  int fd = CreateTemporary(path, mode, temp, err);
  if (fd < 0) {
    // A directory the door may not write in, holding a file it may: the
    // board's file is rewritten where it is rather than not at all.
    if (existed && (err == EACCES || err == EPERM || err == EROFS)) {
      int out = OpenOrFail(path, O_WRONLY | O_TRUNC | O_NOFOLLOW);
      WriteAll(out, bytes, path);
      ::close(out);
      return;
    }
    FailFor(err, temp);
  }
  try {
    WriteAll(fd, bytes, temp);  // closes fd when it fails
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  if (existed) (void)::fchmod(fd, mode);  // keep the board's permissions
  if (::fsync(fd) != 0 && errno == ENOSPC) {
    ::close(fd);
    ::unlink(temp.c_str());
    Fail(61, temp + ": disk full");
  }
  ::close(fd);
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    err = errno;
    ::unlink(temp.c_str());
    FailFor(err, path);
  }
}

void ReplaceTextFile(const std::string& name,
                     const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  ReplaceFile(name, bytes);
}

void AppendToFile(const std::string& name, const std::string& bytes) {
  std::string path = OpenPath(name);
  // A link in the file's place: as for a replaced file (FollowLink), only
  // the sysop's own is followed; anyone else's gives way to a new file.
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) &&
      !FollowLink(path, st))
    ::unlink(path.c_str());
  int fd = OpenOrFail(path, O_WRONLY | O_CREAT | O_APPEND);
  WriteAll(fd, bytes, path);
  ::close(fd);
}

void DeleteFile(const std::string& name) {
  std::string path = OpenPath(name);
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) FailFor(errno, path);
}

namespace {

// One fixed-length record of an open file: where it starts, and reading or
// writing it whole. A failure closes the file (which drops its lock).
struct RecordAt {
  int fd;
  off_t at;
  const std::string& path;

  std::string Read(int length) {
    std::string bytes(static_cast<size_t>(length), '\0');
    ssize_t n;
    do n = ::pread(fd, bytes.data(), bytes.size(), at);
    while (n < 0 && errno == EINTR);
    if (n != length) {
      ::close(fd);
      Fail(62, path + ": short record");
    }
    return bytes;
  }

  void Write(const std::string& bytes) { WriteAll(fd, bytes, path, at); }
};

// Opens name for a record operation, with the record's range locked.
RecordAt OpenRecord(const std::string& path, int32_t record, int length,
                    int flags, short lock) {
  if (record < 1) Fail(63, path + ": record " + std::to_string(record));
  int fd = OpenRegularOrFail(path, flags);
  off_t at = static_cast<off_t>(record - 1) * length;
  LockRange(fd, lock, at, length);  // held until close
  return RecordAt{fd, at, path};
}

}  // namespace

std::string ReadRecord(const std::string& name, int32_t record, int length) {
  std::string path = OpenPath(name);
  RecordAt r = OpenRecord(path, record, length, O_RDONLY, F_RDLCK);
  std::string bytes = r.Read(length);
  ::close(r.fd);
  return bytes;
}

void ReplaceRecord(const std::string& name, int32_t record,
                   const std::string& bytes) {
  if (record < 1) Fail(63, name + ": record " + std::to_string(record));
  std::string whole = FileLength(name) >= 0 ? ReadFileBytes(name) : "";
  size_t at = static_cast<size_t>(record - 1) * bytes.size();
  if (whole.size() < at + bytes.size()) whole.resize(at + bytes.size(), '\0');
  whole.replace(at, bytes.size(), bytes);
  ReplaceFile(name, whole);
}

void UpdateRecord(const std::string& name, int32_t record, int length,
                  const std::function<void(std::string&)>& change) {
  std::string path = OpenPath(name);
  RecordAt r = OpenRecord(path, record, length, O_RDWR, F_WRLCK);
  std::string bytes = r.Read(length);
  try {
    change(bytes);
  } catch (...) {
    ::close(r.fd);
    throw;
  }
  bytes.resize(static_cast<size_t>(length), '\0');
  r.Write(bytes);
  ::close(r.fd);
}

// Open-file-description locks belong to the open file, not the process: a
// second OpenLock on the same file in this process waits like any other
// holder, and closing some other descriptor of the file keeps the lock.
#ifdef F_OFD_SETLK
constexpr int kFileLockCommand = F_OFD_SETLK;
#else
constexpr int kFileLockCommand = F_SETLK;
#endif

OpenLock::OpenLock(const std::string& name) : path_(OpenPath(name)) {
  // 0600: a user who could open it could hold a lock on it against every
  // node; a planted link is not followed.
  fd_ = OpenOrFail(path_, O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
  struct stat st;
  if (::fstat(fd_, &st) == 0 && st.st_uid == ::geteuid() &&
      (st.st_mode & 077) != 0)
    ::fchmod(fd_, st.st_mode & 0700);  // made open to others by an older door
}

bool OpenLock::TryLock() {
  if (held_) return true;
  int got = TryLockRange(fd_, kFileLockCommand, F_WRLCK, 0, 0);
  if (got != 0 && got != 1) FailFor(got, path_);
  held_ = got == 1;
  return held_;
}

bool OpenLock::TryFor(int64_t ms) {
  for (int64_t waited = 0; !TryLock(); waited += 100) {
    if (waited >= ms) return false;
    struct timespec pause {0, kLockPauseNs};
    ::nanosleep(&pause, nullptr);
  }
  return true;
}

OpenLock::~OpenLock() {
  if (fd_ >= 0) ::close(fd_);
}

// --- Plain paths ----------------------------------------------------------

namespace {

bool Failed(const std::string& path, std::string& error, int err = errno) {
  error = path + ": " + std::strerror(err);
  return false;
}

// A new file (open's flags) with these bytes. Never through a link.
bool WriteFileWith(const std::string& path, int flags,
                   const std::string& bytes, std::string& error) {
  int fd = OpenRetrying(path, flags | O_WRONLY | O_NOFOLLOW, 0644);
  if (fd < 0) return Failed(path, error);
  int err = WriteFully(fd, bytes.data(), bytes.size());
  if (::close(fd) != 0 && err == 0) err = errno;
  return err == 0 || Failed(path, error, err);
}

}  // namespace

std::string CurrentDirectory() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return "";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

bool PathExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool IsLinkPath(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool IsDirectoryPath(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFilePath(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool MakeDirectoryPath(const std::string& path, std::string& error) {
  if (path.empty()) return Failed(path, error, ENOENT);
  // Each directory from the top down: one that exists is passed over.
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
      return Failed(part, error);
    if (end == std::string::npos) break;
  }
  return IsDirectoryPath(path) || Failed(path, error, ENOTDIR);
}

bool CopyFilePath(const std::string& from, const std::string& to,
                  std::string& error) {
  int in = OpenRetrying(from, O_RDONLY);
  if (in < 0) return Failed(from, error);
  // Read whole before the target is emptied: a file copied onto itself
  // stays whole.
  std::string bytes;
  char chunk[16384];
  ssize_t n;
  while ((n = ReadFully(in, chunk, sizeof chunk)) > 0)
    bytes.append(chunk, static_cast<size_t>(n));
  int err = errno;
  ::close(in);
  if (n < 0) return Failed(from, error, err);
  // A new file beside the target, renamed into place: the target's name is
  // replaced, never written through (a hard link to another file keeps that
  // file as it was).
  const std::string temp = to + ".new" + std::to_string(::getpid());
  if (!WriteFileWith(temp, O_CREAT | O_EXCL, bytes, error)) return false;
  if (::rename(temp.c_str(), to.c_str()) != 0) {
    Failed(to, error);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

bool WriteNewFilePath(const std::string& path, const std::string& bytes,
                      std::string& error) {
  return WriteFileWith(path, O_CREAT | O_EXCL, bytes, error);
}

FileRead ReadFilePath(const std::string& path, size_t limit, std::string& bytes,
                      std::string& error, bool noFollow) {
  bytes.clear();
  // O_NONBLOCK: a FIFO planted at the name must not hold the open.
  int fd = OpenRetrying(path, O_RDONLY | O_NONBLOCK | (noFollow ? O_NOFOLLOW : 0));
  if (fd < 0) {
    const int err = errno;
    Failed(path, error, err);
    return err == ENOENT ? FileRead::kMissing : FileRead::kFailed;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = path + ": not a regular file";
    return FileRead::kFailed;
  }
  const std::string tooLong = path + ": longer than " + std::to_string(limit) + " bytes";
  if (static_cast<uint64_t>(st.st_size) > limit) {
    ::close(fd);
    error = tooLong;
    return FileRead::kTooLong;
  }
  // Read to one byte past the limit: a file that grew since the fstat is
  // still read whole, or told too long.
  size_t have = 0;
  bytes.resize(std::min<size_t>(static_cast<size_t>(st.st_size), limit) + 1);
  ssize_t n;
  while ((n = ReadFully(fd, bytes.data() + have, bytes.size() - have)) > 0) {
    have += static_cast<size_t>(n);
    if (have < bytes.size() || have > limit) break;
    bytes.resize(std::min(bytes.size() * 2, limit + 1));
  }
  int err = errno;
  ::close(fd);
  if (n < 0) {
    bytes.clear();
    Failed(path, error, err);
    return FileRead::kFailed;
  }
  if (have > limit) {
    bytes.clear();
    error = tooLong;
    return FileRead::kTooLong;
  }
  bytes.resize(have);
  return FileRead::kRead;
}

}  // namespace vantrel::detail
