// The system log: one line per failure, under the door's name.
#include <syslog.h>

#include <cstdio>
#include <string>

#include "vantrel/platform/host-posix-internal.h"

namespace posix {

std::string VisibleText(const std::string& text) {
  std::string out;
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

void SystemLog(const std::string& ident, const std::string& text) {
  // openlog keeps the pointer: the name must outlive the call.
  static std::string name;
  name = ident;
  openlog(name.c_str(), LOG_PID, LOG_USER);
  syslog(LOG_ERR, "%s", VisibleText(text).c_str());
  closelog();
}

}  // namespace posix
