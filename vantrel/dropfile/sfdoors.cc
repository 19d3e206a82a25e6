// SFDOORS.DAT (kind 7): up to 33 lines, read with blanks removed at both
// ends; flags are the words TRUE and FALSE, the logon time is seconds since
// midnight, and a speed of 0 is a local logon.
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

// "mm-dd-yy" of today.
std::string TodayShort() {
  std::string date = DateText();  // mm-dd-yyyy
  // Drops the century: 12-19-1994 gives "12-19-" plus "94". Needs the ten-character form.
  return date.substr(0, 6) + date.substr(8, 2);
}

// The lines no other part of the door reads, kept for the write-back.
struct SfDoorsKept : FormatKept {
  int line8 = 0, line16 = 0, line25 = 0;
  std::string line9, line10, line17, line18, line19, line20, line22, line23,
      extraLine;
};

using SR = SessionRecord;
using K = SfDoorsKept;

const LineRule kSfDoorsLines[33] = {
    /*  1 */ kNumber16<&SR::UserRecord>,
    /*  2 */ kText<&SR::UserName>,
    /*  3 */ kText<&SR::UserPassword>,
    /*  4 */ kText<&SR::FirstName>,
    /*  5 */ {[](const std::string& line) {
                Session.BaudText = ParseNumber(line) == 0 ? "LOCAL" : line;
                if (Session.BaudText == "LOCAL") Session.LocalMode = true;
              },
              [] { return Session.BaudText == "LOCAL" ? std::string("0") : Session.BaudText; }},
    /*  6 */ kNumber16<&SR::ComPort>,  // not range-checked
    /*  7 */ {[](const std::string& line) { Session.MinutesLeft = ParseInt(line); },
              [] { return Number(Int16(TimeLeftNow())); }},
    /*  8 */ kNumber32<&K::line8>,
    /*  9 */ kText<&K::line9>,
    /* 10 */ {[](const std::string& line) {
                Kept<K>().line10 = line;
                if (Upper(line) == "TRUE") Session.AnsiMode = Session.ColorMode = true;
              },
              [] { return KeptCopy<K>().line10; }},
    /* 11 */ kNumber32<&SR::SecurityLevel>,
    /* 12 */ kNumber32<&SR::Uploads>,
    /* 13 */ kNumber32<&SR::Downloads>,
    /* 14 */ kNumber16<&SR::TimeAllowed>,
    // The logon time replaces the text only: the minutes used count from
    // the moment the door read the file.
    /* 15 */ {[](const std::string& line) {
                int seconds = ParseLong(line);
                Session.LogonSeconds = seconds;
                Session.CallTimeText = Number(seconds / 3600) + ":" + Number(seconds % 3600 / 60);
              },
              [] { return Number(Session.LogonSeconds); }},
    /* 16 */ kNumber32<&K::line16>,
    /* 17 */ kText<&K::line17>,
    /* 18 */ kText<&K::line18>,
    /* 19 */ kText<&K::line19>,
    /* 20 */ kText<&K::line20>,
    /* 21 */ {[](const std::string& line) {
                if (Upper(line) == "TRUE") Session.ErrorCorrecting = true;
              },
              [] { return std::string(Session.ErrorCorrecting ? "TRUE" : "FALSE"); }},
    /* 22 */ kText<&K::line22>,
    /* 23 */ kText<&K::line23>,
    /* 24 */ kNumber16<&SR::NodeNumber>,
    /* 25 */ kNumber32<&K::line25>,
    /* 26 */ kNumber32<&SR::FilesToday>,
    /* 27 */ kNumber32<&SR::DailyDownloadLimitK>,
    /* 28 */ kNumber32<&SR::DailyDownloadK>,
    /* 29 */ kNumber32<&SR::UploadK>,
    /* 30 */ kNumber32<&SR::DownloadK>,
    /* 31 */ kText<&SR::HomePhone>,
    /* 32 */ kText<&SR::UserCity>,
    /* 33 */ Only(kText<&K::extraLine>, When::NotBlank),  // written only when given
};

Lines SfDoorsLines() {
  return WriteLines(kSfDoorsLines, KeptCopy<K>().extraLine.empty() ? 32 : 33);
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
  Kept<K>() = {};
  ReadLines(f, kSfDoorsLines);
  KeepAsRead(DropKind::SfDoors, SfDoorsLines());
}

void WriteSfDoors() {
  BeginWriting(DropKind::SfDoors);
  // The 7 is the line of the minutes left, the one line whose value the reader stores in a
  // different field from the one written.
  WriteBoardText(DropKind::SfDoors, SfDoorsLines(), {7});
}

}  // namespace vantrel::detail
