/*
 * Sets up and clears the state a framework test runs in, with helpers that stage its files and its
 * caller. The members are built in the order host, dir, installed_, so dir is taken from the host
 * before the host is installed. WriteRemoteDropFile stages a whole board start, files and command
 * line; ConnectCaller skips that and opens the link directly.
 */
#include "tests/test_support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "vantrel/platform/console.h"
#include "vantrel/platform/context.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/kit.h"
#include "vantrel/platform/nodes.h"
#include "vantrel/platform/viewers.h"
#include "vantrel/terminal/screen.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

DoorTest::DoorTest() : dir(host.Directory()), installed_(host) {
  // Each test publishes its node in its own directory.
  setenv("VANTREL_NODES", (dir / "nodes").c_str(), 1);
}

// The host's directory goes with the host, after installed_ has given the
// working directory back.
DoorTest::~DoorTest() {
  // The destructor's body runs before any member goes, so the door is reset while the fake host is
  // still installed.
  TheDoor().Reset();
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
  // A file that cannot be opened gives an empty string, just as an empty file does.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string DoorTest::CrLfLines(const std::vector<std::string>& lines) {
  std::string out;
  for (auto& line : lines) out += line + "\r\n";
  return out;
}

void DoorTest::WriteRemoteDropFile(const RemoteCaller& caller,
                                   const std::string& board) {
  WriteFile("DOOR.CFG", CrLfLines({"DOOR.SYS", board, "Ann", "Sysop"}));
  WriteFile("DOOR.SYS", CrLfLines(RemoteDoorSysLines(caller)));
  host.commandTail = "DOOR.CFG";
}

void DoorTest::ConnectCaller() {
  Session.LocalMode = false;
  ComOpen(1, false);
}

std::string DoorTest::Row(int row) { return console::Model().RowText(row); }

