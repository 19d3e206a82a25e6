// The vokrina program's own options (answered by the framework), and the
// share directory found beside the program in each layout it may be in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "vantrel/door.h"
#include "vokrina/setup.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kGameFiles = VokrinaProgram().dataFiles;

class SetupTest : public ::testing::Test {
 protected:
  // The test's name in the path keeps tests with the same seed apart; remove_all clears what an
  // aborted run left under that name.
  SetupTest() {
    root = fs::temp_directory_path() /
           ("vokrina-setup-" + std::to_string(::testing::UnitTest::GetInstance()
                                                   ->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  ~SetupTest() override { fs::remove_all(root); }

  // A share directory; tag marks its files, to tell which one --init took.
  void Share(const fs::path& dir, const std::string& tag = "") {
    fs::create_directories(dir);
    for (const std::string& name : kGameFiles)
      std::ofstream(dir / name) << name << " data" << tag;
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
      // The viewer's own, which says what is wrong with them itself.
      {{"--attach"}, -1, "", ""},
      {{"--attach", "x"}, -1, "", ""},
      {{"--nodes"}, -1, "", ""},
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
      // The error line, then the usage as --help shows it.
      const std::string usage = err.substr(err.find('\n') + 1);
      EXPECT_EQ(usage.substr(0, 15), "usage: vokrina ") << err;
      Run({"--help"}, "");
      EXPECT_NE(out.find("\n\n" + usage + "\n"), std::string::npos) << usage;
    }
  }
}

// What a sysop reads at an 80-column terminal: every line fits, every
// option, form and setting is there.
TEST_F(SetupTest, HelpFitsEightyColumns) {
  ASSERT_EQ(Run({"--help"}, ""), 0);
  size_t start = 0;
  while (start < out.size()) {
    const size_t end = out.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - start, 80u) << out.substr(start, end - start);
    start = end + 1;
  }
  for (const char* piece :
       {"usage: vokrina CONFIG-FILE [/FD]", "[--connect HOST:PORT]",
        "\n       vokrina LOCAL\n", "\n       vokrina --init DIR\n",
        "\n       vokrina --attach N\n", "\n       vokrina --nodes\n",
        "--init DIR", "--dropfile PATH", "--node N", "--connect HOST:PORT",
        "--attach N", "--nodes", "/FD", "LOCAL", "VANTREL_COM<n>",
        "VANTREL_TELNET", "VANTREL_FLOW", "VANTREL_CLOCAL", "VANTREL_CONSOLE ",
        "VANTREL_CHARSET", "VANTREL_CONSOLE_CHARSET", "VANTREL_NODES",
        "PCBDRIVE", "vokrina(6)", "--check-questions [FILE...]",
        "--import opentdb|aiken|gift FILE", "its name chooses the format",
        "VANTREL_LOG"})
    EXPECT_NE(out.find(piece), std::string::npos) << piece;
}

TEST_F(SetupTest, ShareDirectoryBesideTheProgram) {
  // Which share directory was found is seen in the files --init copies.
  struct Case {
    std::string share;    // made with its files ("" none)
    std::string program;  // where the program is ("" unknown)
    bool found;
  } cases[] = {
      // An installed or unpacked tree: bin/../share/vokrina.
      {"usr/share/vokrina", "usr/bin/vokrina", true},
      // A build tree: share/vokrina beside the program.
      {"build/share/vokrina", "build/vokrina", true},
      // A share directory missing a file is no share directory.
      {"opt/share/vokrina", "opt/bin/vokrina", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    if (!c.share.empty()) Share(root / c.share, " from " + c.share);
    if (c.share.rfind("opt/", 0) == 0) fs::remove(root / c.share / "QUEST2.DAT");
    const fs::path door = root / ("door-" + c.share.substr(0, c.share.find('/')));
    const std::string program = c.program.empty() ? "" : (root / c.program).string();
    if (c.found) {
      ASSERT_EQ(Run({"--init", door.string()}, program), 0) << err;
      for (const std::string& name : kGameFiles)
        EXPECT_EQ(Read(door / name), name + " data from " + c.share);
    } else {
      EXPECT_EQ(Run({"--init", door.string()}, program), 1);
      EXPECT_EQ(err.rfind("vokrina: the program's files are not installed beside ", 0), 0u)
          << err;
      EXPECT_FALSE(fs::exists(door / kGameFiles[0]));
    }
  }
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
  // The command lines it shows are ones the door takes (a visit, no usage
  // error): --node alone, and --node with --dropfile.
  std::vector<std::vector<std::string>> shown;
  for (size_t at = sample.find("\r\n  vokrina "); at != std::string::npos;
       at = sample.find("\r\n  vokrina ", at + 1)) {
    const size_t start = at + 2 + 2 + 8;
    std::vector<std::string> args;
    std::istringstream words(sample.substr(start, sample.find("\r\n", start) - start));
    for (std::string word; words >> word;) args.push_back(word);
    shown.push_back(args);
  }
  ASSERT_EQ(shown.size(), 2u) << sample;
  EXPECT_EQ(shown[0], (std::vector<std::string>{"/bbs/doors/vokrina/VOKRINA.CFG",
                                                "--node", "3"}));
  EXPECT_EQ(shown[1], (std::vector<std::string>{"/bbs/doors/vokrina/VOKRINA.CFG",
                                                "--node", "3", "--dropfile",
                                                "/bbs/node3/DOOR32.SYS"}));
  for (const std::vector<std::string>& line : shown) {
    EXPECT_EQ(Run(line, program), -1) << err;
    EXPECT_TRUE(out.empty() && err.empty()) << err;
  }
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

// A door directory another user can write in may hold links where --init
// writes: each is refused by name, and nothing outside the directory
// changes or appears.
TEST_F(SetupTest, InitRefusesLinksInTheDirectory) {
  Share(root / "usr/share/vokrina");
  std::string program = (root / "usr/bin/vokrina").string();
  std::ofstream(root / "rootfile") << "root's";
  struct Case {
    std::string name;
    fs::path target;
  } cases[] = {
      {"QUEST1.DAT", root / "rootfile"},
      {"QUEST2.DAT", root / "created"},
      {"VOKRINA.CFG", root / "created"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path door = root / ("door-" + c.name);
    fs::create_directories(door);
    fs::create_symlink(c.target, door / c.name);
    EXPECT_EQ(Run({"--init", door.string()}, program), 1);
    EXPECT_NE(err.find((door / c.name).string() + ": is a symbolic link"),
              std::string::npos)
        << err;
    EXPECT_EQ(Read(root / "rootfile"), "root's");
    EXPECT_FALSE(fs::exists(root / "created"));
    EXPECT_TRUE(fs::is_symlink(door / c.name));
  }
  // A hard link to a file outside: its name gets a file of its own.
  fs::path door = root / "door-hard";
  fs::create_directories(door);
  fs::create_hard_link(root / "rootfile", door / "QUEST3.DAT");
  ASSERT_EQ(Run({"--init", door.string()}, program), 0) << err;
  EXPECT_EQ(Read(root / "rootfile"), "root's");
  EXPECT_EQ(Read(door / "QUEST3.DAT"), "QUEST3.DAT data");
}

TEST_F(SetupTest, InitErrors) {
  Share(root / "usr/share/vokrina");
  std::string program = (root / "usr/bin/vokrina").string();
  // A plain file where a directory is wanted: one case names it as the target, another as the
  // target's parent.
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
    EXPECT_EQ(vantrel::ProgramCommand(vantrel::Program{}, {arg}, "", out, err), -1);
  EXPECT_TRUE(out.empty() && err.empty());
}
