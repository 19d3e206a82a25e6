// --init: a door directory laid out from the installed share directory.
#include "vantrel/session/commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/test_support.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

class InitTest : public DoorTest {
 protected:
  InitTest() {
    program.name = "door";
    program.dataFiles = {"A.DAT", "B.DAT"};
    program.sampleName = "door.cfg";
    program.sampleText = "sample\r\n";
    std::filesystem::create_directories(dir / "usr/bin");
    std::filesystem::create_directories(dir / "usr/share/door");
    WriteFile("usr/share/door/A.DAT", "a");
    WriteFile("usr/share/door/B.DAT", "bb");
    share = (dir / "usr/share/door").string();
  }

  bool Init(const std::string& target) {
    report.clear();
    error.clear();
    return InitDoorDirectory(target, share, program, report, error);
  }

  ProgramCommands program;
  std::string share, report, error;
};

TEST_F(InitTest, ShareIsFoundBesideTheProgram) {
  EXPECT_EQ(FindShareDirectory((dir / "usr/bin/door").string(), program),
            share);
  EXPECT_EQ(FindShareDirectory((dir / "elsewhere/door").string(), program),
            "");
  EXPECT_EQ(FindShareDirectory("", program), "");
}

// The files are copied into new directories, the sample written once; a
// second run keeps the sysop's configuration, and a link planted where the
// sample goes is refused by name, not written through.
TEST_F(InitTest, LaysOutTheDirectoryAndKeepsWhatTheSysopHas) {
  const std::string door = (dir / "bbs/doors/door").string();
  ASSERT_TRUE(Init(door)) << error;
  EXPECT_EQ(ReadFile("bbs/doors/door/A.DAT"), "a");
  EXPECT_EQ(ReadFile("bbs/doors/door/B.DAT"), "bb");
  EXPECT_EQ(ReadFile("bbs/doors/door/door.cfg"), "sample\r\n");
  EXPECT_NE(report.find("door.cfg (a sample: edit it)"), std::string::npos);

  WriteFile("bbs/doors/door/door.cfg", "mine\r\n");
  ASSERT_TRUE(Init(door)) << error;
  EXPECT_EQ(ReadFile("bbs/doors/door/door.cfg"), "mine\r\n");
  EXPECT_NE(report.find("(kept as it was)"), std::string::npos);

  const std::string other = (dir / "other").string();
  std::filesystem::create_directories(other);
  std::filesystem::create_symlink(dir / "victim", dir / "other/door.cfg");
  EXPECT_FALSE(Init(other));
  EXPECT_NE(error.find("other/door.cfg: is a symbolic link"), std::string::npos)
      << error;
  EXPECT_FALSE(std::filesystem::exists(dir / "victim"));

  // The share directory itself as the target: its files stay whole.
  ASSERT_TRUE(Init(share)) << error;
  EXPECT_EQ(ReadFile("usr/share/door/B.DAT"), "bb");
}

TEST_F(InitTest, FailuresSayWhere) {
  WriteFile("plain", "x");
  EXPECT_FALSE(Init((dir / "plain/door").string()));
  EXPECT_NE(error.find("plain"), std::string::npos) << error;
  share = (dir / "nowhere").string();
  EXPECT_FALSE(Init((dir / "door").string()));
  EXPECT_NE(error.find("nowhere/A.DAT"), std::string::npos) << error;
}

// A program's long usage, long command and long help lines are broken at
// blanks to fit 80 columns, nothing of them lost, a bracketed option kept
// whole and each continuation under the text it continues.
TEST(HelpText, LongLinesAreBrokenWithinEightyColumns) {
  ProgramCommands program;
  program.name = "door";
  program.summary = "Door 1.0";
  program.usage =
      "door CONFIG-FILE [--first-option VALUE] [--second-option VALUE] "
      "[--third-option VALUE] | door --other";
  const std::string help =
      "a help line long enough that it cannot stand in the fifty-five "
      "columns left of a line after the name column";
  program.commands = {{"--import", "FORMAT FILE --set N", help},
                      {"--short", "", "fits"}};
  std::string out, err;
  ASSERT_EQ(ProgramCommand(ParseCommandLine({"--help"}), "", program, out, err),
            0);
  std::vector<std::string> lines;
  for (size_t at = 0; at < out.size();) {
    size_t end = out.find('\n', at);
    lines.push_back(out.substr(at, end - at));
    EXPECT_LE(lines.back().size(), 80u) << lines.back();
    at = end + 1;
  }
  auto starting = [&](const std::string& text) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(text, 0) == 0) return i;
    return lines.size();
  };
  const size_t usage = starting("usage: door CONFIG-FILE");
  ASSERT_LT(usage + 2, lines.size());
  EXPECT_EQ(lines[usage + 1], "            [--third-option VALUE]");
  EXPECT_EQ(lines[usage + 2], "       door --other");
  // The command too long for the name column: its help below it, in two
  // lines at the help column, every word kept.
  const size_t import = starting("  --import FORMAT FILE --set N");
  ASSERT_LT(import + 2, lines.size());
  EXPECT_EQ(lines[import], "  --import FORMAT FILE --set N");
  EXPECT_EQ(lines[import + 1].substr(0, 25), std::string(25, ' '));
  EXPECT_EQ(lines[import + 1].substr(25) + " " + lines[import + 2].substr(25),
            help);
  EXPECT_EQ(lines[starting("  --short")],
            "  --short" + std::string(16, ' ') + "fits");
}

}  // namespace

namespace {

// --help ends in a line end whether or not the door's notes have one, so a
// shell's prompt starts on a line of its own.
TEST(HelpTest, EndsInALineEnd) {
  for (const char* notes : {"", "See door(6).", "See door(6).\n"}) {
    SCOPED_TRACE(notes);
    ProgramCommands p;
    p.name = "door";
    p.summary = "A door.";
    p.usage = "door CONFIG";
    p.notes = notes;
    std::string out, err;
    EXPECT_EQ(ProgramCommand(ParseCommandLine({"--help"}), "", p, out, err), 0);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\n');
    EXPECT_EQ(out.find("\n\n", out.size() - 2), std::string::npos);
  }
}

}  // namespace
