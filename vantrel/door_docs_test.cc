// What docs/door-authors.md shows as output is what the door produces: the
// VANTREL.ERR line, a box title. (Its C++ examples are compiled by
// scripts/snippets.py.)
#include <fstream>
#include <sstream>
#include <string>

#include "vantrel/door.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/session/vantrel.h"
#include "tests/test_support.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

std::string AuthorsGuide() {
  std::ifstream in(SourcePath("docs/door-authors.md"));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The line of the guide that starts with prefix (its indent taken off).
std::string GuideLine(const std::string& prefix) {
  std::istringstream lines(AuthorsGuide());
  for (std::string line; std::getline(lines, line);) {
    size_t start = line.find_first_not_of(' ');
    if (start != std::string::npos && line.compare(start, prefix.size(), prefix) == 0)
      return line.substr(start);
  }
  return "";
}

class AuthorsGuideTest : public DoorTest {};

TEST_F(AuthorsGuideTest, TheErrorLogLineIsTheOneWritten) {
  const std::string documented = GuideLine("Vantrel: ERROR #");
  ASSERT_FALSE(documented.empty());
  host.SetDate(2026, 12, 24);
  host.SetTime(6, 29, 58);  // the report's two seconds end at 06:30:00
  EXPECT_TRUE(Ends([] { ReportError(62, 321); }));
  EXPECT_EQ(ReadFile("VANTREL.ERR"), documented + "\r\n");
}

TEST_F(AuthorsGuideTest, ABoxTitleHasOneBlankEachSide) {
  ASSERT_NE(AuthorsGuide().find("`\"MAIN MENU\"` draws `╡ MAIN MENU ╞`"),
            std::string::npos);
  vantrel::Box({.top = 2, .left = 1, .bottom = 6, .right = 40,
                .frame = vantrel::Frame::Double, .title = "MAIN MENU"});
  EXPECT_NE(Row(2).find("\xB5 MAIN MENU \xC6"), std::string::npos) << Row(2);
}

}  // namespace
