// SFDOORS.DAT (kind 7): up to 33 lines, read with blanks removed at both
// ends; flags are the words TRUE and FALSE, the logon time is seconds since
// midnight, and a speed of 0 is a local logon.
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

// "mm-dd-yy" of today.
std::string TodayShort() {
  std::string date = DateText();  // mm-dd-yyyy
  return date.substr(0, 6) + date.substr(8, 2);
}

// The up to 33 lines the writer gives for the record as it is.
Lines SfDoorsLines() {
  const SessionRecord& s = Session;
  Lines f = {
      Number(s.UserRecord),                       // 1
      s.UserName,                                 // 2
      s.UserPassword,                             // 3
      s.FirstName,                                // 4
      s.BaudText == "LOCAL" ? "0" : s.BaudText,   // 5
      Number(s.ComPort),                          // 6
      Number(Int16(TimeLeftNow())),               // 7
      Number(s.SfDoors8),                         // 8
      s.SfDoors9,                                 // 9
      s.SfDoors10,                                // 10
      Number(s.SecurityLevel),                    // 11
      Number(s.Uploads),                          // 12
      Number(s.Downloads),                        // 13
      Number(s.TimeAllowed),                      // 14
      Number(s.LogonSeconds),                     // 15
      Number(s.SfDoors16),                        // 16
      s.SfDoors17,                                // 17
      s.SfDoors18,                                // 18
      s.SfDoors19,                                // 19
      s.SfDoors20,                                // 20
      s.ErrorCorrecting ? "TRUE" : "FALSE",  // 21
      s.SfDoors22,                                // 22
      s.SfDoors23,                                // 23
      Number(s.NodeNumber),                       // 24
      Number(s.SfDoors25),                        // 25
      Number(s.FilesToday),                       // 26
      Number(s.DailyDownloadLimitK),              // 27
      Number(s.DailyDownloadK),                   // 28
      Number(s.UploadK),                          // 29
      Number(s.DownloadK),                        // 30
      s.HomePhone,                                // 31
      s.UserCity,                                 // 32
  };
  if (!s.DropExtraLine.empty()) f.push_back(s.DropExtraLine);  // 33
  return f;
}

}  // namespace

void ReadSfDoors() {
  SessionRecord& s = Session;
  s.LocalDisplay = true;
  s.LastCallDate = TodayShort();
  SetCallTime(HourMinuteText());
  s.TimesOn = 1;
  BeginReading(DropKind::SfDoors);
  Lines f = ReadBoardText(DropKind::SfDoors, s.DropFilePath);

  s.UserRecord = ParseInt(Text(f, 1));
  s.UserName = Text(f, 2);
  s.UserPassword = Text(f, 3);
  s.FirstName = Text(f, 4);
  s.BaudText = ParseNumber(Text(f, 5)) == 0 ? "LOCAL" : Text(f, 5);
  if (s.BaudText == "LOCAL") s.LocalMode = true;
  s.ComPort = ParseInt(Text(f, 6));  // not range-checked
  s.MinutesLeft = ParseInt(Text(f, 7));
  s.SfDoors8 = ParseLong(Text(f, 8));
  s.SfDoors9 = Text(f, 9);
  s.SfDoors10 = Text(f, 10);
  if (Upper(s.SfDoors10) == "TRUE") s.AnsiMode = s.ColorMode = true;
  s.SecurityLevel = ParseLong(Text(f, 11));
  s.Uploads = ParseLong(Text(f, 12));
  s.Downloads = ParseLong(Text(f, 13));
  s.TimeAllowed = ParseInt(Text(f, 14));
  // The logon time replaces the text only: the minutes used count from the
  // moment the door read the file.
  s.LogonSeconds = ParseLong(Text(f, 15));
  s.CallTimeText =
      Number(s.LogonSeconds / 3600) + ":" + Number(s.LogonSeconds % 3600 / 60);
  s.SfDoors16 = ParseLong(Text(f, 16));
  s.SfDoors17 = Text(f, 17);
  s.SfDoors18 = Text(f, 18);
  s.SfDoors19 = Text(f, 19);
  s.SfDoors20 = Text(f, 20);
  if (Upper(Text(f, 21)) == "TRUE") s.ErrorCorrecting = true;
  s.SfDoors22 = Text(f, 22);
  s.SfDoors23 = Text(f, 23);
  s.NodeNumber = ParseInt(Text(f, 24));
  s.SfDoors25 = ParseLong(Text(f, 25));
  s.FilesToday = ParseLong(Text(f, 26));
  s.DailyDownloadLimitK = ParseLong(Text(f, 27));
  s.DailyDownloadK = ParseLong(Text(f, 28));
  s.UploadK = ParseLong(Text(f, 29));
  s.DownloadK = ParseLong(Text(f, 30));
  s.HomePhone = Text(f, 31);
  s.UserCity = Text(f, 32);
  if (!Text(f, 33).empty()) s.DropExtraLine = Text(f, 33);
  KeepAsRead(DropKind::SfDoors, SfDoorsLines());
}

void WriteSfDoors() {
  BeginWriting(DropKind::SfDoors);
  WriteBoardText(DropKind::SfDoors, SfDoorsLines(), {7});
}

}  // namespace vantrel::detail
