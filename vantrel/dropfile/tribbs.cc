// TRIBBS.SYS (kind 10): 18 lines kept exactly as read (blanks and all),
// except the few flags and names that are trimmed. A speed of "0" is a
// local logon.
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

// The 18 lines the writer gives for the record as it is.
Lines TriBbsLines() {
  const SessionRecord& s = Session;
  Lines f = {
      Number(s.UserRecord),                                    // 1
      s.UserName,                                              // 2
      s.UserPassword,                                          // 3
      Number(s.SecurityLevel),                                 // 4
      s.ExpertMode,                                            // 5
      s.AnsiMode ? "Y" : "N",                             // 6
      Number(Int16(TimeLeftNow())),                            // 7
      s.HomePhone,                                             // 8
      s.UserCity,                                              // 9
      s.BirthDate,                                             // 10
      Number(s.NodeNumber),                                    // 11
      Number(s.ComPort),                                       // 12
      s.BaudText == "LOCAL" ? "0" : s.BaudText,                // 13
      s.LockedSpeedText == "LOCAL" ? "0" : s.LockedSpeedText,  // 14
      s.TriBbs15,                                              // 15
      s.ErrorCorrecting ? "Y" : "N",                      // 16
      s.DropBbsName,                                           // 17
      s.SysopFullName,                                         // 18
  };
  return f;
}

}  // namespace

void ReadTriBbs() {
  SessionRecord& s = Session;
  BeginReading(DropKind::TriBbs);
  Lines f = ReadBoardText(DropKind::TriBbs, s.DropFilePath);

  s.UserRecord = ParseInt(Raw(f, 1));
  s.UserName = Raw(f, 2);
  size_t blank = s.UserName.find(' ');
  if (blank != std::string::npos) s.FirstName = s.UserName.substr(0, blank);
  s.UserPassword = Raw(f, 3);
  s.SecurityLevel = ParseLong(Raw(f, 4));
  s.ExpertMode = Text(f, 5);
  s.AnsiMode = Text(f, 6) == "Y";
  s.MinutesLeft = ParseInt(Raw(f, 7));
  s.HomePhone = Raw(f, 8);
  s.UserCity = Raw(f, 9);
  s.BirthDate = Raw(f, 10);
  s.NodeNumber = ParseInt(Raw(f, 11));
  s.ComPort = ParseInt(Raw(f, 12));  // not range-checked
  s.BaudText = Raw(f, 13);
  if (s.BaudText == "0") {
    s.BaudText = "LOCAL";
    s.LocalMode = true;
  }
  s.LockedSpeedText = Raw(f, 14);
  if (s.LockedSpeedText == "0") s.LockedSpeedText = s.BaudText;
  s.TriBbs15 = Raw(f, 15);
  s.ErrorCorrecting = Text(f, 16) == "Y";
  s.DropBbsName = Raw(f, 17);
  // A file that stops short keeps the sysop named by the configuration file.
  if (Has(f, 18)) {
    s.SysopFullName = Text(f, 18);
    blank = s.SysopFullName.find(' ');
    if (blank != std::string::npos) {
      s.SysopFirstName = s.SysopFullName.substr(0, blank);
      s.SysopLastName = s.SysopFullName.substr(blank + 1);
    }
  }

  s.LocalDisplay = true;
  SetCallTime(HourMinuteText());
  s.TimesOn = 1;
  s.LastCallDate = "01-01-80";
  KeepAsRead(DropKind::TriBbs, TriBbsLines());
}

void WriteTriBbs() {
  BeginWriting(DropKind::TriBbs);
  WriteBoardText(DropKind::TriBbs, TriBbsLines(), {7});
}

}  // namespace vantrel::detail
