// The fake host's edge: ScopedFakeHost installs it for a fresh session in
// the host's own directory and takes both away; the directory goes with
// the host.
#include "vantrel/testing/fake_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "vantrel/door.h"
#include "vantrel/platform/host.h"

namespace {

namespace fs = std::filesystem;
using vantrel::testing::FakeHost;
using vantrel::testing::ScopedFakeHost;

TEST(ScopedFakeHostTest, TheDoorsFilesAreTheHostsAndTheDirectoryComesBack) {
  const fs::path before = fs::current_path();
  fs::path directory;
  {
    FakeHost host;
    // Asked for before the install and copied out, so the path can still be checked once the host
    // is destroyed.
    directory = host.Directory();
    {
      ScopedFakeHost installed(host);
      EXPECT_TRUE(vantrel::detail::HostInstalled());
      EXPECT_EQ(fs::current_path(), directory);
      EXPECT_EQ(vantrel::DoorDirectory(), directory.string());
      vantrel::WriteLines("scores.dat", {"1", "2"});  // a relative name
      // ReadFile gives the bytes as they lie on disk, so this also pins the CR LF that WriteLines
      // puts after each line.
      EXPECT_EQ(host.ReadFile("scores.dat"), "1\r\n2\r\n");
      host.WriteFile("sub/IN.TXT", "a\nb\n");
      // The file was made as sub/IN.TXT with bare LFs: the door must find it whatever the case of
      // directory or name, and split it all the same.
      EXPECT_EQ(vantrel::ReadLines("SUB/in.txt"), (std::vector<std::string>{"a", "b"}));
    }
    EXPECT_FALSE(vantrel::detail::HostInstalled());
    EXPECT_EQ(fs::current_path(), before);
    // Taking the host away leaves its files alone; they go only with the host itself.
    EXPECT_TRUE(fs::exists(directory / "scores.dat"));
    EXPECT_EQ(host.ReadFile("missing"), "");
  }
  EXPECT_FALSE(fs::exists(directory)) << "the host's directory outlived it";
}

TEST(ScopedFakeHostTest, EachInstallIsAFreshSession) {
  ::setenv("VANTREL_NODES", "none", 1);  // the visit publishes no node
  FakeHost host;
  host.WriteFile("DOOR.CFG", "DOOR.SYS\r\nThe Board\r\nAnn\r\nSysop\r\n");
  host.WriteFile("DOOR.SYS",
                 "COM1:\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\nN\r\nN\r\nN\r\n"
                 "JOHN SMITH\r\nTOWN\r\n\r\n\r\nPW\r\n100\r\n5\r\n01/02/94\r\n"
                 "3600\r\n60\r\nGR\r\n");
  host.commandTail = "DOOR.CFG";
  {
    ScopedFakeHost installed(host);
    vantrel::Start({.title = "T", .name = "T", .detectTerminal = false});
    EXPECT_EQ(vantrel::Caller().name, "JOHN SMITH");
  }
  // The same host, with its files and command tail still in place, but no Start: anything left in
  // the session could only have leaked from the first install.
  ScopedFakeHost again(host);
  EXPECT_EQ(vantrel::Caller().name, "");
  EXPECT_EQ(vantrel::ThisDoor().title, "");
}

TEST(ScopedFakeHostTest, AHostThatGoesFirstTakesItselfAway) {
  auto host = std::make_unique<FakeHost>();
  ScopedFakeHost installed(*host);
  // The host sits in a unique_ptr because locals are destroyed in reverse order, which would end
  // the install first. Here installed outlives its host, and its destructor runs with the host
  // already gone.
  host.reset();
  EXPECT_FALSE(vantrel::detail::HostInstalled());
}

}  // namespace
