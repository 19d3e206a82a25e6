// The system log: one line per failure, under the door's name.
#include <syslog.h>

#include "vantrel/platform/host-posix-internal.h"

namespace posix {

void SystemLog(const std::string& ident, const std::string& text) {
  // openlog keeps the pointer: the name must outlive the call.
  static std::string name;
  name = ident;
  openlog(name.c_str(), LOG_PID, LOG_USER);
  syslog(LOG_ERR, "%s", text.c_str());
  closelog();
}

}  // namespace posix
