/*
 * Runs the parser over tables of cases, each an argument list or a joined tail with the fields it
 * must produce. The LOCAL and switch cases use the door's own options; the long-option cases bring
 * a small table, so new rows in the door's table leave them untouched. Inside the loops a failure
 * message carries the input, since all cases share the same assertions.
 */
#include "vantrel/platform/cmdline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vantrel::detail;

namespace {

using Args = std::vector<std::string>;

// LOCALLY after the path lands among the switches and sets nothing. --local goes to unknown, as
// the door's table has no such row; even with one, the local field would stay false.
TEST(CommandLineTest, LocalOnlyAsAWholeArgument) {
  struct Case {
    Args args;
    bool local;
    std::string configPath;
  } cases[] = {
      {{"LOCAL"}, true, ""},
      {{"local"}, true, ""},
      {{"LoCaL"}, true, ""},
      {{"door.cfg", "local"}, true, "DOOR.CFG"},
      {{"LOCAL", "door.cfg"}, true, "DOOR.CFG"},
      {{"/usr/local/door/VOKRINA.CFG"}, false, "/USR/LOCAL/DOOR/VOKRINA.CFG"},
      {{"/bbs/Local/VOKRINA.CFG", "/FD"}, false, "/BBS/LOCAL/VOKRINA.CFG"},
      {{"c:\\doors\\localbbs\\door.cfg"}, false, "C:\\DOORS\\LOCALBBS\\DOOR.CFG"},
      {{"/doors/my local door/x.cfg"}, false, "/DOORS/MY LOCAL DOOR/X.CFG"},
      {{"door.cfg", "LOCALLY"}, false, "DOOR.CFG"},
      {{"door.cfg", "--local"}, false, "DOOR.CFG"},
      {{}, false, ""},
  };
  for (const Case& c : cases) {
    std::string name;
    // The brackets show where each argument ends, which matters for a path with blanks in it.
    for (const std::string& a : c.args) name += "[" + a + "]";
    ParsedCommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.local, c.local) << name;
    EXPECT_EQ(line.configPath, c.configPath) << name;
  }
}

// %irq% counts only when a "/" or "*" is among the switches too, hence the lone slash in its case.
// /FD has a slash of its own, so it sets irqSwitch as well: as the first switch it gives the text
// "FD", but after /5 the text is "5 ".
TEST(CommandLineTest, SwitchesAfterTheConfigurationPath) {
  struct Case {
    std::string tail;
    bool fossil, irqSwitch, irqFromEnv;
    std::string irqText;
  } cases[] = {
      {"door.cfg", false, false, false, ""},
      {"door.cfg /5 /fd local", true, true, false, "5 "},
      {"DOOR.CFG /FD /5 LOCAL", true, true, false, "FD"},
      {"DOOR.CFG /12", false, true, false, "12"},
      {"DOOR.CFG %irq% /", false, true, true, ""},
      {"DOOR.CFG * 7", false, true, false, " *"},
      // A path's own slashes are no switches.
      {"/bbs/fdoors/door.cfg", false, false, false, ""},
      {"/bbs/fdoors/door.cfg /fd", true, true, false, "FD"},
  };
  for (const Case& c : cases) {
    ParsedCommandLine line = ParseCommandLine(SplitArguments(c.tail));
    EXPECT_EQ(line.fossil, c.fossil) << c.tail;
    EXPECT_EQ(line.irqSwitch, c.irqSwitch) << c.tail;
    EXPECT_EQ(line.irqFromEnv, c.irqFromEnv) << c.tail;
    if (c.irqSwitch && !c.irqFromEnv) {
      EXPECT_EQ(line.irqText, c.irqText) << c.tail;
    }
  }
}

TEST(CommandLineTest, TheDosTail) {
  EXPECT_EQ(ParseCommandLine({"door.cfg", "/fd", "local"}).tail,
            "DOOR.CFG /FD LOCAL");
  EXPECT_EQ(ParseCommandLine({"", "door.cfg"}).tail, "DOOR.CFG");
  EXPECT_EQ(SplitArguments("  a  b "), (Args{"a", "b"}));
}

// Long options from a table; anything else that starts with "--" is kept
// aside and never becomes the configuration path.
TEST(CommandLineTest, LongOptions) {
  const std::vector<LongOption> table = {
      {"flag", false, "a flag"},
      {"path", true, "a path"},
  };
  // A flag given a value is refused whole, so --flag=1 leaves options empty. A bare -- has an
  // empty name, which matches no row.
  struct Case {
    Args args;
    std::string configPath;
    std::string options;  // name=value;...
    std::string unknown;  // joined by ";"
  } cases[] = {
      {{"--flag", "door.cfg"}, "DOOR.CFG", "flag=;", ""},
      {{"--path", "/x/Door.Sys", "door.cfg"}, "DOOR.CFG", "path=/x/Door.Sys;", ""},
      {{"--path=/x/y", "LOCAL"}, "", "path=/x/y;", ""},
      {{"--bogus", "door.cfg"}, "DOOR.CFG", "", "--bogus;"},
      {{"--bogus"}, "", "", "--bogus;"},
      {{"--flag=1", "door.cfg"}, "DOOR.CFG", "", "--flag=1;"},
      {{"door.cfg", "--path"}, "DOOR.CFG", "", "--path;"},
      {{"--path", "a", "--path", "b"}, "", "path=b;", ""},
      {{"--", "door.cfg"}, "DOOR.CFG", "", "--;"},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& a : c.args) name += "[" + a + "]";
    ParsedCommandLine line = ParseCommandLine(c.args, table);
    std::string options, unknown;
    // The map iterates in name order, so the joined string does not depend on the order of the
    // arguments.
    for (const auto& [key, value] : line.options) options += key + "=" + value + ";";
    for (const std::string& u : line.unknown) unknown += u + ";";
    EXPECT_EQ(line.configPath, c.configPath) << name;
    EXPECT_EQ(options, c.options) << name;
    EXPECT_EQ(unknown, c.unknown) << name;
  }
  // A flag is stored with the value "", which Value also returns for an absent option, so only Has
  // tells the two apart.
  EXPECT_TRUE(ParseCommandLine({"--flag"}, table).Has("flag"));
  EXPECT_EQ(ParseCommandLine({"--path", "p"}, table).Value("path"), "p");
}

}  // namespace
