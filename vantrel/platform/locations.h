// Location numbers: one fixed number per operation and start-up step, so a
// line in VANTREL.ERR points at one place. The drop-file readers use the
// numbers boards and sysops already know from the error log (20 to 120).
// Doors number their own from 300 (kFirstDoorLocation in door.h).
#pragma once

#include <cstdint>

namespace vantrel::detail {

enum Location : int {
  // Start-up steps.
  LocStartDosVersion = 1,
  LocStartFields = 2,
  LocStartCommandLine = 3,
  LocStartLocalValues = 4,
  LocStartConfigFile = 5,
  LocStartSelectReader = 6,
  LocStartComplete = 7,
  LocStartStatusLine = 8,
  LocStartOpenLink = 9,
  LocStartDoor32 = 10,
  LocStartClock = 11,
  LocStartCursor = 12,
  LocStartFossil = 13,
  LocStartConfigPath = 14,
  LocStartNoConfig = 15,
  LocStartLocalMode = 16,
  LocStartCursorBack = 17,
  LocStartDoorDirectory = 18,

  // Drop-file readers (checked by CheckDropFile with these numbers).
  LocCallInfo = 20,
  LocDoorSys = 30,
  LocDorInfo = 40,
  LocGtUser = 45,
  LocPcboardSys = 50,
  LocPcboardDat = 51,
  LocUserFile = 52,
  LocUsersSys = 55,
  LocTriBbs = 73,
  LocUserInfo = 75,
  LocDoor32 = 78,
  LocSfDoors = 120,

  // Drop-file writers.
  LocWriteDropFile = 130,
  LocWritePcboard = 131,
  LocWriteUsersSys = 132,
  LocWriteDoorSys = 133,
  LocWriteCallInfo = 134,
  LocWriteUserInfo = 135,
  LocWriteDorInfo = 136,
  LocWriteSfDoors = 137,
  LocWriteTriBbs = 138,

  // Framework operations.
  LocDisplayText = 200,
  LocNewLines = 201,
  LocClearScreen = 202,
  LocClearToEol = 203,
  LocBigText = 204,
  LocSaveScreen = 205,
  LocRestoreScreen = 206,
  LocStatusLine = 207,
  LocKeyHelp = 208,
  LocSysopKey = 209,
  LocGetInput = 210,
  LocPressEnter = 211,
  LocShowAnsiFile = 212,
  LocDrawBox = 213,
  LocDrawLine = 214,
  LocChat = 215,
  LocShell = 216,
  LocOpenLink = 217,
  LocCloseLink = 218,
  LocCheckTime = 219,
  LocCarrierLost = 220,
  LocExitDoor = 221,
  LocDetectTerminal = 222,
  LocNameCase = 223,
  LocPublishNode = 224,
};

}  // namespace vantrel::detail
