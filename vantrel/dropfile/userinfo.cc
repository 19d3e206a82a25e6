// USERINFO.DAT (kind 8): 19 lines read after the DOOR.SYS beside it, whose
// values they replace. Only USERINFO.DAT is written back; the DOOR.SYS is
// left as the board wrote it.
#include <string>

#include "vantrel/dropfile/fields.h"
#include "vantrel/dropfile/formats.h"
#include "vantrel/dropfile/getsys.h"
#include "vantrel/dropfile/lines.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/dropfile/timeleft.h"
#include "vantrel/dropfile/writeback.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/locations.h"

namespace vantrel::detail {

using namespace dropfile;

// Both readers take their path from Session.DropFilePath, so it is pointed at DOOR.SYS for the
// first and put back for the second. DOOR.SYS must be read first, because ReadUserInfo overwrites
// only the fields whose lines it finds.
void ReadDoorSysAndUserInfo() {
  std::string saved = Session.DropFilePath;
  // 12 is the length of "USERINFO.DAT", so the path must end in that name: C:\WC\USERINFO.DAT
  // becomes C:\WC\DOOR.SYS.
  Session.DropFilePath = saved.substr(0, saved.size() - 12) + "DOOR.SYS";
  ReadDoorSys();
  Session.DropFilePath = saved;
  ReadUserInfo();
}

namespace {

// The lines no other part of the door reads, kept for the write-back.
struct UserInfoKept : FormatKept {
  std::string line3, line7, line9, line12, line14, line16;
  int line10 = 0, line11 = 0, line13 = 0, line17 = 0, line18 = 0;
};

using SR = SessionRecord;
using K = UserInfoKept;

// Each line the file reaches replaces what DOOR.SYS gave.
const LineRule kUserInfoLines[19] = {
    /*  1 */ kText<&SR::UserName>,
    /*  2 */ kText<&SR::BaudText>,
    /*  3 */ kText<&K::line3>,
    /*  4 */ kText<&SR::AnsiNgText>,
    /*  5 */ kYesNo<&SR::ErrorCorrecting>,
    /*  6 */ {[](const std::string& line) {
                Session.LogonText = line;
                SetCallTime(Trim(line.substr(0, 5)));
              },
              [] { return Session.LogonText; }},
    /*  7 */ kText<&K::line7>,
    /*  8 */ {[](const std::string& line) { Session.MinutesLeft = ParseInt(line); },
              [] { return Number(Int16(TimeLeftNow())); }},
    /*  9 */ kText<&K::line9>,
    /* 10 */ kNumber16<&K::line10>,
    /* 11 */ kNumber16<&K::line11>,
    /* 12 */ kText<&K::line12>,
    /* 13 */ kNumber16<&K::line13>,
    /* 14 */ kText<&K::line14>,
    /* 15 */ kText<&SR::UserAlias>,
    /* 16 */ kText<&K::line16>,
    /* 17 */ kNumber32<&K::line17>,
    /* 18 */ kNumber32<&K::line18>,
    /* 19 */ {[](const std::string& line) { Session.LastScanDate = line; },
              [] { return Trim(Session.LastScanDate); }},
};

}  // namespace

void ReadUserInfo() {
  BeginReading(DropKind::UserInfo);
  Lines f = ReadBoardText(DropKind::UserInfo, Session.DropFilePath);
  Kept<K>() = {};
  ReadLines(f, kUserInfoLines, When::Reached);
  KeepAsRead(DropKind::UserInfo, WriteLines(kUserInfoLines));
}

void WriteUserInfo() {
  BeginWriting(DropKind::UserInfo);
  WriteBoardText(DropKind::UserInfo, WriteLines(kUserInfoLines), {8});
}

}  // namespace vantrel::detail
