// USERINFO.DAT (kind 8): 19 lines read after the DOOR.SYS beside it, whose
// values they replace. Only USERINFO.DAT is written back; the DOOR.SYS is
// left as the board wrote it.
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

void ReadDoorSysAndUserInfo() {
  std::string saved = Session.DropFilePath;
  Session.DropFilePath = saved.substr(0, saved.size() - 12) + "DOOR.SYS";
  ReadDoorSys();
  Session.DropFilePath = saved;
  ReadUserInfo();
}

namespace {

// The 19 lines the writer gives for the record as it is.
Lines UserInfoLines() {
  const SessionRecord& s = Session;
  Lines f = {
      s.UserName,                          // 1
      s.BaudText,                          // 2
      s.CallInfo27,                        // 3
      s.AnsiNgText,                        // 4
      s.ErrorCorrecting ? "Y" : "N",  // 5
      s.LogonText,                         // 6
      s.CallInfo10,                        // 7
      Number(Int16(TimeLeftNow())),        // 8
      s.UserInfo9,                         // 9
      Number(s.UserInfo10),                // 10
      Number(s.UserInfo11),                // 11
      s.UserInfo12,                        // 12
      Number(s.UserInfo13),                // 13
      s.CallInfo36,                        // 14
      s.UserAlias,                         // 15
      s.UserInfo16,                        // 16
      Number(s.UserInfo17),                // 17
      Number(s.UserInfo18),                // 18
      Trim(s.LastScanDate),                // 19
  };
  return f;
}

}  // namespace

void ReadUserInfo() {
  SessionRecord& s = Session;
  BeginReading(DropKind::UserInfo);
  Lines f = ReadBoardText(DropKind::UserInfo, s.DropFilePath);
  // A line the file does not reach leaves what DOOR.SYS gave.
  if (Has(f, 1)) s.UserName = Text(f, 1);
  if (Has(f, 2)) s.BaudText = Text(f, 2);
  if (Has(f, 3)) s.CallInfo27 = Text(f, 3);
  if (Has(f, 4)) s.AnsiNgText = Text(f, 4);
  if (Has(f, 5)) s.ErrorCorrecting = Text(f, 5) == "Y";
  if (Has(f, 6)) {
    s.LogonText = Text(f, 6);
    SetCallTime(Trim(s.LogonText.substr(0, 5)));
  }
  if (Has(f, 7)) s.CallInfo10 = Text(f, 7);
  if (Has(f, 8)) s.MinutesLeft = ParseInt(Text(f, 8));
  if (Has(f, 9)) s.UserInfo9 = Text(f, 9);
  if (Has(f, 10)) s.UserInfo10 = ParseInt(Text(f, 10));
  if (Has(f, 11)) s.UserInfo11 = ParseInt(Text(f, 11));
  if (Has(f, 12)) s.UserInfo12 = Text(f, 12);
  if (Has(f, 13)) s.UserInfo13 = ParseInt(Text(f, 13));
  if (Has(f, 14)) s.CallInfo36 = Text(f, 14);
  if (Has(f, 15)) s.UserAlias = Text(f, 15);
  if (Has(f, 16)) s.UserInfo16 = Text(f, 16);
  if (Has(f, 17)) s.UserInfo17 = ParseLong(Text(f, 17));
  if (Has(f, 18)) s.UserInfo18 = ParseLong(Text(f, 18));
  if (Has(f, 19)) s.LastScanDate = Text(f, 19);
  KeepAsRead(DropKind::UserInfo, UserInfoLines());
}

void WriteUserInfo() {
  BeginWriting(DropKind::UserInfo);
  WriteBoardText(DropKind::UserInfo, UserInfoLines(), {8});
}

}  // namespace vantrel::detail
