// DOOR.SYS: 52 lines, one value each. The table below says, line by line,
// how a value is read into the session record and written back from it, so
// that the board gets its file back as it wrote it, with the door's changes.
// Numbers keep the widths the board gives them (16 or 32 bits).
#include <cmath>
#include <string>
#include <vector>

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

namespace {

using namespace dropfile;
using SR = SessionRecord;

// Line 1 is COMn: (the port line); a port outside 1 to 15 means a local
// logon. Read with line 2, which the local case overrides.
void ReadPortAndSpeed(const std::string& speed) {
  SessionRecord& s = Session;
  s.DoorSysSpeedText = s.BaudText = speed;
  if (s.PortText.size() < 3) Fail(5, "DOOR.SYS line 1 names no port");
  double port = std::nearbyint(ParseNumber(s.PortText.substr(3)));
  if (port <= 0 || port > 15) {
    s.ComPort = 0;
    s.LocalMode = true;
    s.BaudText = "LOCAL";
  } else {
    s.ComPort = static_cast<int16_t>(port);
  }
}

// The board may write 12/31/93; the door keeps 12-31-93.
void ReadLastCallDate(const std::string& line) {
  std::string last2 = line.size() > 2 ? line.substr(line.size() - 2) : line;
  Session.LastCallDate = Mid(line, 0, 2) + "-" + Mid(line, 3, 2) + "-" + last2;
}

void ReadGraphics(const std::string& line) {
  Session.GraphicsMode = Upper(line);
  std::string mode = Trim(Session.GraphicsMode);
  Session.ColorMode = mode == "GR" || mode == "RIP";
}

const LineRule kDoorSysLines[52] = {
    /*  1 */ {[](const std::string& line) { Session.PortText = line; },
              [] { return Session.PortText; }},
    /*  2 */ {ReadPortAndSpeed, [] { return Session.DoorSysSpeedText; }},
    /*  3 */ kNumber16<&SR::DataBits>,
    /*  4 */ kNumber16<&SR::NodeNumber>,
    /*  5 */ kText<&SR::LockedSpeedText>,
    /*  6 */ kYesNo<&SR::LocalDisplay>,
    /*  7 */ kYesNo<&SR::PrinterOn>,
    /*  8 */ kYesNo<&SR::PageBell>,
    /*  9 */ kYesNo<&SR::CallerAlarm>,
    /* 10 */ kText<&SR::UserName>,
    /* 11 */ kText<&SR::UserCity>,
    /* 12 */ kText<&SR::HomePhone>,
    /* 13 */ kText<&SR::DataPhone>,
    /* 14 */ kText<&SR::UserPassword>,
    /* 15 */ kNumber32<&SR::SecurityLevel>,
    /* 16 */ kNumber16<&SR::TimesOn>,
    /* 17 */ {ReadLastCallDate, [] { return Session.LastCallDate; }},
    /* 18 */ kText<&SR::SecondsLeftText>,
    /* 19 */ {[](const std::string& line) { Session.MinutesLeft = ParseInt(line); },
              [] { return Number(Int16(TimeLeftNow())); }},
    /* 20 */ {ReadGraphics, [] { return Session.GraphicsMode; }},
    /* 21 */ kNumber16<&SR::ScreenLength>,
    /* 22 */ kText<&SR::ExpertMode>,
    /* 23 */ kText<&SR::ConferencesText>,
    /* 24 */ {[](const std::string& line) { Session.ConferenceText = line; },
              [] {
                const std::string& c = Session.ConferenceText;
                size_t first = c.find_first_not_of(' ');
                return first == std::string::npos ? std::string() : c.substr(first);
              }},
    /* 25 */ kText<&SR::ExpirationDate>,
    /* 26 */ kNumber16<&SR::UserRecord>,
    /* 27 */ kText<&SR::Protocol>,
    /* 28 */ kNumber32<&SR::Uploads>,
    /* 29 */ kNumber32<&SR::Downloads>,
    /* 30 */ kNumber32<&SR::DailyDownloadK>,
    /* 31 */ kNumber32<&SR::DailyDownloadLimitK>,
    /* 32 */ kText<&SR::BirthDate>,
    /* 33 */ kText<&SR::MainPath>,
    /* 34 */ kText<&SR::GenPath>,
    /* 35 */ kText<&SR::DoorSysSysopName>,
    /* 36 */ kText<&SR::UserAlias>,
    /* 37 */ kText<&SR::EventTime>,
    /* 38 */ kYesNo<&SR::ErrorCorrecting>,
    /* 39 */ kText<&SR::AnsiNgText>,
    /* 40 */ kText<&SR::RecordLockingText>,
    /* 41 */ kNumber16<&SR::DefaultColor>,
    /* 42 */ kNumber16<&SR::TimeCredits>,
    /* 43 */ kText<&SR::LastScanDate>,
    /* 44 */ {SetCallTime, [] { return Session.CallTimeText; }},
    /* 45 */ kText<&SR::LastCallTime>,
    /* 46 */ kNumber16<&SR::DailyFileLimit>,
    /* 47 */ kNumber32<&SR::FilesToday>,
    /* 48 */ kNumber32<&SR::UploadK>,
    /* 49 */ kNumber32<&SR::DownloadK>,
    /* 50 */ kText<&SR::UserComment>,
    /* 51 */ kNumber16<&SR::DoorsOpened>,
    /* 52 */ kNumber32<&SR::MessagesLeft>,
};

// Lines 33 and 34 to 52 only when the board gave the paths they follow.
std::vector<std::string> DoorSysLines() {
  const SessionRecord& s = Session;
  size_t count = s.MainPath.empty() ? 32 : s.GenPath.empty() ? 33 : 52;
  return WriteLines(kDoorSysLines, count);
}

}  // namespace

void ReadDoorSys() {
  BeginReading(DropKind::DoorSys);
  // Lines the board left out count as empty.
  ReadLines(ReadBoardText(DropKind::DoorSys, Session.DropFilePath), kDoorSysLines);
  if (Session.CallTimeText.empty()) SetCallTime(HourMinuteText());
  KeepAsRead(DropKind::DoorSys, DoorSysLines());
}

void WriteDoorSys() {
  BeginWriting(DropKind::DoorSys);
  WriteBoardText(DropKind::DoorSys, DoorSysLines(), {19});
}

}  // namespace vantrel::detail
