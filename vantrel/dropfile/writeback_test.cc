// The first write-back keeps the board's files: for every format, each of its
// fixtures and each input of its fuzz corpus is read and written straight
// back, and every byte (binary files) or line with its line end (text files)
// comes back as the board wrote it but the door's own fields, the time the
// caller spent in the door.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "vantrel/dropfile/droptest.h"
#include "vantrel/dropfile/formats.h"
#include "vantrel/dropfile/getsys.h"
#include "vantrel/dropfile/putsys.h"
#include "vantrel/dropfile/writeback.h"

using namespace vantrel::detail;

namespace {

// Byte ranges [from, to) of a binary file that are the door's own.
using Ranges = std::vector<std::pair<size_t, size_t>>;

// One file the board laid out and the door may write, and what of it is the
// door's.
struct Kept {
  std::string name;
  bool binary;
  Ranges own;
  std::set<int> ownLines;
};

struct Format {
  std::string name;
  std::vector<std::string> fixtures;  // under tests/fixtures/
  std::string corpus;                 // under tests/fuzz/corpus/
  // Lays out the board's files for one input (a corpus input as its fuzz
  // target takes it).
  std::function<void(DropFileTest&, const std::string& input, bool corpus)> layOut;
  void (*read)();
  std::vector<Kept> kept;
};

std::string Shown(const std::string& text) {
  std::string out;
  for (unsigned char ch : text)
    out += ch >= 32 && ch < 127 ? std::string(1, static_cast<char>(ch))
                                : "\\x" + std::to_string(ch);
  return out;
}

// Every line the board wrote but the door's own comes back with its bytes
// and its line end (a last line without one may get one when the door's
// lines follow it), and what followed a Ctrl-Z stays.
void ExpectTextKept(const std::string& board, const std::string& written,
                    const std::set<int>& own) {
  dropfile::BoardText b = dropfile::CutText(board), w = dropfile::CutText(written);
  ASSERT_GE(w.lines.size(), b.lines.size()) << "lines of the board's were dropped";
  for (size_t i = 0; i < b.lines.size(); ++i) {
    if (own.count(static_cast<int>(i + 1))) continue;
    EXPECT_EQ(Shown(w.lines[i]), Shown(b.lines[i])) << "line " << i + 1;
    bool open = b.ends[i].empty() || b.ends[i] == "\r";
    if (!open) {
      EXPECT_EQ(Shown(w.ends[i]), Shown(b.ends[i])) << "end of line " << i + 1;
    }
  }
  EXPECT_EQ(Shown(w.tail), Shown(b.tail)) << "after the Ctrl-Z";
}

void ExpectBytesKept(const std::string& board, const std::string& written,
                     const Ranges& own) {
  ASSERT_EQ(written.size(), board.size());
  for (size_t i = 0; i < board.size(); ++i) {
    bool mine = std::any_of(own.begin(), own.end(), [i](const auto& r) {
      return i >= r.first && i < r.second;
    });
    if (!mine && written[i] != board[i])
      ADD_FAILURE() << "byte " << i << " was " << int(static_cast<unsigned char>(board[i]))
                    << ", came back as " << int(static_cast<unsigned char>(written[i]));
  }
}

class WriteBackTest : public DropFileTest {
 public:
  using DropFileTest::Fixture;
  using DropFileTest::WithLines;
  void Put(const std::string& name, const std::string& bytes) { WriteFile(name, bytes); }
  void Drop(const std::string& name, const std::string& bytes) { Install(name, bytes); }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  std::string Dat() {
    return WithLines(Fixture("pcboard/PCBOARD.DAT"), {{29, Path("USERS")}});
  }
  // The inputs: every fixture, then every file of the corpus.
  static std::vector<std::pair<std::string, std::string>> Inputs(const Format& f) {
    std::vector<std::pair<std::string, std::string>> inputs;
    for (const std::string& name : f.fixtures) inputs.push_back({name, Fixture(name)});
    std::filesystem::path corpus = SourcePath("tests/fuzz/corpus/" + f.corpus);
    std::vector<std::filesystem::path> files;
    if (!f.corpus.empty())
      for (const auto& e : std::filesystem::directory_iterator(corpus)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& p : files) {
      std::ifstream in(p, std::ios::binary);
      inputs.push_back({"corpus " + f.corpus + "/" + p.filename().string(),
                        std::string(std::istreambuf_iterator<char>(in), {})});
    }
    return inputs;
  }
};

// The door's own in the PCBOARD.SYS record: the sysop flag (set to X when
// PCBOARD.DAT asks for it, toggled by the sysop's keys), minutes used and
// minutes left.
const Ranges kSysOwn = {{8, 9}, {54, 56}, {109, 111}};

// A PCBoard corpus input: the first byte says which file it replaces.
template <size_t Files>
std::pair<int, std::string> Pick(const std::string& input) {
  if (input.empty()) return {0, ""};
  return {static_cast<unsigned char>(input[0]) % Files, input.substr(1)};
}

std::function<void(DropFileTest&, const std::string&, bool)> TextFile(
    const std::string& name) {
  return [name](DropFileTest& t, const std::string& input, bool) {
    static_cast<WriteBackTest&>(t).Drop(name, input);
  };
}

const Format kFormats[] = {
    {"DOOR.SYS", {"userinfo/DOOR.SYS"}, "doorsys_fuzz", TextFile("DOOR.SYS"), ReadDoorSys,
     {{"DOOR.SYS", false, {}, {19}}}},
    {"CALLINFO.BBS",
     {"callinfo/CALLINFO.BBS", "callinfo/LOCAL.BBS", "callinfo/SHORT.BBS"},
     "callinfo_fuzz", TextFile("CALLINFO.BBS"), ReadCallInfo,
     {{"CALLINFO.BBS", false, {}, {5, 9}}}},
    {"DORINFO1.DEF", {"dorinfo/DORINFO1.DEF", "dorinfo/DORINFO3.DEF"}, "dorinfo_fuzz",
     TextFile("DORINFO1.DEF"), ReadDorInfo, {{"DORINFO1.DEF", false, {}, {12}}}},
    {"SFDOORS.DAT", {"sfdoors/SFDOORS.DAT", "sfdoors/LOCAL.DAT"}, "sfdoors_fuzz",
     TextFile("SFDOORS.DAT"), ReadSfDoors, {{"SFDOORS.DAT", false, {}, {7}}}},
    {"USERINFO.DAT",
     {"userinfo/USERINFO.DAT", "userinfo/LOCAL.DAT", "userinfo/SHORT.DAT"},
     "userinfo_fuzz", TextFile("USERINFO.DAT"), ReadUserInfo,
     {{"USERINFO.DAT", false, {}, {8}}}},
    {"TRIBBS.SYS", {"tribbs/TRIBBS.SYS", "tribbs/LOCAL.SYS", "tribbs/SHORT.SYS"},
     "tribbs_fuzz", TextFile("TRIBBS.SYS"), ReadTriBbs, {{"TRIBBS.SYS", false, {}, {7}}}},
    // Read only: the board gets them back untouched.
    {"GTUSER.BBS", {"gtuser/GTUSER.BBS", "gtuser/LOCAL.BBS", "gtuser/SHORT.BBS"},
     "gtuser_fuzz", TextFile("GTUSER.BBS"), ReadGtUser, {{"GTUSER.BBS", true, {}, {}}}},
    {"DOOR32.SYS", {"door32/DOOR32.SYS", "door32/LOCAL.SYS"}, "door32_fuzz",
     TextFile("DOOR32.SYS"), ReadDoor32, {{"DOOR32.SYS", true, {}, {}}}},
    // PCBOARD.SYS and the caller's record of the user file it names.
    {"PCBOARD.SYS", {"pcboard/PCBOARD.SYS", "pcboard/LOCAL.SYS"}, "pcboard_fuzz",
     [](DropFileTest& dt, const std::string& input, bool corpus) {
       auto& t = static_cast<WriteBackTest&>(dt);
       auto [which, bytes] = corpus ? Pick<3>(input) : std::pair<int, std::string>{0, input};
       t.Put("PCBOARD.DAT", which == 1 ? WriteBackTest::WithLines(bytes, {{29, t.Path("USERS")}}) : t.Dat());
       t.Put("USERS", which == 2 ? bytes : WriteBackTest::Fixture("pcboard/USERS"));
       t.Drop("PCBOARD.SYS", which == 0 ? bytes : WriteBackTest::Fixture("pcboard/PCBOARD.SYS"));
     },
     ReadPcboardSys,
     {{"PCBOARD.SYS", true, kSysOwn, {}}, {"USERS", true, {}, {}}}},
    // USERS.SYS, the PCBOARD.SYS beside it and the user file.
    {"USERS.SYS",
     {"userssys/USERS.SYS", "userssys/USERS1400.SYS", "userssys/USERSLONG.SYS"},
     "userssys_fuzz",
     [](DropFileTest& dt, const std::string& input, bool corpus) {
       auto& t = static_cast<WriteBackTest&>(dt);
       auto [which, bytes] = corpus ? Pick<3>(input) : std::pair<int, std::string>{0, input};
       t.Put("PCBOARD.DAT", t.Dat());
       t.Put("PCBOARD.SYS", which == 1 ? bytes : WriteBackTest::Fixture("userssys/PCBOARD.SYS"));
       t.Put("USERS", which == 2 ? bytes : WriteBackTest::Fixture("pcboard/USERS"));
       t.Drop("USERS.SYS", which == 0 ? bytes : WriteBackTest::Fixture("userssys/USERS.SYS"));
     },
     ReadUsersSys,
     // The door's own: the door-used mark, the time of day, minutes used.
     {{"USERS.SYS", true, {{39, 40}, {134, 140}, {220, 222}}, {}},
      {"PCBOARD.SYS", true, kSysOwn, {}},
      {"USERS", true, {}, {}}}},
};

TEST_F(WriteBackTest, FirstWriteBackKeepsWhatTheDoorDidNotChange) {
  for (const Format& f : kFormats)
    for (const auto& [what, input] : Inputs(f)) {
      SCOPED_TRACE(f.name + ": " + what);
      ResetSession();
      StartAt(10, 0);
      bool corpus = what.rfind("corpus ", 0) == 0;
      f.layOut(*this, input, corpus);
      std::vector<std::string> before;
      for (const Kept& k : f.kept) before.push_back(ReadFile(k.name));
      // A fixture is a board's file and must be taken; a corpus input may
      // be refused (or end the door), and then nothing is written.
      RunTimeError refused{0, {}};
      try {
        refused = ErrorOf(f.read);
      } catch (const DoorEnd&) {
        refused = RunTimeError{-1, "the door ended"};
      }
      if (!corpus) {
        EXPECT_EQ(refused.number, 0) << refused.what;
      }
      if (refused.number != 0) continue;
      Spend(7);
      WriteDropFile();
      for (size_t i = 0; i < f.kept.size(); ++i) {
        const Kept& k = f.kept[i];
        SCOPED_TRACE(k.name);
        if (k.binary)
          ExpectBytesKept(before[i], ReadFile(k.name), k.own);
        else
          ExpectTextKept(before[i], ReadFile(k.name), k.ownLines);
      }
    }
}

}  // namespace

namespace {

// Fields of the binary files whose bytes the door read but did not change
// keep them, however the board padded or spelled them.
TEST_F(WriteBackTest, BinaryFieldsTheDoorDidNotChangeKeepTheBoardsBytes) {
  struct Case {
    std::string format, file;  // a row of kFormats, the file poked
    size_t at;
    std::string bytes;
  };
  const Case cases[] = {
      {"PCBOARD.SYS", "PCBOARD.SYS", 0, "xx"},     // a flag read as off
      {"PCBOARD.SYS", "PCBOARD.SYS", 11, "y"},     // colour read as off
      {"PCBOARD.SYS", "PCBOARD.SYS", 80, " .SP"},  // language, blank first
      {"PCBOARD.SYS", "USERS", 800 + 25, " DALLAS, TX"},  // city, blank first
      {"USERS.SYS", "USERS.SYS", 141, std::string(1, '\0')},  // protocol
      {"USERS.SYS", "USERS.SYS", 222, "\x01\x02"},  // expiration day number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " at " + std::to_string(c.at));
    const Format* f = nullptr;
    for (const Format& row : kFormats)
      if (row.name == c.format) f = &row;
    ASSERT_NE(f, nullptr);
    ResetSession();
    StartAt(10, 0);
    f->layOut(*this, Fixture(f->fixtures[0]), false);
    std::string board = ReadFile(c.file).replace(c.at, c.bytes.size(), c.bytes);
    Put(c.file, board);
    RunTimeError refused = ErrorOf(f->read);
    ASSERT_EQ(refused.number, 0) << refused.what;
    WriteDropFile();
    EXPECT_EQ(ReadFile(c.file).substr(c.at, c.bytes.size()), c.bytes);
  }
}

}  // namespace

namespace {

// The write-back checks above cut the files with the same splitter the
// write-back uses, so a fault in it is caught here on its own.
TEST(CutTextTest, LinesEndsAndTail) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines, ends;
    std::string tail;
  };
  const std::vector<Case> cases = {
      {"", {}, {}, ""},
      {"A\r\nB\r\n", {"A", "B"}, {"\r\n", "\r\n"}, ""},
      {"A\nB\n", {"A", "B"}, {"\n", "\n"}, ""},
      {"A\r\nB\nC", {"A", "B", "C"}, {"\r\n", "\n", ""}, ""},
      {"A\r\nB\r", {"A", "B"}, {"\r\n", "\r"}, ""},
      {"A\r\n\r\nB\r\n", {"A", "", "B"}, {"\r\n", "\r\n", "\r\n"}, ""},
      {"A\r\nB\r\n\x1aJUNK\r\n", {"A", "B"}, {"\r\n", "\r\n"}, "\x1aJUNK\r\n"},
      {"A\r\nB\x1a", {"A", "B"}, {"\r\n", ""}, "\x1a"},
      {"\x1a\r\nA\r\n", {}, {}, "\x1a\r\nA\r\n"},
  };
  for (const Case& c : cases) {
    dropfile::BoardText t = dropfile::CutText(c.bytes);
    EXPECT_EQ(t.lines, c.lines) << Shown(c.bytes);
    EXPECT_EQ(t.ends, c.ends) << Shown(c.bytes);
    EXPECT_EQ(t.tail, c.tail) << Shown(c.bytes);
  }
}

}  // namespace
