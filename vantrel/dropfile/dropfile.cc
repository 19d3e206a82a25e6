// What every drop-file reader shares: the existence check that runs first,
// and the hh:mm conversion.
#include <string>

#include "vantrel/dropfile/getsys.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"

// Returns at once when the file exists. Otherwise it never returns normally: the message stays up
// for the pause, and the location is set just before error 53.
void CheckDropFile(const std::string& path, int16_t location) {
  if (FileExists(path) != 0) return;
  console::Clear();
  console::Write("\a");
  console::SetColor(12, 0);
  console::SetCursor(19, 20);
  console::Write("Error reading System File!!");
  PauseOrKey(4000);
  At(location);
  Fail(53, path + ": drop file not found");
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
