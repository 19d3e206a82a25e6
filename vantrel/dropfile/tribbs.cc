// TRIBBS.SYS (kind 10): 18 lines kept exactly as read (blanks and all),
// except the few flags and names that are trimmed. A speed of "0" is a
// local logon.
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

// The line no other part of the door reads, kept for the write-back.
struct TriBbsKept : FormatKept {
  std::string line15;
};

using SR = SessionRecord;

std::string LocalAsZero(const std::string& speed) { return speed == "LOCAL" ? "0" : speed; }

const LineRule kTriBbsLines[18] = {
    /*  1 */ Raw(kNumber16<&SR::UserRecord>),
    /*  2 */ Raw({[](const std::string& line) {
                    Session.UserName = line;
                    size_t blank = line.find(' ');
                    // A name of one word leaves FirstName as it was.
                    if (blank != std::string::npos) Session.FirstName = line.substr(0, blank);
                  },
                  [] { return Session.UserName; }}),
    /*  3 */ Raw(kText<&SR::UserPassword>),
    /*  4 */ Raw(kNumber32<&SR::SecurityLevel>),
    /*  5 */ kText<&SR::ExpertMode>,
    /*  6 */ kYesNo<&SR::AnsiMode>,
    /*  7 */ Raw({[](const std::string& line) { Session.MinutesLeft = ParseInt(line); },
                  [] { return Number(Int16(TimeLeftNow())); }}),
    /*  8 */ Raw(kText<&SR::HomePhone>),
    /*  9 */ Raw(kText<&SR::UserCity>),
    /* 10 */ Raw(kText<&SR::BirthDate>),
    /* 11 */ Raw(kNumber16<&SR::NodeNumber>),
    /* 12 */ Raw(kNumber16<&SR::ComPort>),  // not range-checked
    /* 13 */ Raw({[](const std::string& line) {
                    Session.BaudText = line;
                    // The line is compared untrimmed, so only a bare "0" makes the session local.
                    if (line == "0") {
                      Session.BaudText = "LOCAL";
                      Session.LocalMode = true;
                    }
                  },
                  [] { return LocalAsZero(Session.BaudText); }}),
    /* 14 */ Raw({[](const std::string& line) {
                    Session.LockedSpeedText = line == "0" ? Session.BaudText : line;
                  },
                  [] { return LocalAsZero(Session.LockedSpeedText); }}),
    /* 15 */ Raw(kText<&TriBbsKept::line15>),
    /* 16 */ kYesNo<&SR::ErrorCorrecting>,
    /* 17 */ Raw(kText<&SR::DropBbsName>),
    // A file that stops short keeps the sysop named by the configuration file.
    /* 18 */ Only({[](const std::string& line) {
                     SessionRecord& s = Session;
                     s.SysopFullName = line;
                     size_t blank = line.find(' ');
                     if (blank != std::string::npos) {
                       // Split at the first blank only: "ANN VAN SYSOP" gives "ANN" and "VAN
                       // SYSOP". One word changes neither name.
                       s.SysopFirstName = line.substr(0, blank);
                       s.SysopLastName = line.substr(blank + 1);
                     }
                   },
                   [] { return Session.SysopFullName; }},
                  When::Reached),
};

}  // namespace

void ReadTriBbs() {
  SessionRecord& s = Session;
  BeginReading(DropKind::TriBbs);
  Lines f = ReadBoardText(DropKind::TriBbs, s.DropFilePath);
  Kept<TriBbsKept>() = {};
  ReadLines(f, kTriBbsLines);

  s.LocalDisplay = true;
  // No line of the file holds the logon time, so the caller's used minutes count from this
  // reading.
  SetCallTime(HourMinuteText());
  s.TimesOn = 1;
  s.LastCallDate = "01-01-80";
  // Has to follow the reading, because it records what the writer would give for the values just
  // read. A line that still gives the same text later goes back in the board's own form: " Y "
  // stays " Y ", not "Y".
  KeepAsRead(DropKind::TriBbs, WriteLines(kTriBbsLines));
}

void WriteTriBbs() {
  BeginWriting(DropKind::TriBbs);
  WriteBoardText(DropKind::TriBbs, WriteLines(kTriBbsLines), {7});
}

}  // namespace vantrel::detail
