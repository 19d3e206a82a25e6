// GTUSER.BBS (kind 9): one line of blank-separated words, read only. The
// first character codes the security level; the minutes left are worked out
// from the words for time left, time limit and logon time.
#include <string>

#include "vantrel/dropfile/fields.h"
#include "vantrel/dropfile/formats.h"
#include "vantrel/dropfile/getsys.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/locations.h"

namespace vantrel::detail {

using namespace dropfile;

namespace {

constexpr size_t kNone = std::string::npos;

// "0" to "9" give 62 down to 53, "A" to "Z" 52 down to 27, "a" to "z" 26
// down to 1; anything else 63.
int32_t SecurityFromLetter(const std::string& line) {
  int c = line.empty() ? 0 : static_cast<unsigned char>(line[0]);
  if (c >= '0' && c <= '9') return 110 - c;
  if (c >= 'A' && c <= 'Z') return 117 - c;
  if (c >= 'a' && c <= 'z') return 123 - c;
  return 63;
}

// The word between two blanks. A line that runs out of blanks ends its last
// word at the end of the line; the words after that are empty.
std::string Word(const std::string& line, size_t from, size_t to) {
  if (from == kNone) return {};
  return Trim(line.substr(from + 1, to == kNone ? kNone : to - from - 1));
}

}  // namespace

// GTUSER.BBS names neither port nor node: the configuration file's fifth
// and sixth lines may.
void ReadGtUserWith(const std::vector<std::string>& config) {
  if (config.size() >= 5) Session.ComPort = ParseInt(config[4]);
  if (config.size() >= 6) Session.NodeNumber = ParseInt(config[5]);
  if (Session.ComPort < 1) Session.ComPort = 1;
  if (Session.NodeNumber < 1) Session.NodeNumber = 1;
  ReadGtUser();
}

void ReadGtUser() {
  SessionRecord& s = Session;
  BeginReading(DropKind::GtUser);
  std::string line = Text(ReadTextLines(s.DropFilePath), 1);

  // b[1] to b[9]: each blank the next after the one before; b[7] alone is
  // looked for from two characters after b[6], so a doubled blank there
  // counts once. Once a blank is missing, the ones after it are too.
  size_t b[10];
  b[1] = line.find(' ');
  for (int k = 2; k <= 9; ++k)
    b[k] =
        b[k - 1] == kNone ? kNone : line.find(' ', b[k - 1] + (k == 7 ? 2 : 1));

  s.SecurityLevel = SecurityFromLetter(line);
  s.FirstName = Word(line, b[1], b[2]);
  s.LastName = Word(line, b[2], b[3]);
  if (s.LastName == ";") s.LastName = " ";
  std::string speed = Word(line, b[4], b[5]);
  size_t comma = speed.find(',');
  if (comma != kNone) {
    s.LockedSpeedText = speed.substr(0, comma);
    s.BaudText = speed.substr(comma + 1);
  } else {
    s.BaudText = speed;
  }
  if (Contains(speed, "LOCAL")) {
    s.BaudText = "LOCAL";
    s.LocalMode = true;
  }
  if (Word(line, b[5], b[6]) == "ANSI") s.ColorMode = true;
  s.LastCallDate = Word(line, b[6], b[7]);
  int32_t left = ParseInt(Word(line, b[7], b[8]));
  int32_t limit = ParseInt(Word(line, b[8], b[9]));
  // The logon time closes the line; a line without all its words has none,
  // and the caller logged on now (else the whole day counts as used).
  SetCallTime(b[9] != kNone ? Right(line, 5) : HourMinuteText());
  s.UserName = s.FirstName + " " + s.LastName;

  // No correction for midnight: a logon "after" now gives more time.
  int32_t now = MinutesSinceMidnight();
  int32_t minutes = (limit < left ? limit : left) - (now - s.CallTimeMinutes);
  if (minutes < INT16_MIN || minutes > INT16_MAX)
    Fail(6, "minutes left out of range");
  s.MinutesLeft = static_cast<int16_t>(minutes);
  s.LocalDisplay = true;
}

}  // namespace vantrel::detail
