// Which drop-file format the session read.
#pragma once

namespace vantrel::detail {

// The built-in formats; a door's own format (formats.h) takes a number of
// its own above these. None: no drop file, a local session.
enum class DropKind : int {
  None = 0,
  PcboardSys = 1,
  UsersSys = 2,
  DoorSys = 3,
  CallInfo = 4,
  DorInfo = 6,
  SfDoors = 7,
  UserInfo = 8,
  GtUser = 9,
  TriBbs = 10,
  Door32 = 11,
};

}  // namespace vantrel::detail
