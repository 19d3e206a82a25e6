#include "tests/test_support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "vantrel/platform/console.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/kit.h"
#include "vantrel/platform/nodes.h"
#include "vantrel/platform/viewers.h"
#include "vantrel/terminal/screen.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

DoorTest::DoorTest() {
  oldDir_ = std::filesystem::current_path();
  std::random_device rd;
  dir = std::filesystem::temp_directory_path() /
        ("vantrel-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  // Each test publishes its node in its own directory.
  setenv("VANTREL_NODES", (dir / "nodes").c_str(), 1);
  SetHost(&host);
  ResetSession();
  KitReset();
  console::Reset();
}

DoorTest::~DoorTest() {
  viewers::EndAll("the test has ended");
  nodes::Unlisten();
  std::filesystem::current_path(oldDir_);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  SetHost(nullptr);
}

bool DoorTest::Ends(const std::function<void()>& body) {
  try {
    body();
  } catch (const DoorEnd&) {
    return true;
  }
  return false;
}

void DoorTest::WriteFile(const std::string& name, const std::string& bytes) {
  std::filesystem::path p = dir / name;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

std::string DoorTest::ReadFile(const std::string& name) {
  std::ifstream in(dir / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string DoorTest::CrLfLines(const std::vector<std::string>& lines) {
  std::string out;
  for (auto& line : lines) out += line + "\r\n";
  return out;
}

std::vector<std::string> RemoteDoorSysLines(const RemoteCaller& c) {
  return {c.port, c.speed, "8",  c.node, "38400",    "Y",       "N",
          "N",    "N",     c.name, "TOWN", "",        "",        "PW",
          "100",  "5",     "01/02/94", c.seconds, c.minutes, c.graphics};
}

void DoorTest::WriteRemoteDropFile(const RemoteCaller& caller,
                                   const std::string& board) {
  WriteFile("DOOR.CFG", CrLfLines({"DOOR.SYS", board, "Ann", "Sysop"}));
  WriteFile("DOOR.SYS", CrLfLines(RemoteDoorSysLines(caller)));
  host.commandTail = "DOOR.CFG";
}

void DoorTest::ConnectCaller() {
  Session.LocalMode = false;
  int16_t cell = 0;
  ComOpen(1, cell, 0, 0, 0, 3, 0);
}

std::string DoorTest::Row(int row) { return console::Model().RowText(row); }

std::string SourcePath(const std::string& relative) {
  return std::string(VANTREL_SOURCE_DIR) + "/" + relative;
}
