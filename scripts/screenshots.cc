// Dumps the door's own 80 x 25 screen model at four moments of a local
// visit (the title picture, the menu, a question, the top ten) for
// scripts/screenshots.py to draw. Built on demand by scripts/screenshots.sh
// (the vokrina_screens target); no part of the test suite.
//
// Each dump is 4000 bytes: for every cell, row by row, its CP437 character
// and its PC attribute.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/test_support.h"
#include "vantrel/platform/console.h"
#include "vantrel/terminal/screen.h"
#include "vokrina/vokrina.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

class Screens : public DoorTest {
 protected:
  Screens() {
    for (const char* name :
         {"QUEST1.DAT", "QUEST2.DAT", "QUEST3.DAT", "VOKRINA.DAT"})
      std::filesystem::copy_file(SourcePath(std::string("data/") + name),
                                 dir / name);
    const char* out = std::getenv("VOKRINA_SCREENS_OUT");
    outDir = out ? out : ".";
  }

  void Dump(const std::string& name) {
    const Screen& screen = console::Model();
    std::string cells;
    for (int row = 1; row <= kScreenRows; ++row)
      for (int col = 1; col <= kScreenCols; ++col) {
        cells += static_cast<char>(screen.Char(row, col));
        cells += static_cast<char>(screen.Attr(row, col));
      }
    std::ofstream(outDir / (name + ".screen"), std::ios::binary) << cells;
  }
  bool Shows(const std::string& text) {
    for (int row = 1; row <= 25; ++row)
      if (Row(row).find(text) != std::string::npos) return true;
    return false;
  }
  // When text shows: dump the screen as name, then type keys.
  void At(const std::string& text, const std::string& name,
          const std::string& keys) {
    host.When([this, text] { return Shows(text); },
              [this, name, keys] {
                Dump(name);
                host.Type(keys);
              });
  }

  std::filesystem::path outDir;
};

TEST_F(Screens, LocalVisit) {
  // A top ten with a few callers on it already.
  WriteFile("VOKRINA.BUL", CrLfLines({"VOKRINA.BLT", " 90 ,Ann Lindqvist",
                                      " 70 ,Bob Marsh", " 40 ,Cora Vance",
                                      " 20 ,Dee Okafor", "0,NO NAME",
                                      "0,NO NAME", "0,NO NAME", "0,NO NAME",
                                      "0,NO NAME", "0,NO NAME"}));
  host.commandTail = "LOCAL";
  host.SysopTypes("Compiled", "\r");
  At("A vocabulary quiz door", "title", "\r");
  At("Your Choice?", "menu", "w");
  At("ubiquitous", "question", "b\r");
  host.SysopTypes("benevolent", "q\r");
  host.SysopTypes("Your Choice?", "q");
  At("Top Ten Scores", "topten", "\r");
  EXPECT_TRUE(Ends(VokrinaMain));
  for (const char* name : {"title", "menu", "question", "topten"})
    EXPECT_TRUE(std::filesystem::exists(outDir / (std::string(name) + ".screen")))
        << name;
}

}  // namespace
