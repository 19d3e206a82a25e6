#include "vantrel/platform/writable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace vantrel::detail;

namespace {

// Permission bits do not stop root (tests run as root in CI), so the cases
// are directories where creating a file fails for anyone.
TEST(DirectoryWriteErrorTest, TriesAFileForReal) {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vantrel-wr-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream((dir / "plain").string()) << "x";
  struct Case {
    std::string dir;
    int16_t number;       // 0: writable; -1: any error
    const char* reason;   // part of why
  } cases[] = {
      {dir.string(), 0, ""},
      {(dir / "plain").string(), 76, "Not a directory"},
      {(dir / "missing").string(), 76, "No such file or directory"},
      {"/proc/self", -1, "/proc/"},
  };
  for (const Case& c : cases) {
    std::string why;
    int number = DirectoryWriteError(c.dir, why);
    if (c.number == 0) {
      EXPECT_EQ(number, 0) << c.dir << ": " << why;
    } else {
      if (c.number > 0) {
        EXPECT_EQ(number, c.number) << c.dir;
      }
      EXPECT_NE(number, 0) << c.dir;
      EXPECT_NE(why.find(c.reason), std::string::npos) << why;
      EXPECT_NE(why.find("cannot create a file"), std::string::npos) << why;
    }
  }
  // Nothing is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                          std::filesystem::directory_iterator()), 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
