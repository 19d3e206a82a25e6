// The game's error locations: one number per step, so a line in VANTREL.ERR
// points at one place. The numbers are the ones sysops already know from
// the error log.
#pragma once

#include "vantrel/door.h"

enum GameLocation : int {
  LocGameStart = vantrel::kFirstDoorLocation,  // 300
  LocGameSignOn = 301,
  LocGameChecks = 302,
  LocGameSettings = 303,
  LocMenu = 310,
  LocQuiz = 320,
  LocQuizRead = 321,
  LocHelp = 330,
  LocGameEnd = 340,
  LocLoadScores = 350,
  LocRecordScore = 351,
  LocWriteBulletins = 352,
  LocAskTopTen = 353,
};
