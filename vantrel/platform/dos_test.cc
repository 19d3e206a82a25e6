// DOS file names, text files and numbers as the door reads and writes them.
#include "vantrel/platform/dos.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "vantrel/platform/errors.h"
#include "tests/test_support.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

// Checks the DOS file, number, text and clock functions against real files and against the
// simulated clock and keyboard of host. WriteFile lays down the bytes, the function under test
// reads or replaces them, and the outcome is compared byte for byte or as an error number through
// ErrorOf. The file tests need the current directory to be dir, since they pass relative names.
// Several write a name in one case and open it in another, so they depend on ResolvePath as well
// and need a file system that tells case apart.
class DosTest : public DoorTest {};

// Gives the error number that body throws, or 0 when it returns normally. Only RunTimeError is
// caught; anything else, DoorEnd included, passes through and fails the test.
int ErrorOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const RunTimeError& e) {
    return e.number;
  }
  return 0;
}

TEST_F(DosTest, NamesResolveWithoutRegardToCase) {
  WriteFile("home/bbs/node1/door.sys", "x");
  std::string base = dir.string();
  struct Case {
    std::string name, expected;
  } cases[] = {
      {base + "/HOME/BBS/NODE1/DOOR.SYS", base + "/home/bbs/node1/door.sys"},
      {base + "\\HOME\\Bbs\\node1\\Door.Sys", base + "/home/bbs/node1/door.sys"},
      {"HOME/BBS/NODE1/DOOR.SYS", "home/bbs/node1/door.sys"},
      // A file that does not exist yet keeps the name as written.
      {"HOME/BBS/NEW.TXT", "home/bbs/NEW.TXT"},
      {"NOWHERE/X.TXT", "NOWHERE/X.TXT"},
      // Doubled separators go, dots and a trailing separator stay.
      {"HOME//BBS/./NODE1/", "home/bbs/./node1/"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolvePath(c.name), c.expected) << c.name;
  EXPECT_TRUE(FileExists("HOME/BBS/NODE1/DOOR.SYS"));
  EXPECT_FALSE(FileExists("HOME/BBS/NODE1/DORINFO1.DEF"));
  EXPECT_FALSE(FileExists("HOME/BBS")) << "a directory is no file";
  EXPECT_TRUE(FileExists(std::string("HOME/BBS/NODE1/DOOR.SYS\0junk", 28)));
  EXPECT_FALSE(FileExists(""));
}

// The door upper-cases the names the sysop wrote, as DOS does; the sysop's
// own spelling is looked up first, and its directories serve the files
// beside it, before anything is matched without regard to case.
TEST_F(DosTest, TheSysopsSpellingIsLookedUpFirst) {
  std::string base = dir.string() + "/";
  WriteFile("Board/Node1/door.sys", "x");
  WriteFile("Board/Node1/userinfo.dat", "x");
  WriteFile("Board/node2/Door.Sys", "x");
  std::filesystem::create_directories(dir / "Board/NODE1");  // a decoy
  RememberSpelling(base + "Board/Node1/door.sys");
  RememberSpelling(base + "board/node2/DOOR.SYS");  // not quite what is there
  struct Case {
    std::string name, expected;
  } cases[] = {
      {"BOARD/NODE1/DOOR.SYS", "Board/Node1/door.sys"},
      {"board/node1/door.sys", "Board/Node1/door.sys"},
      {"BOARD\\NODE1\\USERINFO.DAT", "Board/Node1/userinfo.dat"},
      {"BOARD/NODE1/NEW.TXT", "Board/Node1/NEW.TXT"},
      {"BOARD/NODE2/DOOR.SYS", "Board/node2/Door.Sys"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResolvePath(base + c.name), base + c.expected) << c.name;

  // A name that is not there keeps the sysop's spelling, so that an error
  // about it shows the name as given.
  RememberSpelling(base + "Gone/Node7/door.sys");
  EXPECT_EQ(ResolvePath(base + "GONE/NODE7/DOOR.SYS"), base + "Gone/Node7/door.sys");

  // A hostile configuration line: a name of very many components costs
  // time in proportion to its length.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "deep/";
  RememberSpelling(deep + "x");
  EXPECT_TRUE(ResolvePath(Upper(deep) + "X") == deep + "x");  // no 500 KB dump
}

TEST_F(DosTest, TextLinesAcceptCrLfAndLfAndStopAtCtrlZ) {
  // A line feed ends a line and does not begin another, so a closing one adds no empty line, while
  // an empty line in the middle is kept. A last line without a line feed still counts.
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo", {"one", "two"}},
      {"one\r\n\r\nthree\r\n", {"one", "", "three"}},
      {"one\r\ntwo\r\n\x1aignored\r\n", {"one", "two"}},
      {"  kept blanks  \r\n", {"  kept blanks  "}},
  };
  for (const auto& c : cases) {
    WriteFile("T.TXT", c.bytes);
    EXPECT_EQ(ReadTextLines("t.txt"), c.lines) << c.bytes;
  }
}

TEST_F(DosTest, FileErrorsAreDosErrorNumbers) {
  EXPECT_EQ(ErrorOf([] { ReadTextLines("MISSING.TXT"); }), 53);
  // A missing file is 53 only when its directory exists or the name has none; here NODIR is
  // missing too, which makes it 76.
  EXPECT_EQ(ErrorOf([] { ReadTextLines("NODIR/MISSING.TXT"); }), 76);
  EXPECT_EQ(ErrorOf([] { ReadTextLines(""); }), 64);
  EXPECT_EQ(ErrorOf([] { ReplaceFile("NODIR/OUT.TXT", "x"); }), 76);
  WriteFile("R.DAT", std::string(100, 'r'));
  // Record 2 of 128 bytes starts at offset 128, past the 100 bytes there are, so the read comes
  // back short.
  EXPECT_EQ(ErrorOf([] { ReadRecord("R.DAT", 2, 128); }), 62);
  // Records count from 1; a lower number is refused before the file is opened.
  EXPECT_EQ(ErrorOf([] { ReadRecord("R.DAT", 0, 10); }), 63);
}

// A file read in pieces: each piece full but the last, the length as it was
// at the open, and the same errors as a whole read.
TEST_F(DosTest, AFileIsReadInFullPiecesUpToItsEnd) {
  std::string bytes;
  // The multiplier is odd, so the low byte runs through all 256 values, NUL, Ctrl-Z and line ends
  // among them. Any text handling in the reader would change the bytes.
  for (int i = 0; i < 10000; ++i) bytes += static_cast<char>(i * 7);
  WriteFile("PIC.ANS", bytes);
  FileReader file("pic.ans");
  EXPECT_EQ(file.Length(), 10000);
  std::string back;
  char piece[4096];
  std::vector<size_t> sizes;
  for (size_t n; (n = file.Read(piece, sizeof piece)) > 0;) {
    sizes.push_back(n);
    back.append(piece, n);
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{4096, 4096, 1808}));
  EXPECT_EQ(back, bytes);
  EXPECT_EQ(ReadFileBytes("PIC.ANS"), bytes);
  EXPECT_EQ(ErrorOf([] { FileReader absent("MISSING.ANS"); }), 53);
  std::filesystem::create_directory("ADIR");
  // POSIX lets a directory be opened for reading, so the constructor has to look at the file type
  // and raise 75 itself.
  EXPECT_EQ(ErrorOf([] { FileReader directory("ADIR"); }), 75);
}

TEST_F(DosTest, ReplaceFileLeavesNoTemporaryAndKeepsPermissions) {
  WriteFile("DOOR.SYS", "old\r\n");
  std::filesystem::permissions(dir / "DOOR.SYS",
                               std::filesystem::perms::owner_read |
                                   std::filesystem::perms::owner_write);
  // The lower-case name must resolve to DOOR.SYS, or a second file would appear. The new bytes go
  // to a temporary beside it that is renamed over the old file, so the old permissions have to be
  // carried across.
  ReplaceTextFile("door.sys", {"new", "lines"});
  EXPECT_EQ(ReadFile("DOOR.SYS"), "new\r\nlines\r\n");
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) (void)e, ++files;
  EXPECT_EQ(files, 1);
  EXPECT_EQ(std::filesystem::status(dir / "DOOR.SYS").permissions() &
                std::filesystem::perms::all,
            std::filesystem::perms::owner_read |
                std::filesystem::perms::owner_write);
}

TEST_F(DosTest, ALinkStaysALinkAndItsFileIsReplaced) {
  WriteFile("boards/text/TOPTEN.BLT", "old\r\n");
  std::filesystem::create_symlink(dir / "boards/text/TOPTEN.BLT",
                                  dir / "VOKRINA.BLT");
  // A rename onto the link would replace the link itself, so ReplaceFile first follows it to the
  // real path and puts the temporary there.
  ReplaceTextFile("VOKRINA.BLT", {"new"});
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "VOKRINA.BLT"));
  EXPECT_EQ(ReadFile("boards/text/TOPTEN.BLT"), "new\r\n");
  EXPECT_EQ(ReadFile("VOKRINA.BLT"), "new\r\n");
}

// What another user of the board can plant in the door's directory: a link
// at the temporary name a replacement is written under, or at the file's
// own name. Neither makes the door write outside the directory.
TEST_F(DosTest, PlantedLinksAreNotWrittenThrough) {
  WriteFile("outside/SECRET", "root's\n");
  const auto secret = dir / "outside/SECRET";
  struct Case {
    const char* what;
    std::string plantedAt;  // relative to dir
    bool foreign;           // the link is not the directory owner's
  } cases[] = {
      {"temporary name", "VOKRINA.BLT.new" + std::to_string(getpid()), false},
      {"temporary name, dangling", "DOOR.SYS.new" + std::to_string(getpid()),
       false},
      {"the file's name, another owner's", "VOKRINA.BUL", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto planted = dir / c.plantedAt;
    std::filesystem::create_symlink(
        c.plantedAt.rfind("DOOR", 0) == 0 ? dir / "outside/NEW" : secret,
        planted);
    if (c.foreign) {
      ASSERT_EQ(lchown(planted.c_str(), 4242, 4242), 0);
    }
    std::string target = c.plantedAt.substr(0, c.plantedAt.find(".new"));
    ReplaceTextFile(target, {"bulletin"});
    EXPECT_EQ(ReadFile("outside/SECRET"), "root's\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "outside/NEW"));
    EXPECT_FALSE(std::filesystem::is_symlink(dir / target));
    EXPECT_EQ(ReadFile(target), "bulletin\r\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(
        dir / (target + ".new" + std::to_string(getpid())))));
  }
}

// The error log is appended to: through the sysop's own link, never
// through another user's.
TEST_F(DosTest, AppendingFollowsOnlyTheSysopsLink) {
  WriteFile("outside/LOG", "old\n");
  std::filesystem::create_symlink(dir / "outside/LOG", dir / "MINE.ERR");
  std::filesystem::create_symlink(dir / "outside/LOG", dir / "THEIRS.ERR");
  ASSERT_EQ(lchown((dir / "THEIRS.ERR").c_str(), 4242, 4242), 0);
  AppendToFile("MINE.ERR", "mine\n");
  AppendToFile("THEIRS.ERR", "theirs\n");
  EXPECT_EQ(ReadFile("outside/LOG"), "old\nmine\n");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "THEIRS.ERR"));
  EXPECT_EQ(ReadFile("THEIRS.ERR"), "theirs\n");
}

// A process killed while it replaced a file leaves its temporary behind;
// the next replacement of that file takes the ones of dead processes away
// and leaves a live process's (and other files') alone.
TEST_F(DosTest, StaleTemporariesOfDeadProcessesGo) {
  pid_t dead = fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  const std::string gone = "VOKRINA.BLT.new" + std::to_string(dead);
  const std::string alive = "VOKRINA.BLT.new" + std::to_string(getppid());
  WriteFile(gone, "half");
  WriteFile(gone + ".1", "half");
  WriteFile(alive, "being written");
  WriteFile("VOKRINA.BUL.new" + std::to_string(dead), "another file's");
  WriteFile("VOKRINA.BLT.newer", "not a temporary");
  WriteFile(gone + ".tmp", "not one of ours");
  ReplaceTextFile("VOKRINA.BLT", {"top ten"});
  EXPECT_FALSE(std::filesystem::exists(dir / gone));
  EXPECT_FALSE(std::filesystem::exists(dir / (gone + ".1")));
  EXPECT_TRUE(std::filesystem::exists(dir / alive));
  EXPECT_TRUE(std::filesystem::exists(dir / ("VOKRINA.BUL.new" +
                                             std::to_string(dead))));
  EXPECT_TRUE(std::filesystem::exists(dir / "VOKRINA.BLT.newer"));
  EXPECT_TRUE(std::filesystem::exists(dir / (gone + ".tmp")));
}

// Files the door reads are regular files of a sane size: a FIFO would
// hold the open for good and a device never ends; each is a clear error.
TEST_F(DosTest, OnlyRegularFilesOfBoundedSizeAreRead) {
  ASSERT_EQ(mkfifo((dir / "FIFO.SYS").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "ZERO.SYS");
  std::filesystem::create_directory(dir / "DIR.SYS");
  {
    std::ofstream big(dir / "BIG.DAT", std::ios::binary);
    big.seekp((16 << 20) + 1);
    big << 'x';
  }
  struct Case {
    const char* name;
    int error;
  } cases[] = {
      {"FIFO.SYS", 75}, {"ZERO.SYS", 75}, {"DIR.SYS", 75}, {"BIG.DAT", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorOf([&] { ReadTextLines(c.name); }), c.error);
    if (c.error == 75) {
      EXPECT_EQ(ErrorOf([&] { FileReader reader(c.name); }), 75);
      EXPECT_EQ(ErrorOf([&] { ReadRecord(c.name, 1, 10); }), 75);
    }
  }
}

TEST_F(DosTest, RecordsAreReadAndWrittenInPlace) {
  WriteFile("USERS", std::string(400, 'a') + std::string(400, 'b') +
                         std::string(400, 'c'));
  EXPECT_EQ(ReadRecord("USERS", 2, 400), std::string(400, 'b'));
  // Record 2 covers bytes 400 to 799. It is read, changed and written back at that offset under a
  // write lock, so its neighbours are never rewritten.
  UpdateRecord("USERS", 2, 400, [](std::string& r) { r.assign(400, 'B'); });
  EXPECT_EQ(ReadFile("USERS"), std::string(400, 'a') + std::string(400, 'B') +
                                   std::string(400, 'c'));
}

TEST_F(DosTest, ADropFileRecordIsReplacedWithTheRestKept) {
  WriteFile("PCBOARD.SYS", std::string(128, 'p') + "tail");
  // The record length is the size of the bytes passed, here 128. The whole file is rebuilt and
  // replaced, which is how "tail" survives and why a temporary could be left behind.
  ReplaceRecord("pcboard.sys", 1, std::string(128, 'P'));
  EXPECT_EQ(ReadFile("PCBOARD.SYS"), std::string(128, 'P') + "tail");
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) (void)e, ++files;
  EXPECT_EQ(files, 1) << "nothing left beside it";
}

TEST_F(DosTest, NumbersAreReadAsALeadingNumber) {
  struct Case {
    std::string text;
    double value;
  } cases[] = {
      {"1:", 1}, {"", 0}, {"x12", 0}, {"  42  ", 42}, {"-7", -7},
      {"+3", 3}, {"2400 BAUD", 2400}, {"1.5", 1.5}, {".5", 0.5}, {"-", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << c.text;
  // Fractions round half to even; too large for the field is an overflow.
  EXPECT_EQ(ParseInt("2.5"), 2);
  EXPECT_EQ(ParseInt("3.5"), 4);
  EXPECT_EQ(ParseInt("-32768"), -32768);
  // One past the largest 16-bit value, while -32768 above is still in range.
  EXPECT_EQ(ErrorOf([] { ParseInt("32768"); }), 6);
  EXPECT_EQ(ParseLong("2147483647"), 2147483647);
  EXPECT_EQ(ErrorOf([] { ParseLong("99999999999999999999"); }), 6);
}

TEST_F(DosTest, NumberFormatAndTextHelpers) {
  // A number that is not negative has a blank where the minus sign would be, and a blank follows
  // either kind.
  EXPECT_EQ(NumberText(53), " 53 ");
  EXPECT_EQ(NumberText(-1), "-1 ");
  EXPECT_EQ(NumberText(0), " 0 ");
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("   "), "");
  // Only ASCII letters change; the byte above 127 must come through untouched.
  EXPECT_EQ(Upper("ab\xe9z"), "AB\xe9Z");
  EXPECT_EQ(Lower("AbC"), "abc");
}

TEST_F(DosTest, ClockInDosTerms) {
  host.SetDate(1994, 12, 21);
  host.SetTime(9, 5, 7);
  EXPECT_EQ(SecondsSinceMidnight(), 9 * 3600 + 5 * 60 + 7);
  EXPECT_EQ(MinutesSinceMidnight(), 545);
  EXPECT_EQ(DateText(), "12-21-1994");
  EXPECT_EQ(TimeText(), "09:05:07");
  EXPECT_EQ(HourMinuteText(), "09:05");
  // A delay of n is n periods of 18 timer ticks, about 0.99 s each.
  DelaySeconds(2);
  EXPECT_NEAR(static_cast<double>(host.sleptMs), 1977, 1);
  DelaySeconds(0);
  EXPECT_NEAR(static_cast<double>(host.sleptMs), 1977, 1);
  host.dosMajor = 0;
  EXPECT_EQ(DosVersion().major, 1);
}

TEST_F(DosTest, PauseOrKeyEndsEarlyOnAKey) {
  host.After(0.5, [this] { host.Type("x"); });
  int64_t start = host.MonotonicMs();
  PauseOrKey(2000);
  EXPECT_LT(host.MonotonicMs() - start, 1000);
  start = host.MonotonicMs();
  PauseOrKey(2000);
  // The full wait shows that the earlier key was used up and does not end this pause. The exact
  // figure holds because the clock is simulated.
  EXPECT_EQ(host.MonotonicMs() - start, 2000);
}

}  // namespace
