// DORINFOx.DEF (kind 6): 13 lines, read with blanks removed at both ends.
// The node number is the digit in the file's name (DORINFO3.DEF is node 3).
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

// The 8th of the last 12 characters of the path: the x of DORINFOx.DEF.
int16_t NodeFromName(const std::string& path) {
  std::string last12 = path.size() > 12 ? path.substr(path.size() - 12) : path;
  int16_t node = last12.size() >= 8 ? ParseInt(last12.substr(7, 1)) : 0;
  return node <= 0 ? 1 : node;
}

// The 13 lines the writer gives for the record as it is.
Lines DorInfoLines() {
  const SessionRecord& s = Session;
  Lines f = {
      Trim(s.DropBbsName),                     // 1
      s.DorInfoSysopFirst,                     // 2
      s.DorInfoSysopLast,                      // 3
      s.LocalMode ? "COM0" : s.PortText,  // 4
      s.DorInfoBaudLine,                       // 5
      s.RecordLockingText,                     // 6
      s.FirstName,                             // 7
      s.LastName,                              // 8
      s.UserCity,                              // 9
      s.GraphicsMode,                          // 10
      BlankNumber(s.SecurityLevel),            // 11
      BlankNumber(Int16(TimeLeftNow())),       // 12
  };
  if (!s.DropExtraLine.empty()) f.push_back(s.DropExtraLine);  // 13
  return f;
}

}  // namespace

void ReadDorInfo() {
  SessionRecord& s = Session;
  BeginReading(DropKind::DorInfo);
  Lines f = ReadBoardText(DropKind::DorInfo, s.DropFilePath);

  s.DropBbsName = Text(f, 1);
  s.DorInfoSysopFirst = Text(f, 2);
  s.DorInfoSysopLast = Text(f, 3);
  s.PortText = Text(f, 4);
  s.ComPort = PortNumber(s.PortText);
  s.DorInfoBaudLine = Text(f, 5);  // "2400 BAUD,N,8,1"
  size_t blank = s.DorInfoBaudLine.find(' ');
  if (blank != std::string::npos)
    s.BaudText = s.DorInfoBaudLine.substr(0, blank);
  if (s.ComPort >= 1 && s.ComPort <= 15) {
    s.LocalMode = false;
  } else {
    s.LocalMode = true;
    s.ComPort = 0;
    s.BaudText = "LOCAL";
  }

  s.RecordLockingText = Text(f, 6);
  s.FirstName = Text(f, 7);
  s.LastName = Text(f, 8);
  s.UserCity = Text(f, 9);
  s.GraphicsMode = Text(f, 10);
  s.ColorMode = s.GraphicsMode != "0";
  s.SecurityLevel = ParseLong(Text(f, 11));
  s.MinutesLeft = ParseInt(Text(f, 12));
  s.DropExtraLine = Text(f, 13);
  s.UserName = s.FirstName + " " + s.LastName;

  s.NodeNumber = NodeFromName(s.DropFilePath);
  s.LocalDisplay = true;
  s.LockedSpeedText = s.BaudText;
  SetCallTime(HourMinuteText());
  s.TimesOn = 1;
  s.LastCallDate = "01-01-80";
  KeepAsRead(DropKind::DorInfo, DorInfoLines());
}

void WriteDorInfo() {
  BeginWriting(DropKind::DorInfo);
  WriteBoardText(DropKind::DorInfo, DorInfoLines(), {12});
}

}  // namespace vantrel::detail
