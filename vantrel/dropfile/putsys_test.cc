/*
 * Checks that WriteDropFile chooses its writer by Session.DropFileKind and returns false for a
 * kind outside the table. One test covers kinds that write nothing, the other a DOOR.SYS read and
 * written back.
 */
#include <filesystem>
#include <string>

#include "vantrel/dropfile/getsys.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/dropfile/putsys.h"
#include "vantrel/platform/dos.h"
#include "tests/test_support.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

using WriteDropFileTest = DoorTest;

TEST_F(WriteDropFileTest, KindsWithNothingToWriteBack) {
  struct Case {
    int16_t kind;
    // True without a file written: the kind has a row in the table but no writer.
    bool known;
  } cases[] = {{9, true}, {11, true}, {0, false}, {5, false}, {12, false}, {-3, false}};
  for (const Case& c : cases) {
    Session.DropFileKind = static_cast<DropKind>(c.kind);
    Session.DropFilePath = "DROP.FILE";
    EXPECT_EQ(WriteDropFile(), c.known) << c.kind;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST_F(WriteDropFileTest, DoorSysKindRunsItsWriter) {
  WriteFile("DOOR.SYS", CrLfLines({"COM1:", "2400"}));
  Session.DropFilePath = "DOOR.SYS";
  ReadDoorSys();
  // Starting the door now leaves no minutes used, so the 7 is written as 7.
  Session.DoorStartMinutes = MinutesSinceMidnight();
  Session.MinutesLeft = 7;
  EXPECT_TRUE(WriteDropFile());
  EXPECT_NE(ReadFile("DOOR.SYS").find("\r\n7\r\n"), std::string::npos);
}

}  // namespace
