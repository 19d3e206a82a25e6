// DOS services on this host: the clock in DOS terms, pauses, file names
// resolved the DOS way, and the text and binary file access every module
// uses. Failures throw RunTimeError with the DOS error number (errors.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vantrel::detail {

// --- Clock -----------------------------------------------------------------
int32_t SecondsSinceMidnight();      // h * 3600 + m * 60 + s, wall clock
int MinutesSinceMidnight();          // h * 60 + m
std::string DateText();              // "mm-dd-yyyy"
std::string TimeText();              // "hh:mm:ss"
std::string HourMinuteText();        // "hh:mm"

// Waits n periods of 18 ticks of the 18.2 Hz timer (0 returns at once).
// The local screen is shown first.
void DelaySeconds(int n);
// Waits up to ms, ending early when a local key is pressed (the key is taken).
void PauseOrKey(int64_t ms);

struct DosVersionNumber {
  int major = 1, minor = 0;  // a major 0 counts as 1
};
DosVersionNumber DosVersion();

// --- Names -----------------------------------------------------------------
// A DOS name on this file system: "\" and "/" both separate directories and
// each component that has no exact match is matched without regard to case.
// A name that does not exist yet keeps its last component as written.
// The sysop's spelling of a name is looked up first.
std::string ResolvePath(const std::string& name);
// Keeps the spelling of a name as the sysop wrote it (the configuration
// file on the command line, the drop file it names), which the door then
// upper-cases as DOS does: names that match it without regard to case, or
// begin with its directories, are looked up under it first, so the board's
// directories need not be read.
void RememberSpelling(const std::string& name);

// The file can be opened for reading (never an error).
bool FileExists(const std::string& name);
// Why name cannot be read: 0 when it can; else the DOS error number of the
// failure (53 missing, 76 no such directory, 70 refused, 75 others) with
// the system's reason in why ("No such file or directory", "is a
// directory").
int ReadProblem(const std::string& name, std::string& why);

// --- Files -----------------------------------------------------------------
// Reads a text file as lines: CR LF or LF ends a line, Ctrl-Z ends the file.
// A missing file is error 53, a missing directory 76, others 75.
std::vector<std::string> ReadTextLines(const std::string& name);
// The whole file as bytes (same errors).
std::string ReadFileBytes(const std::string& name);
int64_t FileLength(const std::string& name);  // -1 when missing
// A file read from the start a piece at a time, for a file that is sent on
// as it is read (same errors as ReadFileBytes); closed when the object goes.
class FileReader {
 public:
  explicit FileReader(const std::string& name);
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  // The next bytes into buffer: size of them, fewer only at the end.
  size_t Read(char* buffer, size_t size);
  // The length the file had when it was opened; -1 when not a plain file.
  int64_t Length() const { return length_; }
  // The next Read starts offset bytes into the file.
  void Seek(int64_t offset);

 private:
  int fd_ = -1;
  int64_t length_ = -1;
  std::string path_;
};

// Writes a new file beside the old one and renames it into place, so a
// reader never sees half a file and a failed write leaves the old one.
void ReplaceFile(const std::string& name, const std::string& bytes);
// Lines each ended by CR LF, through ReplaceFile.
void ReplaceTextFile(const std::string& name,
                     const std::vector<std::string>& lines);
void AppendToFile(const std::string& name, const std::string& bytes);
void DeleteFile(const std::string& name);

// Reads a fixed-length record (record 1 is the first) under a read lock on
// that record. A record past the end of the file reads as error 62.
std::string ReadRecord(const std::string& name, int32_t record, int length);
// A drop file's record: the whole file is written anew beside the old one
// with the record replaced (the rest kept as it is) and renamed into place.
void ReplaceRecord(const std::string& name, int32_t record,
                   const std::string& bytes);
// Reads a record, lets change edit it and writes it back in place, holding
// a write lock on that record from the read to the write, so two nodes that
// update the same record of a shared file never lose each other's change.
// The file is not created; a record past the end is error 62.
void UpdateRecord(const std::string& name, int32_t record, int length,
                  const std::function<void(std::string&)>& change);

// An exclusive fcntl lock (F_WRLCK) on the whole of a file of its own, for a
// read-modify-write by several nodes; released when the object goes. The
// file is created 0600 when missing (an existing one of the door's own uid
// is made so: a user who can open it can hold it against every node) and a
// link at its name is not followed. The lock belongs to this object (an
// open-file-description lock): a second OpenLock on the same file, in this
// process too, does not get it while the first holds it.
//
// Nothing here waits: TryLock tries once. The session layer tries in a loop
// with a bound, watching the visit meanwhile (TakeFileLock, vantrel.h).
class OpenLock {
 public:
  explicit OpenLock(const std::string& name);  // opens it; not locked yet
  ~OpenLock();
  OpenLock(const OpenLock&) = delete;
  OpenLock& operator=(const OpenLock&) = delete;
  // One non-blocking try: true once held; false while another holds it.
  bool TryLock();
  // Tries ten times a second for up to ms (for a program's own commands,
  // which run outside a visit).
  bool TryFor(int64_t ms);
  bool Held() const { return held_; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
  bool held_ = false;
};

// --- Plain paths (laying out a door directory) -----------------------------
// Paths of this system as they are, not DOS names: nothing is matched
// without regard to case, and nothing fails with a DOS error: each false
// comes with the reason in error.
bool PathExists(const std::string& path);  // anything, a dangling link too
bool IsLinkPath(const std::string& path);  // a symbolic link, dangling or not
// The working directory, absolute ("" when it cannot be told).
std::string CurrentDirectory();
bool IsDirectoryPath(const std::string& path);
bool IsRegularFilePath(const std::string& path);
// The directory and the missing ones above it (mode 0755 before the umask).
bool MakeDirectoryPath(const std::string& path, std::string& error);
// The file at from, whole, in place of the one at to: a new file (mode 0644
// before the umask) made beside it and renamed over it.
bool CopyFilePath(const std::string& from, const std::string& to,
                  std::string& error);
// A file that must not exist yet (nor a link at its name), with these bytes.
bool WriteNewFilePath(const std::string& path, const std::string& bytes,
                      std::string& error);
// How ReadFilePath ended.
enum class FileRead { kRead, kMissing, kTooLong, kFailed };
// The whole of a regular file of at most limit bytes (a device, a FIFO or a
// longer file is refused with the reason, before anything is read past the
// limit; with noFollow a link at path is refused too). Every end but kRead
// says why in error.
FileRead ReadFilePath(const std::string& path, size_t limit, std::string& bytes,
                      std::string& error, bool noFollow = false);

// --- Numbers and text as DOS programs read and write them ------------------
// A leading decimal number: blanks skipped, stops at the first character
// that cannot continue it; no number gives 0. Fractions round half to even.
double ParseNumber(const std::string& text);
int16_t ParseInt(const std::string& text);   // clamped into 16 bits
int32_t ParseLong(const std::string& text);  // clamped into 32 bits
// The number format of the error log and the score file: a blank or "-",
// the digits, a trailing blank.
std::string NumberText(int64_t value);
std::string Trim(const std::string& text);   // blanks removed at both ends
std::string Upper(std::string text);
std::string Lower(std::string text);

}  // namespace vantrel::detail
