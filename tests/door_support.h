// The fixture of a door's own tests (the game's among them) on the door's
// face alone: door.h and the fake host (Vantrel::testing), nothing of the
// framework's inside. The fake host installed for a fresh session, its
// directory the working directory, the board's files written there.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "vantrel/door.h"
#include "vantrel/testing/fake_host.h"

namespace door_support {

using vantrel::testing::FakeHost;
using vantrel::testing::ScopedFakeHost;

// DOOR.SYS as a board writes it for a caller on the line: the fields a test
// may change, the rest as every board writes them (city TOWN, security
// level 100, last call 01/02/94).
struct RemoteCaller {
  std::string port = "COM1:";      // line 1
  std::string speed = "38400";     // line 2
  std::string node = "1";          // line 4
  std::string name = "JOHN SMITH"; // line 10
  std::string seconds = "3600";    // line 18: time left
  std::string minutes = "60";      // line 19
  std::string graphics = "GR";     // line 20: "GR" ANSI colour, "NG" none
};

inline std::vector<std::string> RemoteDoorSysLines(const RemoteCaller& c = {}) {
  return {c.port, c.speed, "8",  c.node, "38400",    "Y",       "N",
          "N",    "N",     c.name, "TOWN", "",        "",        "PW",
          "100",  "5",     "01/02/94", c.seconds, c.minutes, c.graphics};
}

// The source tree (for the game's data files and checked-in fixtures).
inline std::string SourcePath(const std::string& relative) {
  return std::string(VANTREL_SOURCE_DIR) + "/" + relative;
}

// A file read whole ("" when missing), wherever it is.
inline std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DoorTest : public ::testing::Test {
 protected:
  // Each test publishes its node in its own directory.
  DoorTest() { ::setenv("VANTREL_NODES", (dir / "nodes").c_str(), 1); }

  // Runs body as a visit (RunInstalled); true when it ended the program
  // (Goodbye, the limits, the line, an error) rather than returned.
  bool Ends(const std::function<void()>& body) {
    bool returned = false;
    vantrel::RunInstalled([&] {
      body();
      returned = true;
    });
    return !returned;
  }

  // A file in the door's directory, written as given (no line-end change),
  // and one read back whole.
  void WriteFile(const std::string& name, const std::string& bytes) {
    host.WriteFile(name, bytes);
  }
  std::string ReadFile(const std::string& name) { return host.ReadFile(name); }
  // Lines joined with CR LF, each ended by CR LF.
  static std::string CrLfLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
  }
  // The game's data files copied into the door's directory.
  void CopyGameData() {
    for (const char* name : {"QUEST1.DAT", "QUEST2.DAT", "QUEST3.DAT", "VOKRINA.DAT"})
      WriteFile(name, FileBytes(SourcePath(std::string("data/") + name)));
  }

  // DOOR.CFG (naming DOOR.SYS, the board, sysop Ann Sysop) and the caller's
  // DOOR.SYS, and the command line that names DOOR.CFG: a board's start.
  void WriteRemoteDropFile(const RemoteCaller& caller = {},
                           const std::string& board = "The Board") {
    WriteFile("DOOR.CFG", CrLfLines({"DOOR.SYS", board, "Ann", "Sysop"}));
    WriteFile("DOOR.SYS", CrLfLines(RemoteDoorSysLines(caller)));
    host.commandTail = "DOOR.CFG";
  }

  FakeHost host;
  ScopedFakeHost installed{host};
  std::filesystem::path dir{host.Directory()};
};

}  // namespace door_support
