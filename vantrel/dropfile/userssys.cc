// USERS.SYS (kind 2): PCBoard's record of the caller's fixed user data, read
// together with the PCBOARD.SYS beside it and the caller's record in the
// board's user file; all three are written back. The record is 258 bytes,
// or 285 with the alias from version 1500 on. Text fields may be padded with
// NUL bytes as well as blanks.
#include <algorithm>
#include <string>

#include "vantrel/dropfile/fields.h"
#include "vantrel/dropfile/formats.h"
#include "vantrel/dropfile/getsys.h"
#include "vantrel/dropfile/pcboard.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/dropfile/userssys.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/locations.h"

namespace vantrel::detail {

using namespace dropfile;

namespace {

constexpr int kShortLength = 258;
constexpr int kLongLength = 285;  // version 1500 and up: the alias follows

std::string PcboardSysBeside() {
  const std::string& p = Session.DropFilePath;
  return p.substr(0, p.size() > 9 ? p.size() - 9 : 0) + "PCBOARD.SYS";
}

// A text field: NUL bytes count as blanks.
std::string GetName(const std::string& r, size_t at, size_t width) {
  std::string text = GetText(r, at, width);
  std::replace(text.begin(), text.end(), '\0', ' ');
  return Trim(text);
}

// The alias as PCBoard pads it: each NUL within the current text becomes a
// blank and the text is at once trimmed again, position by position.
std::string GetAlias(const std::string& r) {
  if (GetText(r, 258, 1) == "0") return {};
  std::string alias = GetText(r, 259, 26);
  for (size_t i = 0; i < 26; ++i) {
    if (i < alias.size() && alias[i] == '\0') {
      alias[i] = ' ';
      alias = Trim(alias);
    }
  }
  return alias;
}

// Whole days since 1900 (365.25 a year) plus the days of the year, of a
// YYMMDD date; the field holds its low 16 bits.
int32_t DayNumber(const std::string& yymmdd) {
  static const int32_t kDaysBefore[12] = {0,   31,  59,  90,  120, 151,
                                          181, 212, 243, 273, 304, 334};
  int32_t year = 1900 + ParseInt(Mid(yymmdd, 0, 2));
  int32_t month = ParseInt(Mid(yymmdd, 2, 2));
  int32_t day = ParseInt(Mid(yymmdd, 4, 2));
  int32_t n = (year * 36525 - 69397500) / 100 + day;
  if (month >= 1 && month <= 12) n += kDaysBefore[month - 1];
  return n;
}

// What USERS.SYS claims about the caller must be something a board could
// have written before any of it goes into the user file: counts not below
// zero, a security level the user file's byte can hold, no more minutes
// used today than a day has, and no control bytes in the text fields (NUL
// is padding). Error 63 says which field, and nothing is written.
void CheckUsersSys(const SessionRecord& s) {
  struct Range {
    const char* what;
    int32_t value, low, high;
  };
  const Range ranges[] = {
      {"security level", s.SecurityLevel, 0, 255},
      {"number of calls", s.TimesOn, 0, INT16_MAX},
      {"uploads", s.Uploads, 0, INT16_MAX},
      {"downloads", s.Downloads, 0, INT16_MAX},
      {"minutes used today", s.ElapsedTimeOn, 0, 1440},
  };
  const std::string& path = s.DropFilePath;
  for (const Range& r : ranges)
    if (r.value < r.low || r.value > r.high)
      Fail(63, path + ": " + r.what + " " + std::to_string(r.value) +
                   " is outside " + std::to_string(r.low) + " to " +
                   std::to_string(r.high) + "; damaged, nothing is written");
  struct Text {
    const char* what;
    const std::string& text;
  };
  const Text texts[] = {{"name", s.UserName},     {"city", s.UserCity},
                        {"data phone", s.DataPhone}, {"home phone", s.HomePhone},
                        {"protocol", s.Protocol}, {"comment", s.UserComment}};
  for (const Text& t : texts)
    for (unsigned char c : t.text)
      if (c != 0 && (c < 32 || c == 127))
        Fail(63, path + ": control byte " + std::to_string(c) + " in the " +
                     t.what + "; damaged, nothing is written");
}

[[noreturn]] void ShortPcboardSys() {
  console::Write("\a\r\nError reading PCBOARD.SYS");
  PauseOrKey(4000);
  throw DoorEnd{};
}

void TakeUsersSys(const std::string& r) {
  SessionRecord& s = Session;
  UsersSysKept& kept = Kept<UsersSysKept>() = {};
  kept.version = GetInt(r, 0);
  s.UserName = GetName(r, 40, 26);
  s.UserCity = GetName(r, 66, 25);
  s.UserPassword = GetName(r, 91, 13);
  s.DataPhone = Trim(GetText(r, 104, 14));  // NUL bytes stay
  s.HomePhone = Trim(GetText(r, 118, 14));
  s.ExpertMode = std::string(1, GetByte(r, 140) == 1 ? 'Y' : 'N');
  s.Protocol = GetName(r, 141, 1);
  s.SecurityLevel = GetInt(r, 145);
  s.TimesOn = GetInt(r, 147);
  s.ScreenLength = GetByte(r, 149);
  s.Uploads = GetInt(r, 150);
  s.Downloads = GetInt(r, 152);
  kept.dailyBytes = GetText(r, 154, 4);
  s.UserComment = GetName(r, 158, 31);
  s.ElapsedTimeOn = GetInt(r, 220);
  kept.word226 = GetInt(r, 226);
  kept.long228 = GetLong(r, 228);
  kept.long232 = GetLong(r, 232);
  kept.byte236 = GetByte(r, 236);
  kept.long250 = GetLong(r, 250);  // the board's 32 bits, kept whole
  s.MessagesLeft = GetLong(r, 254);
  if (r.size() == kLongLength) s.UserAlias = GetAlias(r);
  kept.bytes = r;
}

// expirationChanged: the user file's expiration date is no longer the one
// read, so USERS.SYS's day number follows it; otherwise the board's stays.
void PutUsersSys(std::string& r, bool expirationChanged) {
  const SessionRecord& s = Session;
  const UsersSysKept kept = KeptCopy<UsersSysKept>();
  PutByte(r, 39, 1);
  PutText(r, 134, 6, HourMinuteText());  // "hh:mm" and a blank
  PutText(r, 141, 1, s.Protocol);
  PutInt(r, 145, s.SecurityLevel);
  PutByte(r, 149, s.ScreenLength);
  PutInt(r, 150, s.Uploads);
  PutInt(r, 152, s.Downloads);
  PutText(r, 154, 4, kept.dailyBytes);
  PutInt(r, 220,
         std::clamp<int32_t>(s.TimeAdjust + s.ElapsedTimeOn, INT16_MIN,
                             INT16_MAX));
  if (expirationChanged) PutInt(r, 222, DayNumber(s.ExpirationDate));
  PutInt(r, 226, kept.word226);
  PutLong(r, 228, kept.long228);
  PutLong(r, 232, kept.long232);
  PutByte(r, 236, kept.byte236);
  PutLong(r, 250, kept.long250);
  PutLong(r, 254, s.MessagesLeft);
  // The door never changes the alias: the board's bytes (NUL padding and
  // all) stay unless it was changed.
  if (r.size() == kLongLength && s.UserAlias != GetAlias(r))
    PutText(r, 259, 26, s.UserAlias);
}

}  // namespace

void ReadUsersSys() {
  SessionRecord& s = Session;
  BeginReading(DropKind::UsersSys);
  std::string sysPath = PcboardSysBeside();
  CheckDropFile(sysPath, LocPcboardSys);

  At(LocPcboardSys);
  if (FileLength(sysPath) < pcboard::kSysLength) ShortPcboardSys();
  std::string sys = ReadRecord(sysPath, 1, pcboard::kSysLength);
  pcboard::TakeSpeeds(sys);
  pcboard::TakeSys(sys);
  ReadPcboardDat();
  pcboard::ReadUserRecord();

  At(LocUsersSys);
  std::string r = ReadRecord(s.DropFilePath, 1, kShortLength);
  if (GetInt(r, 0) >= 1500) r = ReadRecord(s.DropFilePath, 1, kLongLength);
  TakeUsersSys(r);
  CheckUsersSys(s);
  At(LocUserFile);
  pcboard::CheckCallersRecord(s.UserFileBytes);
}

void WriteUsersSys() {
  SessionRecord& s = Session;
  BeginWriting(DropKind::UsersSys);
  bool expirationChanged = s.ExpirationDate != GetText(s.UserFileBytes, 185, 6);
  UpdateUserFile();
  BeginWriting(DropKind::UsersSys);
  std::string sys = s.PcboardSysBytes;
  pcboard::PutSys(sys);
  ReplaceRecord(PcboardSysBeside(), 1, sys);
  std::string r = KeptCopy<UsersSysKept>().bytes;
  PutUsersSys(r, expirationChanged);
  ReplaceRecord(s.DropFilePath, 1, r);
}

}  // namespace vantrel::detail
