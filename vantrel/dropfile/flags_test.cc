// A flag of the session record means the same whichever format it came
// from: an error-correcting connection read from any board's file is
// written as one by every writer, and a plain one as plain, so a record read
// from one format and written to another keeps it.
#include <functional>
#include <string>

#include "vantrel/dropfile/droptest.h"
#include "vantrel/dropfile/getsys.h"

using namespace vantrel::detail;

namespace {

class FlagsTest : public DropFileTest {
 protected:
  // PCBOARD.SYS with its node's PCBOARD.DAT and user file beside it.
  void PcboardBoard(const std::string& sys) {
    WriteFile("PCBOARD.DAT", WithLines(Fixture("pcboard/PCBOARD.DAT"),
                                       {{29, (dir / "USERS").string()}}));
    WriteFile("USERS", Fixture("pcboard/USERS"));
    Install("PCBOARD.SYS", sys);
  }
};

TEST_F(FlagsTest, ErrorCorrectingSurvivesEveryReaderAndWriter) {
  struct Reader {
    std::string name;
    std::function<void(bool)> read;  // an error-correcting link?
  };
  auto text = [this](std::string file, std::string fixture, int line,
                 std::string yes, std::string no, void (*read)()) {
    return [=, this](bool on) {
      Install(file, WithLines(Fixture(fixture), {{line, on ? yes : no}}));
      read();
    };
  };
  const Reader readers[] = {
      {"DOOR.SYS", text("DOOR.SYS", "userinfo/DOOR.SYS", 38, "Y", "N", ReadDoorSys)},
      {"CALLINFO.BBS", text("CALLINFO.BBS", "callinfo/CALLINFO.BBS", 33,
                            "V.42BIS/MNP5", "V.32BIS", ReadCallInfo)},
      {"SFDOORS.DAT", text("SFDOORS.DAT", "sfdoors/SFDOORS.DAT", 21, "TRUE", "FALSE",
                           ReadSfDoors)},
      {"USERINFO.DAT", text("USERINFO.DAT", "userinfo/USERINFO.DAT", 5, "Y", "N",
                            ReadUserInfo)},
      {"TRIBBS.SYS", text("TRIBBS.SYS", "tribbs/TRIBBS.SYS", 16, "Y", "N", ReadTriBbs)},
      {"PCBOARD.SYS",
       [this](bool on) {
         PcboardBoard(Fixture("pcboard/PCBOARD.SYS").replace(9, 2, on ? "-1" : " 0"));
         ReadPcboardSys();
       }},
  };
  struct Writer {
    std::string file;
    void (*write)();
    int line;  // the flag's line, 1 first
    std::string yes, no;
  };
  const Writer writers[] = {
      {"DOOR.SYS", WriteDoorSys, 38, "Y", "N"},
      {"SFDOORS.DAT", WriteSfDoors, 21, "TRUE", "FALSE"},
      {"USERINFO.DAT", WriteUserInfo, 5, "Y", "N"},
      {"TRIBBS.SYS", WriteTriBbs, 16, "Y", "N"},
  };
  for (const Reader& r : readers)
    for (bool on : {true, false})
      for (const Writer& w : writers) {
        SCOPED_TRACE(r.name + " to " + w.file + (on ? " (on)" : " (off)"));
        ResetSession();
        r.read(on);
        EXPECT_EQ(Session.ErrorCorrecting, on);
        // Another format's file: DOOR.SYS gives its line 38 only with the
        // paths before it.
        Session.DropFilePath = (dir / ("OUT-" + w.file)).string();
        if (Session.MainPath.empty()) Session.MainPath = "C:\\BBS\\";
        if (Session.GenPath.empty()) Session.GenPath = "C:\\BBS\\GEN\\";
        w.write();
        std::vector<std::string> lines = Split(ReadFile("OUT-" + w.file));
        ASSERT_GE(lines.size(), static_cast<size_t>(w.line));
        EXPECT_EQ(lines[w.line - 1], on ? w.yes : w.no);
      }
}

// The sysop's toggles go back to PCBOARD.SYS as PCBoard writes true, "-1",
// whatever nonzero value the record holds.
TEST_F(FlagsTest, AnyNonzeroFlagIsWrittenAsTrue) {
  PcboardBoard(Fixture("pcboard/PCBOARD.SYS").replace(0, 8, " 0 0 0 0"));
  ReadPcboardSys();
  Session.LocalDisplay = 1;
  Session.PrinterOn = true;
  Session.PageBell = 1;
  WritePcboardSys();
  EXPECT_EQ(ReadFile("PCBOARD.SYS").substr(0, 8), "-1-1-1 0");
}

}  // namespace
