// CALLINFO.BBS (kind 4): 36 lines, one field each, read with blanks removed
// at both ends. The connect speed is a one-digit code; lines 31 to 36 are
// newer additions and count only when present.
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

// Line 2's speed codes, both ways.
struct SpeedCode {
  // One digit as text, so it is matched by string comparison and never parsed as a number.
  const char* code;
  const char* speed;
};
const SpeedCode kSpeedCodes[] = {{"0", "2400"}, {"1", "300"},   {"2", "1200"},
                                 {"3", "9600"}, {"4", "19200"}, {"5", "LOCAL"}};

// Text that is no known code passes through unchanged: "3" gives "9600", while "6" and "14400"
// stay as they are.
std::string SpeedFromCode(const std::string& text) {
  for (const SpeedCode& s : kSpeedCodes)
    if (text == s.code) return s.speed;
  return text;
}

// The inverse of SpeedFromCode, with the same fallback: "LOCAL" gives "5", and a speed outside the
// table is written as it stands.
std::string CodeFromSpeed(const std::string& speed) {
  for (const SpeedCode& s : kSpeedCodes)
    if (speed == s.speed) return s.code;
  return speed;
}

void MakeLocal() {
  Session.BaudText = "LOCAL";
  Session.LocalMode = true;
}

// The lines no other part of the door reads, kept for the write-back.
struct CallInfoKept : FormatKept {
  std::string line10, line24, line27, localText, line32, connectType, line34,
      line36;
  // Held as a number because its row parses and prints it through kNumber32, unlike the text
  // fields above.
  int line16 = 0;
};

using SR = SessionRecord;
using K = CallInfoKept;

// Lines 1 to 30 in order: 28 and 29 can each make the call local after
// line 2 was translated. Lines 31 to 36 are newer and count only when given.
const LineRule kCallInfoLines[36] = {
    /*  1 */ kText<&SR::UserName>,
    /*  2 */ {[](const std::string& line) {
                Session.BaudText = SpeedFromCode(line);
                if (Session.BaudText == "LOCAL") Session.LocalMode = true;
              },
              [] { return CodeFromSpeed(Session.BaudText); }},
    /*  3 */ kText<&SR::UserCity>,
    /*  4 */ kNumber32<&SR::SecurityLevel>,
    /*  5 */ {[](const std::string& line) { Session.MinutesLeft = ParseInt(line); },
              [] { return Number(Int16(TimeLeftNow())); }},
    /*  6 */ {[](const std::string& line) {
                // The text is kept as given for the writer; colour needs exactly "COLOR", so
                // "color" leaves ColorMode false.
                Session.GraphicsMode = line;
                Session.ColorMode = line == "COLOR";
              },
              [] { return Session.GraphicsMode; }},
    /*  7 */ kText<&SR::UserPassword>,
    /*  8 */ kNumber16<&SR::UserRecord>,
    /*  9 */ {nullptr, [] { return Number(Int16(MinutesUsedNow())); }},  // only written
    /* 10 */ kText<&K::line10>,
    /* 11 */ {[](const std::string& line) {
                // The whole line is kept for writing, but only its first five characters are the
                // time: "09:48 on node 2" sets the call time to "09:48". Trim covers a shorter
                // time followed by a blank.
                Session.LogonText = line;
                SetCallTime(Trim(line.substr(0, 5)));
              },
              [] { return Session.LogonText; }},
    /* 12 */ kText<&SR::ConferencesText>,
    /* 13 */ kNumber32<&SR::FilesToday>,
    /* 14 */ kNumber32<&SR::DailyDownloadLimitK>,
    /* 15 */ kNumber32<&SR::DailyDownloadK>,
    /* 16 */ kNumber32<&K::line16>,
    /* 17 */ kText<&SR::HomePhone>,
    /* 18 */ {[](const std::string& line) {
                // Two copies: the text goes back to the board, while the door uses the first eight
                // characters with dashes, so "02/14/94 extra" gives "02-14-94".
                Session.LastCallDateText = line;
                Session.LastCallDate = line.substr(0, 8);
                for (char& c : Session.LastCallDate)
                  if (c == '/') c = '-';
              },
              [] { return Session.LastCallDateText; }},
    /* 19 */ kText<&SR::ExpertMode>,
    /* 20 */ kText<&SR::Protocol>,
    /* 21 */ kText<&SR::LastScanDate>,
    /* 22 */ kNumber16<&SR::TimesOn>,
    /* 23 */ kNumber16<&SR::ScreenLength>,
    /* 24 */ kText<&K::line24>,
    /* 25 */ kNumber32<&SR::Uploads>,
    /* 26 */ kNumber32<&SR::Downloads>,
    /* 27 */ kText<&K::line27>,
    /* 28 */ {[](const std::string& line) {
                Kept<K>().localText = line;
                // Case does not matter here: "local" counts too.
                if (Upper(line) == "LOCAL") MakeLocal();
              },
              [] { return KeptCopy<K>().localText; }},
    /* 29 */ {[](const std::string& line) {
                Session.PortText = line;
                Session.ComPort = PortNumber(line);
                if (Session.ComPort <= 0 || Session.ComPort > 15) {
                  Session.ComPort = 0;
                  MakeLocal();
                }
              },
              [] { return Session.PortText; }},
    /* 30 */ kText<&SR::BirthDate>,
    /* 31 */ Only(kText<&SR::LockedSpeedText>, When::NotBlank),
    /* 32 */ Only(kText<&K::line32>, When::NotBlank),
    /* 33 */ Only({[](const std::string& line) {
                     Kept<K>().connectType = line;
                     // The match is case-sensitive, and the flag is only ever raised here, so a
                     // false value has to come from the session's state before the read.
                     if (Contains(line, "MNP")) Session.ErrorCorrecting = true;
                   },
                   [] { return KeptCopy<K>().connectType; }},
                  When::NotBlank),
    /* 34 */ Only(kText<&K::line34>, When::NotBlank),
    /* 35 */ {[](const std::string& line) {
                int node = line.empty() ? 1 : ParseInt(line);
                Session.NodeNumber = node <= 0 ? 1 : node;
              },
              [] { return Number(Int16(Session.NodeNumber)); }},
    /* 36 */ Only(kText<&K::line36>, When::NotBlank),
};

}  // namespace

void ReadCallInfo() {
  BeginReading(DropKind::CallInfo);
  Lines f = ReadBoardText(DropKind::CallInfo, Session.DropFilePath);
  // Blank newer lines skip their readers, so the kept fields must start out empty or they could
  // show an earlier file's values.
  Kept<CallInfoKept>() = {};
  ReadLines(f, kCallInfoLines);
  Session.LocalDisplay = true;
  KeepAsRead(DropKind::CallInfo, WriteLines(kCallInfoLines));
}

// Renders all 36 rows even when the board gave 30, so a short file grows to 36 lines.
void WriteCallInfo() {
  BeginWriting(DropKind::CallInfo);
  WriteBoardText(DropKind::CallInfo, WriteLines(kCallInfoLines), {5, 9});
}

}  // namespace vantrel::detail
