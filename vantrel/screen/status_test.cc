#include <string>
#include <utility>
#include <vector>

#include "vantrel/screen/display.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/dropfile/timeleft.h"
#include "vantrel/platform/console.h"
#include "vantrel/terminal/screen.h"
#include "tests/test_support.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

class StatusLineTest : public DoorTest {
 protected:
  StatusLineTest() { Caller(); }
  // A remote caller who logged on at 09:45; the door started at 10:00.
  static void Caller() {
    TheDoor().Reset();
    SessionRecord& s = Session;
    s.LocalDisplay = true;
    s.LocalMode = false;
    s.NodeNumber = 7;
    s.BaudText = "38400";
    s.ErrorCorrecting = true;
    s.UserName = "JOHN SMITH";
    TheDoor().title = "Vokrina";
    TheDoor().version = " 1.0";
    s.DropFileKind = DropKind::DoorSys;
    s.CallTimeText = "09:45";
    s.CallTimeMinutes = 585;
    s.DoorStartMinutes = 600;
    s.MinutesLeft = 60;
    s.AnsiMode = true;
    s.LastCallDate = "12-31-93";
    s.SecurityLevel = 100;
    s.TimesOn = 5;
    s.Uploads = 3;
    s.Downloads = 12;
    s.CursorRow = 5;
    s.CursorCol = 9;
  }
  // An 80-column row with each text at its column.
  static std::string Cells(const std::vector<std::pair<int, std::string>>& pieces) {
    std::string row(80, ' ');
    for (auto& [col, text] : pieces) row.replace(col - 1, text.size(), text);
    return row;
  }
};

TEST_F(StatusLineTest, BothRows) {
  ShowStatusLine();
  // The name part is 19 characters from column 3 and ends before column 22. The title has 11, so
  // it starts at (79 - 11) / 2 = 34. Minutes used are 600 - 585 = 15.
  EXPECT_EQ(Row(24), Cells({{1, "7 "}, {3, "(38400E) JOHN SMITH"}, {34, "Vokrina 1.0"},
                            {71, " 15"}, {75, "09:45"}}));
  EXPECT_EQ(Row(25), Cells({{1, "G"}, {3, "(12-31-93)  "}, {15, "Sec(0)=100"},
                            {27, "Times On= 5   Up:Dn=3:12"}, {60, "HOME=Help"},
                            {71, " 60"}, {75, "10:00"}}));
  Screen& screen = console::Model();
  EXPECT_EQ(screen.Attr(24, 1), 0x4E);   // node: yellow on red
  EXPECT_EQ(screen.Attr(24, 2), 0x4E);
  // Columns 33 and 80 of row 24 hold no text, so they show that the bar colour fills the blanks
  // too.
  for (int col : {3, 33, 80}) {
    EXPECT_EQ(screen.Attr(24, col), 0x70) << col;
    EXPECT_EQ(screen.Attr(25, col), 0x70) << col;
  }
}

TEST_F(StatusLineTest, LeavesTheScreenAsItFoundIt) {
  TheDoor().keyHelpShown = true;
  ShowStatusLine();
  Screen& screen = console::Model();
  EXPECT_EQ(screen.RegionTop(), 1);
  EXPECT_EQ(screen.RegionBottom(), 23);
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_EQ(screen.CursorRow(), 5);
  EXPECT_EQ(screen.CursorCol(), 9);
  EXPECT_EQ(screen.CurrentAttr(), 0x0F);
  EXPECT_FALSE(TheDoor().keyHelpShown);
  EXPECT_TRUE(host.Sent().empty());
}

TEST_F(StatusLineTest, Variants) {
  struct Case {
    const char* what;
    void (*set)();
    int row, col;
    std::string text;
  } cases[] = {
      {"two-digit node", [] { Session.NodeNumber = 12; }, 24, 1, "12(38400E)"},
      {"local session shows no E",
       [] {
         Session.LocalMode = true;
         Session.BaudText = "LOCAL";
       },
       24, 3, "(LOCAL) JOHN"},
      {"no error correction", [] { Session.ErrorCorrecting = false; }, 24, 3, "(38400) JOHN"},
      {"long name pushes the title",
       [] { Session.UserName = std::string(30, 'N'); }, 24, 42, "  Vokrina"},
      {"many minutes used", [] { Session.CallTimeMinutes = 600 - 1000 + 1440; }, 24, 70,
       "1000 09:45"},
      {"minutes left above 999", [] { Session.MinutesLeft = 1234; }, 25, 70, "1234 10:00"},
      {"no time left", [] { Session.TimeAdjust = 100; }, 25, 70, "   0 10:00"},
      {"no ANSI", [] { Session.AnsiMode = false; }, 25, 1, "A (12-31-93)  Sec"},
      {"times on 12345", [] { Session.TimesOn = 12345; }, 25, 27,
       "Times On=12,345  Up:Dn=3:12 "},
      {"times on 1000", [] { Session.TimesOn = 1000; }, 25, 27, "Times On=1,000  Up"},
      {"times on 999", [] { Session.TimesOn = 999; }, 25, 27, "Times On=999  Up"},
      {"times on 10", [] { Session.TimesOn = 10; }, 25, 27, "Times On=10  Up"},
      {"large counts",
       [] {
         Session.SecurityLevel = 70000;
         Session.Downloads = 123456;
       },
       25, 15, "Sec(0)=70000Times On= 5   Up:Dn=3:123456"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Caller();
    c.set();
    ShowStatusLine();
    EXPECT_EQ(Row(c.row).substr(c.col - 1, c.text.size()), c.text);
  }
}

TEST_F(StatusLineTest, SysopFlagOnlyForPcboardSessions) {
  Session.SysopFlagText = "X";
  ShowStatusLine();
  EXPECT_EQ(Row(24)[73], ' ');

  for (DropKind kind : {DropKind::PcboardSys, DropKind::UsersSys}) {
    Session.DropFileKind = kind;
    ShowStatusLine();
    EXPECT_EQ(Row(24)[73], 'X');
    EXPECT_EQ(console::Model().Attr(24, 74), 0xF0);  // blinking black on grey
  }
}

// The local display off: the accounting runs and the rows go into the model
// for the viewers, though the sysop's terminal shows nothing.
TEST_F(StatusLineTest, LocalDisplayOffStillAccountsAndDraws) {
  Session.LocalDisplay = false;
  host.SetTime(10, 20);
  ShowStatusLine();
  EXPECT_EQ(TimeLeftNow(), 40);
  EXPECT_EQ(MinutesUsedNow(), 35);
  EXPECT_NE(Row(25).find("HOME=Help"), std::string::npos);
}

TEST_F(StatusLineTest, TextPastTheEdgeIsCut) {
  Session.UserName = std::string(100, 'N');
  console::Write("\x1b[23;1Hlast row");
  ShowStatusLine();
  // The name starts at column 12, after "(38400E) " from column 3. Its 59 visible letters end at
  // column 70, because the minutes are drawn over it from column 71.
  EXPECT_EQ(Row(24).substr(11, 59), std::string(59, 'N'));
  EXPECT_EQ(Row(23).substr(0, 8), "last row");  // nothing wrapped into it
  EXPECT_EQ(Row(1), std::string(80, ' '));
}

}  // namespace
