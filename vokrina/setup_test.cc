// The vokrina program's own options (answered by the framework), and the
// share directory found beside the program in each layout it may be in.
#include "vantrel/session/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vokrina/setup.h"

namespace fs = std::filesystem;

namespace {

ProgramCommands Vokrina() {
  const vantrel::Program& p = VokrinaProgram();
  return {p.name,  p.version,   p.summary,    p.usage,
          p.notes, p.dataFiles, p.sampleName, p.sampleText};
}

const std::vector<std::string> kGameFiles = Vokrina().dataFiles;

std::string FindShareDirectory(const std::string& program) {
  return FindShareDirectory(program, Vokrina());
}

class SetupTest : public ::testing::Test {
 protected:
  SetupTest() {
    root = fs::temp_directory_path() /
           ("vokrina-setup-" + std::to_string(::testing::UnitTest::GetInstance()
                                                   ->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  ~SetupTest() override { fs::remove_all(root); }

  void Share(const fs::path& dir) {
    fs::create_directories(dir);
    for (const std::string& name : kGameFiles)
      std::ofstream(dir / name) << name << " data";
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  int Run(const std::vector<std::string>& args, const std::string& program) {
    out.clear();
    err.clear();
    return vantrel::ProgramCommand(VokrinaProgram(), args, program, out, err);
  }

  fs::path root;
  std::string out, err;
};

TEST_F(SetupTest, HelpVersionAndUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string outStart, errStart;
  } cases[] = {
      {{"--help"}, 0, "Vokrina ", ""},
      {{"door.cfg", "--help", "--bogus"}, 0, "Vokrina ", ""},
      {{"--version"}, 0, "vokrina 1.", ""},
      {{"--bogus"}, 2, "", "vokrina: --bogus: unknown option"},
      {{"door.cfg", "--node"}, 2, "", "vokrina: --node: unknown option or missing value"},
      {{"door.cfg", "--help=yes"}, 2, "", "vokrina: --help=yes:"},
      {{"door.cfg", "--fd"}, 2, "",
       "vokrina: --fd: unknown option or missing value (a caller on standard "
       "input and output is /FD)"},
      {{"door.cfg", "--node", "2"}, -1, "", ""},
      {{"LOCAL"}, -1, "", ""},
      {{}, -1, "", ""},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& a : c.args) name += "[" + a + "]";
    SCOPED_TRACE(name);
    EXPECT_EQ(Run(c.args, ""), c.code);
    EXPECT_EQ(out.substr(0, c.outStart.size()), c.outStart);
    EXPECT_EQ(err.substr(0, c.errStart.size()), c.errStart);
    if (c.code == 2) {
      // The error line and one line of usage.
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
      EXPECT_NE(err.find("\nusage: vokrina "), std::string::npos);
    }
  }
  Run({"--help"}, "");
  for (const char* option : {"--init DIR", "--dropfile PATH", "--node N",
                             "--check-questions [FILE...]", "--import opentdb|aiken|gift FILE",
                             "--connect HOST:PORT", "/FD", "LOCAL",
                             "its name chooses the format", "VANTREL_LOG"})
    EXPECT_NE(out.find(option), std::string::npos) << option;
}

TEST_F(SetupTest, ShareDirectoryBesideTheProgram) {
  // An installed or unpacked tree: bin/../share/vokrina.
  Share(root / "usr/share/vokrina");
  EXPECT_EQ(FindShareDirectory((root / "usr/bin/vokrina").string()),
            (root / "usr/share/vokrina").string());
  // A build tree: share/vokrina beside the program.
  Share(root / "build/share/vokrina");
  EXPECT_EQ(FindShareDirectory((root / "build/vokrina").string()),
            (root / "build/share/vokrina").string());
  // A share directory missing a file is no share directory.
  Share(root / "opt/share/vokrina");
  fs::remove(root / "opt/share/vokrina/QUEST2.DAT");
  EXPECT_EQ(FindShareDirectory((root / "opt/bin/vokrina").string()), "");
  EXPECT_EQ(FindShareDirectory(""), "");
}

TEST_F(SetupTest, InitLaysOutADoorDirectory) {
  Share(root / "usr/share/vokrina");
  std::string program = (root / "usr/bin/vokrina").string();
  fs::path door = root / "bbs/doors/vokrina";
  ASSERT_EQ(Run({"--init", door.string()}, program), 0) << err;
  for (const std::string& name : kGameFiles)
    EXPECT_EQ(Read(door / name), name + " data");
  std::string sample = Read(door / "VOKRINA.CFG");
  EXPECT_EQ(sample.substr(0, sample.find("\r\n")), "/bbs/node%NODE%/DOOR32.SYS");
  EXPECT_NE(sample.find("\r\nMy Board\r\n"), std::string::npos);
  // The settings sample names every [game] key and sets none: the game
  // plays as it does without the file until the sysop edits it.
  std::string settings = Read(door / "VOKRINA.INI");
  EXPECT_NE(settings.find("\r\n[game]\r\n"), std::string::npos);
  for (const char* key : {"# round = 0\r\n", "# shuffle = no\r\n",
                          "# set1 = Words\r\n", "# set3 = Sentences\r\n",
                          "# show_score = no\r\n"})
    EXPECT_NE(settings.find(key), std::string::npos) << key;
  for (size_t at = 0; at < settings.size();) {
    size_t end = settings.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "the last line has its CR LF";
    std::string line = settings.substr(at, end - at);
    bool header = !line.empty() && line[0] == '[' && line.back() == ']';
    EXPECT_TRUE(line.empty() || line[0] == '#' || header) << line;
    at = end + 2;
  }

  // Again over a door in use: the game's files fresh, the sysop's
  // configuration and the score file kept.
  std::ofstream(door / "VOKRINA.CFG", std::ios::trunc) << "mine";
  std::ofstream(door / "VOKRINA.INI", std::ios::trunc) << "[game]\nround = 5\n";
  std::ofstream(door / "VOKRINA.BUL") << "scores";
  std::ofstream(door / "QUEST1.DAT", std::ios::trunc) << "old";
  ASSERT_EQ(Run({"--init=" + door.string()}, program), 0) << err;
  EXPECT_EQ(Read(door / "VOKRINA.CFG"), "mine");
  EXPECT_EQ(Read(door / "VOKRINA.INI"), "[game]\nround = 5\n");
  EXPECT_EQ(Read(door / "VOKRINA.BUL"), "scores");
  EXPECT_EQ(Read(door / "QUEST1.DAT"), "QUEST1.DAT data");
}

TEST_F(SetupTest, InitErrors) {
  Share(root / "usr/share/vokrina");
  std::string program = (root / "usr/bin/vokrina").string();
  std::ofstream(root / "afile") << "x";
  struct Case {
    std::vector<std::string> args;
    std::string program;
    std::string errStart;
  } cases[] = {
      {{"--init", (root / "door").string()}, (root / "nowhere/bin/vokrina").string(),
       "vokrina: the program's files are not installed beside "},
      {{"--init", (root / "afile").string()}, program, "vokrina: --init: "},
      {{"--init", (root / "afile/sub").string()}, program, "vokrina: --init: "},
      {{"--init="}, program, "vokrina: --init: no directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    EXPECT_EQ(Run(c.args, c.program), 1);
    EXPECT_EQ(err.substr(0, c.errStart.size()), c.errStart) << err;
    EXPECT_TRUE(out.empty());
  }
}

}  // namespace

TEST(ProgramCommandTest, ADoorWithoutItsOwnWordsAlwaysVisits) {
  std::string out, err;
  for (const char* arg : {"--help", "--version", "--bogus"})
    EXPECT_EQ(ProgramCommand(ParseCommandLine({arg}), "", ProgramCommands{}, out, err), -1);
  EXPECT_TRUE(out.empty() && err.empty());
}
