// Where the running program is, so that an installed door finds the files
// installed beside it (bin/../share/...) wherever the tree was unpacked.
#pragma once

#include <string>

// The absolute path of the running executable; "" when the system cannot
// tell.
std::string ProgramPath();
// Where the program was started from (argv[0]), for systems without /proc.
void NoteProgramPath(const char* argv0);

// --- Laying out a door directory (--init) ----------------------------------
// Plain paths of this system, not DOS names: nothing is matched without
// regard to case. Each false comes with the reason in error.
bool PathExists(const std::string& path);  // anything, a dangling link too
bool IsDirectoryPath(const std::string& path);
bool IsRegularFilePath(const std::string& path);
// The directory and the missing ones above it (mode 0755 before the umask).
bool MakeDirectoryPath(const std::string& path, std::string& error);
// The file at from, whole, in place of the one at to (a new file of mode
// 0644 before the umask when there is none).
bool CopyFilePath(const std::string& from, const std::string& to,
                  std::string& error);
// A file that must not exist yet, with these bytes.
bool WriteNewFilePath(const std::string& path, const std::string& bytes,
                      std::string& error);
