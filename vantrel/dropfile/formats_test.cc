// The table of formats: a format of the test's own, added as one reader and
// writer and one row, is picked by start-up, checked and located like the
// built-in ones, shown as a PCBoard kind on the status row and written back
// by the exit path.
#include <string>
#include <vector>

#include "vantrel/dropfile/fields.h"
#include "vantrel/dropfile/formats.h"
#include "vantrel/dropfile/lines.h"
#include "vantrel/dropfile/putsys.h"
#include "vantrel/dropfile/writeback.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/dropfile/timeleft.h"
#include "vantrel/screen/display.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/locations.h"
#include "tests/test_support.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

// --- The new format: HELLO.DRP, a name and the minutes left -----------------

constexpr DropKind kHello = static_cast<DropKind>(90);
constexpr int16_t kReadHello = 91, kWriteHello = 92;

void ReadHello(const dropfile::ConfigLines& config) {
  dropfile::BeginReading(kHello);
  dropfile::Lines f = ReadTextLines(Session.DropFilePath);
  Session.UserName = dropfile::Text(f, 1);
  Session.MinutesLeft = ParseInt(dropfile::Text(f, 2));
  Session.BaudText = "LOCAL";
  Session.LocalDisplay = true;
  Session.SysopFlagText = config.size() > 4 ? config[4] : "";
}

void WriteHello() {
  dropfile::BeginWriting(kHello);
  ReplaceTextFile(Session.DropFilePath,
                  {Session.UserName, dropfile::Number(TimeLeftNow())});
}

const dropfile::DropFormat kHelloRow = {
    kHello, "HELLO.DRP", false, ReadHello, WriteHello, kReadHello, kWriteHello, true};

// ----------------------------------------------------------------------------

class FormatsTest : public DoorTest {
 protected:
  FormatsTest() { dropfile::AddFormat(kHelloRow); }
  ~FormatsTest() override { dropfile::RemoveFormat(kHello); }
  void Config(const std::string& dropFile) {
    WriteFile("DOOR.CFG", CrLfLines({dropFile, "The Board", "Ann", "Sysop", "S"}));
    host.commandTail = "DOOR.CFG";
  }
};

TEST_F(FormatsTest, ANewFormatIsOneFileAndOneRow) {
  WriteFile("HELLO.DRP", CrLfLines({"JOHN SMITH", "45"}));
  Config("HELLO.DRP");
  host.SetTime(10, 0);
  DoorStart();
  EXPECT_EQ(Session.DropFileKind, kHello);
  EXPECT_EQ(Session.UserName, "JOHN SMITH");
  EXPECT_EQ(Session.FirstName, "JOHN");  // start-up completes it as for any
  // A PCBoard kind by its row: the sysop flag blinks on the status row.
  EXPECT_EQ(Row(24).substr(73, 1), "S");

  host.SetTime(10, 5);
  EXPECT_TRUE(WriteDropFile());
  EXPECT_EQ(ErrorLocation, kWriteHello);
  EXPECT_EQ(ReadFile("HELLO.DRP"), CrLfLines({"JOHN SMITH", "40"}));
}

TEST_F(FormatsTest, ItsFileIsCheckedAtItsOwnLocation) {
  Config("HELLO.DRP");
  try {
    Ends([] { DoorStart(); });
    ADD_FAILURE() << "started without its drop file";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number, 53);
    EXPECT_EQ(ErrorLocation, kReadHello);
    EXPECT_EQ(Session.DropFileKind, kHello);
  }
}

// --- A text format as the built-in ones are: BYE.DRP ------------------------
// Its file alone (a table of lines, the slot it keeps for itself, reader and
// writer) and one row: no enumerator, no location numbers, no declarations
// elsewhere.

constexpr DropKind kBye = static_cast<DropKind>(93);

struct ByeKept : FormatKept {
  std::string motto;  // line 3: no other part of the door reads it
};

using SR = SessionRecord;
const dropfile::LineRule kByeLines[4] = {
    /* 1 */ dropfile::kText<&SR::UserName>,
    /* 2 */ {[](const std::string& line) { Session.MinutesLeft = ParseInt(line); },
             [] { return dropfile::Number(dropfile::Int16(TimeLeftNow())); }},
    /* 3 */ dropfile::kText<&ByeKept::motto>,
    /* 4 */ dropfile::kNumber16<&SR::NodeNumber>,
};

void ReadBye(const dropfile::ConfigLines&) {
  dropfile::BeginReading(kBye);
  dropfile::Lines f = dropfile::ReadBoardText(kBye, Session.DropFilePath);
  dropfile::ReadLines(f, kByeLines);
  Session.BaudText = "LOCAL";
  dropfile::KeepAsRead(kBye, dropfile::WriteLines(kByeLines));
}

void WriteBye() {
  dropfile::WriteBoardText(kBye, dropfile::WriteLines(kByeLines), {2});
}

const dropfile::DropFormat kByeRow = {kBye, "BYE.DRP", false, ReadBye, WriteBye, 0, 0, false};

class ByeFormatTest : public FormatsTest {
 protected:
  ByeFormatTest() { dropfile::AddFormat(kByeRow); }
  ~ByeFormatTest() override { dropfile::RemoveFormat(kBye); }
};

TEST_F(ByeFormatTest, ReadKeptAndWrittenBackAsTheBoardWroteIt) {
  const std::string board = "ANN CALLER\r\n30\r\n  carpe diem  \r\n 4\r\nmore\r\n";
  WriteFile("BYE.DRP", board);
  Config("BYE.DRP");
  host.SetTime(10, 0);
  DoorStart();
  EXPECT_EQ(Session.DropFileKind, kBye);
  EXPECT_EQ(Session.UserName, "ANN CALLER");
  EXPECT_EQ(Session.NodeNumber, 4);
  EXPECT_EQ(dropfile::Kept<ByeKept>().motto, "carpe diem");

  host.SetTime(10, 5);
  EXPECT_TRUE(WriteDropFile());
  EXPECT_EQ(ErrorLocation, LocWriteDropFile);
  // Only the minutes change; the board's blanks and the line after the
  // table stay.
  EXPECT_EQ(ReadFile("BYE.DRP"), "ANN CALLER\r\n25\r\n  carpe diem  \r\n 4\r\nmore\r\n");
}

// Without numbers of its own, its missing file is reported where the
// reader is chosen.
TEST_F(ByeFormatTest, ItsMissingFileIsTheReaderStepsError) {
  Config("BYE.DRP");
  RunTimeError e{0, {}};
  try {
    Ends([] { DoorStart(); });
  } catch (const RunTimeError& error) {
    e = error;
  }
  EXPECT_EQ(e.number, 53);
  EXPECT_EQ(ErrorLocation, LocStartSelectReader);
}

TEST_F(FormatsTest, EveryBuiltInRowIsFoundByItsNameAndKind) {
  struct Case {
    std::string path;
    DropKind kind;
    bool pcboard;
    bool written;
  } cases[] = {
      {"C:\\PCB\\PCBOARD.SYS", DropKind::PcboardSys, true, true},
      {"C:\\PCB\\USERS.SYS", DropKind::UsersSys, true, true},
      {"C:\\DORINFO\\DOOR.SYS", DropKind::DoorSys, false, true},
      {"C:\\RA\\CALLINFO.BBS", DropKind::CallInfo, false, true},
      {"C:\\RBBS\\DORINFO1.DEF", DropKind::DorInfo, false, true},
      {"C:\\SF\\SFDOORS.DAT", DropKind::SfDoors, false, true},
      {"C:\\WC\\USERINFO.DAT", DropKind::UserInfo, false, true},
      {"C:\\GT\\GTUSER.BBS", DropKind::GtUser, false, false},
      {"C:\\TRI\\TRIBBS.SYS", DropKind::TriBbs, false, true},
      {"/bbs/node1/DOOR32.SYS", DropKind::Door32, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const dropfile::DropFormat* row = dropfile::FormatNamed(c.path);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->kind, c.kind);
    EXPECT_EQ(dropfile::FormatOf(c.kind), row);
    EXPECT_EQ(row->pcboard, c.pcboard);
    EXPECT_EQ(row->write != nullptr, c.written);
  }
  EXPECT_EQ(dropfile::FormatNamed("C:\\BBS\\EXITINFO.BBS"), nullptr);
  EXPECT_EQ(dropfile::FormatOf(DropKind::None), nullptr);
  EXPECT_EQ(dropfile::FormatOf(static_cast<DropKind>(5)), nullptr);
}

}  // namespace
