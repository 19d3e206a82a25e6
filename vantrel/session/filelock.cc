// Locks that several nodes share, taken without ever waiting in the kernel:
// a holder that never lets go (a stopped door, another user of the board
// with a read lock on the file) must not keep a visit past its carrier, its
// hang-up signal or its time limit.
#include <algorithm>
#include <cstdint>

#include "vantrel/session/vantrel.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/host.h"

namespace vantrel::detail {

namespace {
constexpr int64_t kTryEveryMs = 100;
}  // namespace

bool TakeFileLock(OpenLock& lock, int seconds) {
  const int64_t bound = std::max(seconds, 0) * 1000LL;
  if (!HostInstalled()) return lock.TryFor(bound);  // a command, no visit
  Host& host = TheHost();
  const int64_t end = host.MonotonicMs() + bound;
  while (!lock.TryLock()) {
    CheckLimitsWhileBusy();
    const int64_t left = end - host.MonotonicMs();
    if (left <= 0) return false;
    console::Flush();  // the sysop's screen is current while this waits
    host.SleepMs(std::min(left, kTryEveryMs));
  }
  return true;
}

}  // namespace vantrel::detail
