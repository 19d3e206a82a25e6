// Any bytes as a DOOR.SYS: reading either fills the record or stops with a
// clear run-time error (no port in line 1, a number too large); what was
// read is written back, and that file reads again without error and writes
// back to as many lines.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "vantrel/dropfile/getsys.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/dos.h"
#include "vantrel/testing/fake_host.h"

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

size_t LineCount(const std::string& path) {
  std::string bytes = ReadFileBytes(path);
  size_t count = 0;
  for (size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos; at += 2)
    ++count;
  return count;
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
  Session.TimeLeftNow = Session.MinutesLeft;
  WriteDoorSys();
  size_t lines = LineCount(path);
  if (lines < 32 || lines > 52) std::abort();
  ResetSession();
  Session.DropFilePath = path;
  ReadDoorSys();  // a run-time error here escapes and fails the run
  WriteDoorSys();
  if (LineCount(path) != lines) std::abort();
  return 0;
}
