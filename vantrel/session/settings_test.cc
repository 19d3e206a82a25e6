// The settings file: what each kind of line gives, the faults it reports,
// and the files it refuses to read.
#include "vantrel/door.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/test_support.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

class SettingsTest : public DoorTest {};

TEST_F(SettingsTest, KeysUnderTheirSectionsWithoutRegardToCase) {
  // Mixes CRLF and LF line ends, a byte order mark, tabs and blanks around names, and a [game]
  // section that is opened twice with another in between.
  WriteFile("VOKRINA.INI",
            "\xEF\xBB\xBF# the door's settings\r\n"
            "top = before any header\r\n"
            "[Game]\r\n"
            "  Round =  10 \r\n"
            "\tshuffle\t=\tyes\n"
            "; a comment\n"
            "set1 = Words and more = words\n"
            "empty =\n"
            "[ league ]\n"
            "round = 3\n"
            "[game]\n"
            "round = 12\n");
  // Asked for in lower case although the file was written in capitals, so the name lookup must
  // ignore case as well.
  vantrel::Settings s = vantrel::ReadSettings("vokrina.ini");
  EXPECT_TRUE(s.Problems().empty());
  EXPECT_EQ(s.Text("", "top"), "before any header");
  EXPECT_EQ(s.Number("GAME", "ROUND", 0), 12);  // the later one wins
  EXPECT_EQ(s.Number("league", "round", 0), 3);
  EXPECT_TRUE(s.Flag("game", "shuffle", false));
  EXPECT_EQ(s.Text("game", "set1"), "Words and more = words");
  EXPECT_TRUE(s.Has("game", "empty"));
  // A key that is present with nothing after the '=' gives its empty value; the fallback is for
  // absent keys.
  EXPECT_EQ(s.Text("game", "empty", "fallback"), "");
  EXPECT_FALSE(s.Has("game", "missing"));
  EXPECT_EQ(s.Text("game", "missing", "fallback"), "fallback");
  EXPECT_EQ(s.Number("game", "missing", 7), 7);
  // Checked again because lookups can add problems themselves; asking for a missing key must not.
  EXPECT_TRUE(s.Problems().empty());
}

TEST_F(SettingsTest, ValuesOfTheWrongKindAreProblemsAndGiveTheFallback) {
  // Flags are compared as 1 or 0. The fallback is 1 in both kinds, so for "Yes" and "TRUE" only
  // the empty problem list shows that the value was understood.
  struct Case {
    const char* value;
    bool number;  // asked as a number, else as a flag
    int expected;
    bool problem;
  } cases[] = {
      {"-5", true, -5, false},      {"+5", true, 5, false},
      {"007", true, 7, false},      {"5x", true, 1, true},
      {"", true, 1, true},          {"-", true, 1, true},
      {"1e3", true, 1, true},       {"99999999999", true, 1, true},
      {"Yes", false, 1, false},     {"off", false, 0, false},
      {"TRUE", false, 1, false},    {"0", false, 0, false},
      {"maybe", false, 1, true},    {"", false, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    WriteFile("VOKRINA.INI", std::string("[game]\nkey = ") + c.value + "\n");
    vantrel::Settings s = vantrel::ReadSettings("VOKRINA.INI");
    int got = c.number ? s.Number("game", "key", 1)
                       : (s.Flag("game", "key", true) ? 1 : 0);
    EXPECT_EQ(got, c.expected);
    // Counted after the lookup, since the line itself is a well-formed entry and only asking for a
    // number or a flag shows its value to be wrong. ASSERT, because the first problem is read
    // next.
    ASSERT_EQ(s.Problems().size(), c.problem ? 1u : 0u);
    if (c.problem) {
      EXPECT_EQ(s.Problems()[0].rfind("VOKRINA.INI line 2: key = ", 0), 0u)
          << s.Problems()[0];
    }
  }
}

TEST_F(SettingsTest, LinesThatAreNoSettingAreProblemsWithTheirNumbers) {
  // In order: a header without its ']', a line without '=', an empty key, an empty section name,
  // and an escape character inside a value.
  WriteFile("VOKRINA.INI",
            "[game\n"
            "round 10\n"
            "= 3\n"
            "[]\n"
            "shuffle = yes\x1b[2J\n"
            "show_score = no\n");
  vantrel::Settings s = vantrel::ReadSettings("VOKRINA.INI");
  std::vector<std::string> lines;
  for (const std::string& p : s.Problems()) lines.push_back(p.substr(0, 19));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "VOKRINA.INI line 1:", "VOKRINA.INI line 2:",
                       "VOKRINA.INI line 3:", "VOKRINA.INI line 4:",
                       "VOKRINA.INI line 5:"}));
  // The good line still counts, under the last good header (none).
  EXPECT_FALSE(s.Flag("", "show_score", true));
  // The line with the escape character is dropped whole, not kept with a cleaned value.
  EXPECT_FALSE(s.Has("", "shuffle"));
}

TEST_F(SettingsTest, AMissingFileIsNoSettingsAndNoProblem) {
  vantrel::Settings s = vantrel::ReadSettings("VOKRINA.INI");
  EXPECT_TRUE(s.Problems().empty());
  EXPECT_FALSE(s.Has("game", "round"));
  EXPECT_EQ(s.Path(), "VOKRINA.INI");
}

TEST_F(SettingsTest, FilesThatAreNoPlainSettingsFileAreRefusedUnread) {
  // A FIFO would hold a reader for good, a device never ends, a huge file
  // is no settings file.
  ASSERT_EQ(::mkfifo("FIFO.INI", 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", "ZERO.INI"), 0);
  ASSERT_EQ(::mkdir("DIR.INI", 0700), 0);
  // One byte over kSettingsLimit, while the next file is exactly at it and must be accepted; its
  // single long line is a comment, so it adds no problem.
  WriteFile("BIG.INI", std::string(64 * 1024 + 1, '#'));
  WriteFile("FULL.INI", std::string(64 * 1024, '#'));
  for (const char* name : {"FIFO.INI", "ZERO.INI", "DIR.INI", "BIG.INI"}) {
    SCOPED_TRACE(name);
    vantrel::Settings s = vantrel::ReadSettings(name);
    // Exactly one problem also proves that the file was found, since a missing one gives none.
    ASSERT_EQ(s.Problems().size(), 1u);
    EXPECT_NE(s.Problems()[0].find(name), std::string::npos);
  }
  EXPECT_TRUE(vantrel::ReadSettings("FULL.INI").Problems().empty());
}

}  // namespace
