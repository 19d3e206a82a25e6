// What the drop-file fuzz targets share. Each input becomes a drop file in a
// scratch directory of its own; the reader runs with a fresh session and a
// fake host. A reader may take the file or refuse it with a DOS error (or end
// the program, as a PCBoard file without a caller does); anything else is a
// fault and aborts. A file that was taken is written back and read again
// until the writer gives back exactly what it was given, so a reader and a
// writer that disagree about a line or a byte are caught.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "vantrel/dropfile/session.h"
#include "vantrel/dropfile/writeback.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/kit.h"
#include "vantrel/testing/seam.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace dropfuzz {

// The scratch directory, made on first use and removed at exit.
class Scratch {
 public:
  static const std::filesystem::path& Dir() {
    static Scratch scratch;
    return scratch.dir_;
  }

 private:
  Scratch() {
    // A memory file system where there is one: every write back syncs.
    std::error_code ec;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    std::random_device rd;
    dir_ =
        base / ("vantrel-fuzz-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_;
};

inline std::string Path(const std::string& name) {
  return (Scratch::Dir() / name).string();
}

inline void Put(const std::string& name, const std::string& bytes) {
  std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string Get(const std::string& name) {
  std::ifstream in(Path(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A checked-in fixture, for the files an input does not replace.
inline std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(VANTREL_SOURCE_DIR) + "/tests/fixtures/" + name,
                   std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (bytes.empty()) {
    std::fprintf(stderr, "missing fixture %s\n", name.c_str());
    std::abort();
  }
  return bytes;
}

inline std::string Text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// The errors a damaged drop file may be refused with: illegal function call,
// overflow, file not found, input past end, bad record number, and the file
// errors of a name the file itself gives.
inline bool Refusal(int number) {
  static const std::set<int> kAllowed = {5, 6, 53, 62, 63, 64, 75, 76};
  return kAllowed.count(number) != 0;
}

// Runs body on a fresh session; false when it refused or ended the program.
template <typename Body>
bool Run(Body body, const std::string& dropFile) {
  FakeHost host;
  SetHost(&host);
  TheDoor().Reset();
  Session.DropFilePath = Path(dropFile);
  // The door starts now, as start-up has it: no minute of the board's has
  // gone by the time it writes back.
  Session.DoorStartMinutes = MinutesSinceMidnight();
  bool taken = true;
  try {
    body();
  } catch (const RunTimeError& e) {
    if (!Refusal(e.number)) {
      std::fprintf(stderr, "unexpected error %d: %s\n", e.number,
                   e.what.c_str());
      std::abort();
    }
    taken = false;
  } catch (const DoorEnd&) {
    taken = false;
  }
  SetHost(nullptr);
  return taken;
}

// Reads and writes back until the files stop changing; files are what the
// writer changes. A few rounds may be needed (the USERS.SYS alias loses one
// leading NUL byte a round), never more than a field is wide.
inline void CheckRoundTrips(const std::string& dropFile, void (*read)(),
                            void (*write)(),
                            const std::vector<std::string>& files) {
  auto round = [&]() -> bool {
    return Run(
        [&] {
          read();
          write();
        },
        dropFile);
  };
  auto snapshot = [&] {
    std::string all;
    for (const auto& f : files) all += Get(f) + '\x1e';
    return all;
  };
  if (!round()) return;
  std::string last = snapshot();
  for (int n = 0; n < 30; ++n) {
    if (!round()) {
      std::fprintf(stderr, "a file the door wrote was refused\n");
      std::abort();
    }
    std::string now = snapshot();
    if (now == last) return;
    last = now;
  }
  std::fprintf(stderr, "writing back never settles\n");
  std::abort();
}

// The first write-back of a text drop file the reader took keeps every line
// the board wrote (its bytes and its line end; a last line left open may be
// ended) but the door's own lines, and what followed a Ctrl-Z.
inline void CheckFirstWriteBack(const std::string& dropFile, void (*read)(),
                                void (*write)(), const std::set<int>& own) {
  std::string board = Get(dropFile);
  if (!Run([&] { read(); write(); }, dropFile)) return;
  dropfile::BoardText b = dropfile::CutText(board), w = dropfile::CutText(Get(dropFile));
  auto fault = [](const std::string& what, size_t line) {
    std::fprintf(stderr, "first write-back: %s of line %zu changed\n",
                 what.c_str(), line);
    std::abort();
  };
  if (w.lines.size() < b.lines.size()) fault("the count", b.lines.size());
  for (size_t i = 0; i < b.lines.size(); ++i) {
    if (own.count(static_cast<int>(i + 1))) continue;
    if (w.lines[i] != b.lines[i]) fault("the text", i + 1);
    bool open = b.ends[i].empty() || b.ends[i] == "\r";
    if (!open && w.ends[i] != b.ends[i]) fault("the end", i + 1);
  }
  if (w.tail != b.tail) fault("what follows the Ctrl-Z", b.lines.size());
  Put(dropFile, board);  // as the board wrote it, for the round trips
}

// A binary file the door writes back and the byte ranges [from, to) of it
// that are the door's own.
struct KeptFile {
  std::string name;
  std::vector<std::pair<size_t, size_t>> own;
};

// The first write-back of binary files the reader took keeps every byte but
// the door's own.
template <typename Body>
void CheckFirstWriteBackBytes(const std::string& dropFile, Body body,
                              const std::vector<KeptFile>& files) {
  std::vector<std::string> board;
  for (const KeptFile& f : files) board.push_back(Get(f.name));
  if (!Run(body, dropFile)) return;
  for (size_t k = 0; k < files.size(); ++k) {
    std::string now = Get(files[k].name);
    for (size_t i = 0; i < board[k].size() || i < now.size(); ++i) {
      bool mine = false;
      for (const auto& [from, to] : files[k].own) mine = mine || (i >= from && i < to);
      if (mine) continue;
      if (i >= board[k].size() || i >= now.size() || now[i] != board[k][i]) {
        std::fprintf(stderr, "first write-back: byte %zu of %s changed (%d to %d)\n", i,
                     files[k].name.c_str(),
                     i < board[k].size() ? static_cast<unsigned char>(board[k][i]) : -1,
                     i < now.size() ? static_cast<unsigned char>(now[i]) : -1);
        std::abort();
      }
    }
    Put(files[k].name, board[k]);  // as the board wrote it, for the round trips
  }
}

}  // namespace dropfuzz
