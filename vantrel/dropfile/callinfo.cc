// CALLINFO.BBS (kind 4): 36 lines, one field each, read with blanks removed
// at both ends. The connect speed is a one-digit code; lines 31 to 36 are
// newer additions and count only when present.
#include <string>

#include "vantrel/dropfile/fields.h"
#include "vantrel/dropfile/formats.h"
#include "vantrel/dropfile/getsys.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/dropfile/timeleft.h"
#include "vantrel/dropfile/writeback.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/locations.h"

namespace vantrel::detail {

using namespace dropfile;

namespace {

// Line 2's speed codes, both ways.
struct SpeedCode {
  const char* code;
  const char* speed;
};
const SpeedCode kSpeedCodes[] = {{"0", "2400"}, {"1", "300"},   {"2", "1200"},
                                 {"3", "9600"}, {"4", "19200"}, {"5", "LOCAL"}};

std::string SpeedFromCode(const std::string& text) {
  for (const SpeedCode& s : kSpeedCodes)
    if (text == s.code) return s.speed;
  return text;
}

std::string CodeFromSpeed(const std::string& speed) {
  for (const SpeedCode& s : kSpeedCodes)
    if (speed == s.speed) return s.code;
  return speed;
}

void MakeLocal() {
  Session.BaudText = "LOCAL";
  Session.LocalMode = true;
}

// The 36 lines the writer gives for the record as it is.
Lines CallInfoLines() {
  const SessionRecord& s = Session;
  return {
      s.UserName,                     // 1
      CodeFromSpeed(s.BaudText),      // 2
      s.UserCity,                     // 3
      Number(s.SecurityLevel),        // 4
      Number(Int16(TimeLeftNow())),   // 5
      s.GraphicsMode,                 // 6
      s.UserPassword,                 // 7
      Number(s.UserRecord),           // 8
      Number(Int16(MinutesUsedNow())),  // 9
      s.CallInfo10,                   // 10
      s.LogonText,                    // 11
      s.ConferencesText,              // 12
      Number(s.FilesToday),           // 13
      Number(s.DailyDownloadLimitK),  // 14
      Number(s.DailyDownloadK),       // 15
      Number(s.CallInfo16),           // 16
      s.HomePhone,                    // 17
      s.LastCallDateText,             // 18
      s.ExpertMode,                   // 19
      s.Protocol,                     // 20
      s.LastScanDate,                 // 21
      Number(s.TimesOn),              // 22
      Number(s.ScreenLength),         // 23
      s.CallInfo24,                   // 24
      Number(s.Uploads),              // 25
      Number(s.Downloads),            // 26
      s.CallInfo27,                   // 27
      s.CallInfoLocalText,            // 28
      s.PortText,                     // 29
      s.BirthDate,                    // 30
      s.LockedSpeedText,              // 31
      s.CallInfo32,                   // 32
      s.ConnectTypeText,              // 33
      s.CallInfo34,                   // 34
      Number(s.NodeNumber),           // 35
      s.CallInfo36,                   // 36
  };
}

}  // namespace

void ReadCallInfo() {
  SessionRecord& s = Session;
  BeginReading(DropKind::CallInfo);
  Lines f = ReadBoardText(DropKind::CallInfo, s.DropFilePath);

  // Lines 1 to 30 in order: 28 and 29 can each make the call local after
  // line 2 was translated.
  s.UserName = Text(f, 1);
  s.BaudText = SpeedFromCode(Text(f, 2));
  if (s.BaudText == "LOCAL") s.LocalMode = true;
  s.UserCity = Text(f, 3);
  s.SecurityLevel = ParseLong(Text(f, 4));
  s.MinutesLeft = ParseInt(Text(f, 5));
  s.GraphicsMode = Text(f, 6);
  s.ColorMode = s.GraphicsMode == "COLOR";
  s.UserPassword = Text(f, 7);
  s.UserRecord = ParseInt(Text(f, 8));
  // Line 9, the minutes used, is only written.
  s.CallInfo10 = Text(f, 10);
  s.LogonText = Text(f, 11);
  SetCallTime(Trim(s.LogonText.substr(0, 5)));
  s.ConferencesText = Text(f, 12);
  s.FilesToday = ParseLong(Text(f, 13));
  s.DailyDownloadLimitK = ParseLong(Text(f, 14));
  s.DailyDownloadK = ParseLong(Text(f, 15));
  s.CallInfo16 = ParseLong(Text(f, 16));
  s.HomePhone = Text(f, 17);
  s.LastCallDateText = Text(f, 18);
  s.LastCallDate = s.LastCallDateText.substr(0, 8);
  for (char& c : s.LastCallDate)
    if (c == '/') c = '-';
  s.ExpertMode = Text(f, 19);
  s.Protocol = Text(f, 20);
  s.LastScanDate = Text(f, 21);
  s.TimesOn = ParseInt(Text(f, 22));
  s.ScreenLength = ParseInt(Text(f, 23));
  s.CallInfo24 = Text(f, 24);
  s.Uploads = ParseLong(Text(f, 25));
  s.Downloads = ParseLong(Text(f, 26));
  s.CallInfo27 = Text(f, 27);
  s.CallInfoLocalText = Text(f, 28);
  if (Upper(s.CallInfoLocalText) == "LOCAL") MakeLocal();
  s.PortText = Text(f, 29);
  s.ComPort = PortNumber(s.PortText);
  if (s.ComPort <= 0 || s.ComPort > 15) {
    s.ComPort = 0;
    MakeLocal();
  }
  s.BirthDate = Text(f, 30);

  s.NodeNumber = 1;
  if (!Text(f, 31).empty()) s.LockedSpeedText = Text(f, 31);
  if (!Text(f, 32).empty()) s.CallInfo32 = Text(f, 32);
  if (!Text(f, 33).empty()) {
    s.ConnectTypeText = Text(f, 33);
    if (Contains(s.ConnectTypeText, "MNP")) s.ErrorCorrecting = true;
  }
  if (!Text(f, 34).empty()) s.CallInfo34 = Text(f, 34);
  if (!Text(f, 35).empty()) {
    s.NodeNumber = ParseInt(Text(f, 35));
    if (s.NodeNumber <= 0) s.NodeNumber = 1;
  }
  if (!Text(f, 36).empty()) s.CallInfo36 = Text(f, 36);
  s.LocalDisplay = true;
  KeepAsRead(DropKind::CallInfo, CallInfoLines());
}

void WriteCallInfo() {
  BeginWriting(DropKind::CallInfo);
  WriteBoardText(DropKind::CallInfo, CallInfoLines(), {5, 9});
}

}  // namespace vantrel::detail
