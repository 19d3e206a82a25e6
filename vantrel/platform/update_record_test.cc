// The locked read-modify-write of one record of a file several nodes share.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "tests/test_support.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

// Both tests judge UpdateRecord from outside: by the number it throws, the bytes left in the file,
// and what a second process can lock.
class UpdateRecordTest : public DoorTest {
 protected:
  // 0 stands for no error; an exception of another type passes through and fails the test.
  int ErrorOf(const std::function<void()>& body) {
    try {
      body();
    } catch (const RunTimeError& e) {
      return e.number;
    }
    return 0;
  }
  // Whether another process could take a write lock on bytes [at, at+length)
  // of name right now (it asks without waiting).
  static bool OtherProcessCanLock(const std::string& name, off_t at,
                                  off_t length) {
    // fcntl locks belong to a process and fork does not hand them on. Asked from the parent, the
    // probe would succeed over the parent's own lock, and closing its descriptor would drop that
    // lock.
    pid_t child = ::fork();
    if (child == 0) {
      int fd = ::open(name.c_str(), O_RDWR);
      struct flock lk = {};
      lk.l_type = F_WRLCK;
      lk.l_whence = SEEK_SET;
      lk.l_start = at;
      lk.l_len = length;
      ::_exit(fd >= 0 && ::fcntl(fd, F_SETLK, &lk) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // False also covers a child that could not open the file, so a test needs a true answer
    // somewhere to show the probe works.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
};

TEST_F(UpdateRecordTest, ChangesOneRecordInPlaceUnderALock) {
  WriteFile("USERS", std::string(400, 'a') + std::string(400, 'b') +
                         std::string(400, 'c'));
  bool ownLocked = true, otherFree = false;
  // Records count from 1: record 2 of 400 bytes starts at (2 - 1) * 400 = 400 and ends before 800.
  UpdateRecord("USERS", 2, 400, [&](std::string& record) {
    EXPECT_EQ(record, std::string(400, 'b'));
    ownLocked = !OtherProcessCanLock("USERS", 400, 400);
    otherFree = OtherProcessCanLock("USERS", 800, 400);
    record[0] = 'B';
  });
  EXPECT_TRUE(ownLocked);
  EXPECT_TRUE(otherFree);
  EXPECT_TRUE(OtherProcessCanLock("USERS", 400, 400));  // released afterwards
  EXPECT_EQ(ReadFile("USERS"), std::string(400, 'a') + "B" +
                                   std::string(399, 'b') +
                                   std::string(400, 'c'));
}

TEST_F(UpdateRecordTest, FailuresLeaveTheFileAsItWas) {
  WriteFile("USERS", std::string(400, 'a'));
  // The file holds exactly one record, so record 2 would start at its end.
  EXPECT_EQ(ErrorOf([] { UpdateRecord("USERS", 2, 400, [](std::string&) {}); }),
            62);
  EXPECT_EQ(ErrorOf([] { UpdateRecord("USERS", 0, 400, [](std::string&) {}); }),
            63);
  // The callback changes the record before it throws, so the unchanged file below shows that
  // nothing is written on that path.
  EXPECT_EQ(ErrorOf([] {
              UpdateRecord("USERS", 1, 400, [](std::string& r) {
                r[0] = 'X';
                Fail(5);
              });
            }),
            5);
  EXPECT_EQ(ReadFile("USERS"), std::string(400, 'a'));
  EXPECT_TRUE(OtherProcessCanLock("USERS", 0, 400));
  // A missing file is not created.
  EXPECT_EQ(ErrorOf([] { UpdateRecord("NONE", 1, 400, [](std::string&) {}); }),
            53);
  EXPECT_FALSE(std::filesystem::exists(dir / "NONE"));
}

}  // namespace
