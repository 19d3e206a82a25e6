// Whether the door can write its files in a directory. Asked by actually
// creating (and removing) a file there, since permission bits alone say
// nothing for root, a read-only mount or a full disk.
#pragma once

#include <cstdint>
#include <string>

namespace vantrel::detail {

// 0 when a new file can be made in dir; otherwise the DOS error number
// (70 permission denied, 61 disk full, 76 path not found, 75 otherwise) and
// why holds "<absolute dir>: <system's error text>".
int DirectoryWriteError(const std::string& dir, std::string& why);

}  // namespace vantrel::detail
