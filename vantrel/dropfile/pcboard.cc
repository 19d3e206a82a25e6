// PCBOARD.SYS (kind 1) with PCBOARD.DAT and the board's user file. Both
// records are binary: little-endian numbers, text padded with blanks. Only
// the fields listed here are replaced on the way back; every other byte goes
// back as it was read.
#include "vantrel/dropfile/pcboard.h"

#include <string>

#include "vantrel/dropfile/fields.h"
#include "vantrel/dropfile/formats.h"
#include "vantrel/dropfile/getsys.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/dropfile/timeleft.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/host.h"
#include "vantrel/platform/locations.h"

namespace vantrel::detail {

using namespace dropfile;

namespace {

// A flag as PCBoard writes it: "-1" or " 0".
bool GetFlag(const std::string& r, size_t at) { return GetText(r, at, 2) == "-1"; }

// True is written "-1", false " 0"; a flag the door did not change keeps
// the board's two bytes.
void PutFlag(std::string& r, size_t at, bool flag) {
  if (GetFlag(r, at) != flag) PutText(r, at, 2, flag ? "-1" : " 0");
}

// The user file keeps dates as YYMMDD; the session shows mm-dd-yy.
std::string DateFromYymmdd(const std::string& field) {
  std::string d = Trim(field);
  return Mid(d, 2, 2) + "-" + Mid(d, 4, 2) + "-" + Mid(d, 0, 2);
}

std::string YymmddFromDate(const std::string& date) {
  return Right(date, 2) + Mid(date, 0, 2) + Mid(date, 3, 2);
}

bool IsUsersSys() { return KindRead() == DropKind::UsersSys; }

// USERS.SYS phones keep their NUL padding in the session; the user file
// pads with blanks, and a NUL must not reach it.
std::string UserFilePhone(std::string phone) {
  if (IsUsersSys())
    for (char& c : phone)
      if (c == '\0') c = ' ';
  return phone;
}

// The caller's record of the user file: the fields the door may change.
void PutUserFields(std::string& r) {
  const SessionRecord& s = Session;
  PutText(r, 25, 24, s.UserCity);
  PutText(r, 61, 13, UserFilePhone(s.DataPhone));
  PutText(r, 74, 13, UserFilePhone(s.HomePhone));
  // The door never changes the date; a blank or odd one stays as it is
  // rather than coming back as "----".
  if (s.LastCallDate != DateFromYymmdd(GetText(r, 87, 6)))
    PutText(r, 87, 6, YymmddFromDate(s.LastCallDate));
  PutText(r, 98, 1, s.ExpertMode);
  PutText(r, 99, 1, s.Protocol);
  PutText(r, 101, 6, s.LastScanDate);
  PutByte(r, 107, s.SecurityLevel);  // one byte: clamped into 0..255
  PutInt(r, 108, s.TimesOn);
  PutByte(r, 110, s.ScreenLength);
  PutInt(r, 111, s.Uploads);
  PutInt(r, 113, s.Downloads);
  PutText(r, 123, 30, s.UserComment);
  PutText(r, 185, 6, s.ExpirationDate);
}

// A name as the two records may pad it: NUL bytes count as blanks, case
// does not count, and the user file holds 25 characters of it.
std::string NameKey(const std::string& name) {
  std::string key = name.substr(0, 25);
  for (char& c : key)
    if (c == '\0') c = ' ';
  return Upper(Trim(key));
}

}  // namespace

namespace pcboard {

void CheckCallersRecord(const std::string& r) {
  const SessionRecord& s = Session;
  std::string owner = NameKey(GetText(r, 0, 25));
  std::string caller = NameKey(s.UserName);
  if (caller.empty() || owner != caller)
    Fail(63, s.UsersFilePath + ": record " + std::to_string(s.UserRecord) +
                 " is " + (owner.empty() ? "nobody's" : "\"" + owner + "\"'s") +
                 ", not the caller's (\"" + caller + "\"); the user file is left as it was");
}

void TakeSpeeds(const std::string& r) {
  Session.LockedSpeedText = Trim(GetText(r, 13, 5));
  Session.BaudText = Upper(Trim(GetText(r, 18, 5)));  // "Local" on a local call
  if (Session.BaudText.empty()) throw DoorEnd{};
}

void TakeSys(const std::string& r) {
  SessionRecord& s = Session;
  bool full = !IsUsersSys();  // USERS.SYS gives password and names itself
  s.LocalDisplay = GetFlag(r, 0);
  s.PrinterOn = GetFlag(r, 2);
  s.PageBell = GetFlag(r, 4);
  s.CallerAlarm = GetFlag(r, 6);
  s.SysopFlagText = Trim(GetText(r, 8, 1));
  s.ErrorCorrecting = GetFlag(r, 9);
  bool colour = GetText(r, 11, 1) == "Y";
  s.GraphicsMode = colour ? "Y" : "N";
  s.ColorMode = colour;
  s.NodeChatStatus = GetText(r, 12, 1);
  s.UserRecord = GetInt(r, 23);
  s.FirstName = Trim(GetText(r, 25, 15));
  if (full) s.UserPassword = Trim(GetText(r, 40, 12));
  s.CallTimeMinutes = GetInt(r, 52);
  s.CallTimeText = GetText(r, 56, 5);
  s.TimeAllowed = GetInt(r, 61);
  s.DownloadBytesAllowed = GetInt(r, 63) * 1024;
  s.ConferenceText = GetText(r, 65, 1);
  if (full) s.LanguageExt = GetText(r, 80, 4);
  if (full) s.UserName = Trim(GetText(r, 84, 25));
  s.MinutesLeft = GetInt(r, 109);
  s.NodeNumber = GetByte(r, 111);
  uint8_t port = GetByte(r, 125);
  s.ComPort = port >= '0' && port <= '9' ? port - '0' : 0;
  s.PcboardSysBytes = r;
}

void PutSys(std::string& r) {
  const SessionRecord& s = Session;
  PutFlag(r, 0, s.LocalDisplay);
  PutFlag(r, 2, s.PrinterOn);
  PutFlag(r, 4, s.PageBell);
  PutFlag(r, 6, s.CallerAlarm);
  PutText(r, 8, 1, s.SysopFlagText);
  // Colour is "Y" or not: a board's other byte stays while the door's
  // choice is the same.
  if ((GetText(r, 11, 1) == "Y") != (s.GraphicsMode == "Y")) PutText(r, 11, 1, s.GraphicsMode);
  PutText(r, 12, 1, s.NodeChatStatus);
  PutInt(r, 54, MinutesUsedNow());
  PutInt(r, 63, s.DownloadBytesAllowed / 1024);
  if (!IsUsersSys()) PutText(r, 80, 4, Trim(s.LanguageExt));
  PutInt(r, 109, TimeLeftNow());
}

void ReadUserRecord() {
  SessionRecord& s = Session;
  At(LocUserFile);
  std::string r = ReadRecord(s.UsersFilePath, s.UserRecord, kUserLength);
  s.LastCallDate = DateFromYymmdd(GetText(r, 87, 6));
  s.LastScanDate = GetText(r, 101, 6);
  s.ExpirationDate = GetText(r, 185, 6);
  if (!IsUsersSys()) {
    s.UserCity = Trim(GetText(r, 25, 24));
    s.DataPhone = Trim(GetText(r, 61, 13));
    s.HomePhone = Trim(GetText(r, 74, 13));
    s.ExpertMode = GetText(r, 98, 1);
    s.Protocol = GetText(r, 99, 1);
    s.SecurityLevel = GetByte(r, 107);
    s.TimesOn = GetInt(r, 108);
    s.ScreenLength = GetByte(r, 110);
    s.Uploads = GetInt(r, 111);
    s.Downloads = GetInt(r, 113);
    s.UserComment = GetText(r, 123, 30);
    s.ElapsedTimeOn = GetInt(r, 183);
  }
  s.UserFileBytes = r;
}

}  // namespace pcboard

void ReadPcboardSys() {
  SessionRecord& s = Session;
  BeginReading(DropKind::PcboardSys);
  std::string r = ReadRecord(s.DropFilePath, 1, pcboard::kSysLength);
  pcboard::TakeSpeeds(r);
  pcboard::TakeSys(r);
  ReadPcboardDat();
  pcboard::ReadUserRecord();
  pcboard::CheckCallersRecord(s.UserFileBytes);
}

void ReadPcboardDat() {
  SessionRecord& s = Session;
  At(LocPcboardDat);
  std::string path = TheHost().Env("PCBDAT");
  if (path.empty()) {
    // Beside the drop file: USERS.SYS gives way to PCBOARD.DAT, the SYS of
    // PCBOARD.SYS to DAT.
    bool users = IsUsersSys();
    std::string drop = users ? s.DropFilePath : Trim(s.DropFilePath);
    size_t cut = users ? 9 : 3;
    path = drop.substr(0, drop.size() > cut ? drop.size() - cut : 0) +
           (users ? "PCBOARD.DAT" : "DAT");
  }
  Lines f = ReadTextLines(path);
  if (f.size() < 119) Fail(62, path + ": fewer than 119 lines");
  s.UsersFilePath = Text(f, 29);
  if (ParseNumber(Text(f, 78)) == -1 && s.SysopFlagText.empty())
    s.SysopFlagText = "X";
}

void UpdateUserFile() {
  SessionRecord& s = Session;
  At(LocUserFile);
  UpdateRecord(s.UsersFilePath, s.UserRecord, pcboard::kUserLength,
               [](std::string& r) {
                 pcboard::CheckCallersRecord(r);
                 PutUserFields(r);
                 Session.UserFileBytes = r;
               });
}

void WritePcboardSys() {
  SessionRecord& s = Session;
  BeginWriting(DropKind::PcboardSys);
  UpdateUserFile();
  BeginWriting(DropKind::PcboardSys);
  std::string r = s.PcboardSysBytes;
  pcboard::PutSys(r);
  ReplaceRecord(s.DropFilePath, 1, r);
}

}  // namespace vantrel::detail
