// The caller's minutes, worked out from the clock and the session record
// each time they are asked for: reading them stores nothing, so the limit,
// the status rows and the writers all see the same minutes at the same
// moment, however often the status rows were drawn.
#pragma once

namespace vantrel::detail {

struct SessionMinutes {
  int now;     // minutes since midnight, +1440 once midnight passed in the door
  int inDoor;  // now - DoorStartMinutes
  int used;    // minutes since the caller's logon
  int left;    // minutes left, never below 0
};

SessionMinutes MinutesNow();
int TimeLeftNow();     // MinutesNow().left
int MinutesUsedNow();  // MinutesNow().used

}  // namespace vantrel::detail
