// DORINFOx.DEF (kind 6): 13 lines, read with blanks removed at both ends.
// The node number is the digit in the file's name (DORINFO3.DEF is node 3).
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

namespace {

// The 8th of the last 12 characters of the path: the x of DORINFOx.DEF.
int NodeFromName(const std::string& path) {
  std::string last12 = path.size() > 12 ? path.substr(path.size() - 12) : path;
  int node = last12.size() >= 8 ? ParseInt(last12.substr(7, 1)) : 0;
  return node <= 0 ? 1 : node;
}

// The lines no other part of the door reads, kept for the write-back.
struct DorInfoKept : FormatKept {
  std::string sysopFirst, sysopLast, baudLine, extraLine;
};

using SR = SessionRecord;
using K = DorInfoKept;

const LineRule kDorInfoLines[13] = {
    /*  1 */ {[](const std::string& line) { Session.DropBbsName = line; },
              [] { return Trim(Session.DropBbsName); }},
    /*  2 */ kText<&K::sysopFirst>,
    /*  3 */ kText<&K::sysopLast>,
    /*  4 */ {[](const std::string& line) {
                Session.PortText = line;
                Session.ComPort = PortNumber(line);
              },
              [] { return Session.LocalMode ? std::string("COM0") : Session.PortText; }},
    // "2400 BAUD,N,8,1"; a port outside 1 to 15 (line 4) is a local logon.
    /*  5 */ {[](const std::string& line) {
                SessionRecord& s = Session;
                Kept<K>().baudLine = line;
                size_t blank = line.find(' ');
                if (blank != std::string::npos) s.BaudText = line.substr(0, blank);
                s.LocalMode = s.ComPort < 1 || s.ComPort > 15;
                if (s.LocalMode) {
                  s.ComPort = 0;
                  s.BaudText = "LOCAL";
                }
              },
              [] { return KeptCopy<K>().baudLine; }},
    /*  6 */ kText<&SR::RecordLockingText>,
    /*  7 */ kText<&SR::FirstName>,
    /*  8 */ kText<&SR::LastName>,
    /*  9 */ kText<&SR::UserCity>,
    /* 10 */ {[](const std::string& line) {
                Session.GraphicsMode = line;
                Session.ColorMode = line != "0";
              },
              [] { return Session.GraphicsMode; }},
    /* 11 */ {[](const std::string& line) { Session.SecurityLevel = ParseLong(line); },
              [] { return BlankNumber(Session.SecurityLevel); }},
    /* 12 */ {[](const std::string& line) { Session.MinutesLeft = ParseInt(line); },
              [] { return BlankNumber(Int16(TimeLeftNow())); }},
    /* 13 */ kText<&K::extraLine>,  // written only when the board gave it
};

Lines DorInfoLines() {
  return WriteLines(kDorInfoLines, KeptCopy<K>().extraLine.empty() ? 12 : 13);
}

}  // namespace

void ReadDorInfo() {
  SessionRecord& s = Session;
  BeginReading(DropKind::DorInfo);
  Lines f = ReadBoardText(DropKind::DorInfo, s.DropFilePath);
  Kept<K>() = {};
  ReadLines(f, kDorInfoLines);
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
