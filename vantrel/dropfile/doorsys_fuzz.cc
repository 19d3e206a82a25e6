// Any bytes as a DOOR.SYS: reading either fills the record or stops with a
// clear run-time error (no port in line 1, a number too large); what was
// read is written back with every line the board wrote as it was but the
// minutes left, and that file reads again without error and comes back the
// same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "vantrel/dropfile/getsys.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/dos.h"
#include "vantrel/testing/seam.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

// One file for the whole run, in memory where the system has a place for
// it (the writer syncs every file it replaces), removed at the end.
struct ScratchFile {
  std::string path;
  ScratchFile() {
    std::filesystem::path dir = std::filesystem::exists("/dev/shm")
                                    ? std::filesystem::path("/dev/shm")
                                    : std::filesystem::temp_directory_path();
    path = (dir / ("doorsys-fuzz-" + std::to_string(std::random_device{}()) + ".SYS"))
               .string();
  }
  ~ScratchFile() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};

[[noreturn]] void Fault(const std::string& what) {
  std::string shown;
  for (unsigned char c : what)
    shown += c >= 32 && c < 127 ? std::string(1, static_cast<char>(c))
                                : "\\x" + std::to_string(c);
  std::fprintf(stderr, "DOOR.SYS write-back: %s\n", shown.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FakeHost host;
  static const ScratchFile scratch;
  const std::string& path = scratch.path;
  SetHost(&host);
  ResetSession();
  Session.DropFilePath = path;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    ReadDoorSys();
  } catch (const RunTimeError& e) {
    if (e.number != 5 && e.number != 6) std::abort();
    return 0;
  }
  Session.DoorStartMinutes = MinutesSinceMidnight();  // no minute gone
  WriteDoorSys();
  // Every line the board wrote comes back as it was but the minutes left
  // (line 19), and there are at least the 32 lines of the shortest form.
  std::string first = ReadFileBytes(path);
  std::vector<std::string> written = ReadTextLines(path);
  if (written.size() < 32) Fault("fewer than 32 lines written back");
  ResetSession();
  Session.DropFilePath = path;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::vector<std::string> board = ReadTextLines(path);
  if (written.size() < board.size()) Fault("lines of the board's were dropped");
  for (size_t i = 0; i < board.size(); ++i)
    if (i != 18 && written[i] != board[i])
      Fault("line " + std::to_string(i + 1) + " '" + board[i] + "' came back as '" +
            written[i] + "'");
  // What the door wrote reads again without error and comes back the same.
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << first;
  }
  ReadDoorSys();  // a run-time error here escapes and fails the run
  Session.DoorStartMinutes = MinutesSinceMidnight();  // no minute gone
  WriteDoorSys();
  if (ReadFileBytes(path) != first) Fault("a second write-back differs");
  return 0;
}
