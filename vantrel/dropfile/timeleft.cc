/*
 * One clock reading gives all of the session's minutes, and the two short functions each pick one
 * field.
 */
#include "vantrel/dropfile/timeleft.h"

#include "vantrel/dropfile/session.h"
#include "vantrel/platform/dos.h"

namespace vantrel::detail {

namespace {

constexpr int kDayMinutes = 1440;

}  // namespace

SessionMinutes MinutesNow() {
  const SessionRecord& s = Session;
  int now = MinutesSinceMidnight();
  if (now < s.DoorStartMinutes) now += kDayMinutes;
  int used = now - s.CallTimeMinutes;
  // Logon before midnight, door start after it: logon 1430 and now 10 give -1420, then 20.
  if (used < 0) used += kDayMinutes;
  int left = s.MinutesLeft - s.TimeAdjust - (now - s.DoorStartMinutes);
  return {now, now - s.DoorStartMinutes, used, left < 1 ? 0 : left};
}

int TimeLeftNow() { return MinutesNow().left; }

int MinutesUsedNow() { return MinutesNow().used; }

}  // namespace vantrel::detail
