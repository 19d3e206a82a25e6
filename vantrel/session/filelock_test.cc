// Locks several nodes share: made the door's own, never waited for in the
// kernel, and a visit that ends while one is awaited ends as in any wait.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "vantrel/dropfile/session.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "tests/lock_holder.h"
#include "tests/test_support.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

class FileLockTest : public DoorTest {
 protected:
  std::string Path(const char* name) { return (dir / name).string(); }
  mode_t Mode(const char* name) {
    struct stat st {};
    return ::lstat(Path(name).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  ino_t Inode(const char* name) {
    struct stat st {};
    return ::stat(Path(name).c_str(), &st) == 0 ? st.st_ino : 0;
  }
  bool ScreenShows(const std::string& text) {
    for (int row = 1; row <= 25; ++row)
      if (Row(row).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(FileLockTest, AHolderThatNeverLetsGoIsTriedForTheBoundOnly) {
  for (short type : {short{F_RDLCK}, short{F_WRLCK}}) {
    SCOPED_TRACE(type == F_RDLCK ? "read lock" : "write lock");
    LockHolder holder(Path("DOOR.LCK"), type);
    ASSERT_TRUE(holder.Holds());
    const int64_t start = host.MonotonicMs();
    OpenLock lock("DOOR.LCK");
    EXPECT_FALSE(TakeFileLock(lock, 5));
    EXPECT_FALSE(lock.Held());
    EXPECT_GE(host.MonotonicMs() - start, 5000);
    EXPECT_LE(host.MonotonicMs() - start, 5100);
  }
}

TEST_F(FileLockTest, TheLockIsTakenOnceItsHolderLetsGo) {
  LockHolder holder(Path("DOOR.LCK"), F_WRLCK);
  ASSERT_TRUE(holder.Holds());
  host.After(3, [&] { holder.Release(); });
  OpenLock lock("DOOR.LCK");
  EXPECT_TRUE(TakeFileLock(lock, 20));
  EXPECT_GE(host.MonotonicMs(), 3000);
  EXPECT_LE(host.MonotonicMs(), 3200);
}

// The lock belongs to the object holding it, not to the process: a second
// one in this process waits as another node would, and letting go of it
// keeps the first one's lock.
TEST_F(FileLockTest, OneHolderAtATimeInThisProcessToo) {
  auto first = std::make_unique<OpenLock>("DOOR.LCK");
  ASSERT_TRUE(first->TryLock());
  {
    OpenLock second("DOOR.LCK");
    EXPECT_FALSE(second.TryLock());
  }
  LockHolder other(Path("DOOR.LCK"), F_WRLCK);
  EXPECT_FALSE(other.Holds()) << "closing the second one let go of the first";
  other.Release();  // its copy of the first one's descriptor goes with it
  first.reset();
  OpenLock third("DOOR.LCK");
  EXPECT_TRUE(third.TryLock());
}

TEST_F(FileLockTest, TheLockFileIsTheDoorsOwn) {
  const mode_t mask = ::umask(0);
  { OpenLock made("NEW.LCK"); }
  ::umask(mask);
  EXPECT_EQ(Mode("NEW.LCK"), 0600u);
  // One an older door left readable by everybody is made the door's own.
  WriteFile("OLD.LCK", "");
  ::chmod(Path("OLD.LCK").c_str(), 0644);
  { OpenLock old("OLD.LCK"); }
  EXPECT_EQ(Mode("OLD.LCK"), 0600u);
  // A link planted at its name is not followed.
  std::filesystem::create_symlink(dir / "elsewhere", dir / "LINK.LCK");
  EXPECT_THROW(OpenLock("LINK.LCK"), RunTimeError);
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
}

const std::vector<std::string> kDoorSys = {
    "COM1:", "38400", "8", "1", "38400", "Y", "N", "N", "N", "JOHN SMITH",
    "TOWN", "", "", "PW", "100", "5", "01/02/94", "120", "2", "GR"};

// A visit that ends while the lock is awaited ends as it does at a prompt,
// and the board gets its drop file back.
TEST_F(FileLockTest, TheVisitEndsAsUsualWhileALockIsAwaited) {
  struct Case {
    const char* what;
    std::function<void(FakeHost&)> event;  // 2 s into the wait
    const char* screen;
  } cases[] = {
      {"carrier lost", [](FakeHost& h) { h.carrier = false; }, "Carrier lost ..."},
      {"hang-up signal", [](FakeHost& h) { h.hangup = true; }, "Carrier lost ..."},
      // Two minutes left at 10:00:50: the time is up at 10:01:00.
      {"time limit", [](FakeHost&) {}, "Sorry, but your time has expired!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TheDoor().Reset();
    host.carrier = true;
    host.hangup = false;
    host.SetTime(10, 0, 50);
    WriteFile("DOOR.CFG", CrLfLines({"DOOR.SYS", "The Board", "Ann", "Sysop"}));
    WriteFile("DOOR.SYS", CrLfLines(kDoorSys));
    host.commandTail = "DOOR.CFG";
    DoorStart();
    const ino_t before = Inode("DOOR.SYS");
    LockHolder holder(Path("DOOR.LCK"), F_RDLCK);
    ASSERT_TRUE(holder.Holds());
    const int64_t start = host.MonotonicMs();
    host.After(2, [&] { c.event(host); });
    OpenLock lock("DOOR.LCK");
    EXPECT_TRUE(Ends([&] { TakeFileLock(lock, 60); }));
    EXPECT_LT(host.MonotonicMs() - start, 15000);
    EXPECT_TRUE(ScreenShows(c.screen));
    EXPECT_NE(Inode("DOOR.SYS"), before) << "the drop file was not written back";
  }
}

}  // namespace
