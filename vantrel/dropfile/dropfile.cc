// What every drop-file reader shares: the existence check that runs first,
// and the hh:mm conversion.
#include <string>

#include "vantrel/dropfile/getsys.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/host.h"

namespace vantrel::detail {

namespace {

// path in the sysop's spelling as far as it matches the drop file's name as
// given without regard to case (the DOOR.SYS beside a USERINFO.DAT too).
std::string AsGiven(const std::string& path) {
  const std::string& given = Session.DropFileGiven;
  size_t same = 0;
  while (same < path.size() && same < given.size() &&
         Upper(given.substr(same, 1)) == Upper(path.substr(same, 1)))
    ++same;
  return given.substr(0, same) + path.substr(same);
}

}  // namespace

void CheckDropFile(const std::string& path, int16_t location) {
  if (FileExists(path)) return;
  std::string why;
  if (ReadProblem(path, why) == 0) why = "cannot be opened";
  console::Clear();
  console::Write("\a");
  console::SetColor(12, 0);
  console::SetCursor(19, 20);
  console::Write("Error reading System File!!");
  // Only a console shows the screen; at start-up nothing else can.
  if (TheHost().TerminalPresent()) PauseOrKey(4000);
  At(location);
  Fail(53, AsGiven(path) + ": cannot read the drop file: " + why);
}

int16_t HourMinuteToMinutes(const std::string& text) {
  // Text under two characters serves as both hours and minutes: "7" gives 7 * 60 + 7 = 427.
  std::string minutes = text.size() > 2 ? text.substr(text.size() - 2) : text;
  return static_cast<int16_t>(ParseInt(text.substr(0, 2)) * 60 + ParseInt(minutes));
}

void SetCallTime(const std::string& hourMinute) {
  Session.CallTimeText = hourMinute;
  Session.CallTimeMinutes = HourMinuteToMinutes(hourMinute);
}

}  // namespace vantrel::detail
