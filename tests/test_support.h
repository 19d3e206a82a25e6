// The fixture every framework test starts from: a fresh session record, a
// blank local screen, a closed kit, the fake host installed, and the fake
// host's own directory as the current directory (the door's files are
// relative to it).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/door_support.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/testing/fake_host.h"
#include "vantrel/testing/seam.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

// The remote caller's DOOR.SYS and the source tree's paths are the door
// fixture's (tests/door_support.h).
using door_support::RemoteCaller;
using door_support::RemoteDoorSysLines;
using door_support::SourcePath;

class DoorTest : public ::testing::Test {
 protected:
  DoorTest();
  ~DoorTest() override;

  // Runs body; true when it ended the program (DoorEnd), false when it
  // returned. A RunTimeError escapes to the test as an exception.
  bool Ends(const std::function<void()>& body);

  // A file in the temporary directory, written as given (no line-end change).
  void WriteFile(const std::string& name, const std::string& bytes);
  std::string ReadFile(const std::string& name);
  // Lines joined with CR LF, each ended by CR LF.
  static std::string CrLfLines(const std::vector<std::string>& lines);

  // DOOR.CFG (naming DOOR.SYS, the board, sysop Ann Sysop) and the caller's
  // DOOR.SYS, and the command line that names DOOR.CFG: a board's start.
  void WriteRemoteDropFile(const RemoteCaller& caller = {},
                           const std::string& board = "The Board");

  // A caller on the link (the session made remote and the kit opened), so
  // the fake host captures what is sent in host.callerOut.
  void ConnectCaller();

  // The 80 characters of a row of the local screen model.
  std::string Row(int row);

  FakeHost host;
  std::filesystem::path dir;

 private:
  ScopedFakeHost installed_;
};

