// The system log: one line per failure, under the door's name; or the file
// VANTREL_LOG names, where no system log is reachable (a container has no
// /dev/log, and syslog() drops the line without a word).
#include <fcntl.h>
#include <syslog.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "vantrel/platform/host-posix-internal.h"

namespace vantrel::detail {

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

}  // namespace posix

namespace {

// "2027-01-01 00:10:00 vokrina[123]: text", appended in one write so lines
// of nodes that share the file never mix. False when the file cannot be
// opened.
bool AppendLine(const std::string& file, const std::string& ident,
                const std::string& text) {
  char when[32] = "";
  time_t now = time(nullptr);
  struct tm local;
  if (localtime_r(&now, &local))
    strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
  std::string line = std::string(when) + " " + ident + "[" +
                     std::to_string(getpid()) + "]: " + posix::VisibleText(text) + "\n";
  int fd = open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY,
                0644);
  if (fd < 0) return false;
  ssize_t ignored = write(fd, line.data(), line.size());
  (void)ignored;
  close(fd);
  return true;
}

}  // namespace

namespace posix {

void SystemLog(const std::string& ident, const std::string& text) {
  const std::string file = GetEnv("VANTREL_LOG");
  // A file that cannot be opened leaves the system log to try.
  if (!file.empty() && AppendLine(file, ident, text)) return;
  // openlog keeps the pointer: the name must outlive the call.
  static std::string name;
  name = ident;
  openlog(name.c_str(), LOG_PID, LOG_USER);
  syslog(LOG_ERR, "%s", VisibleText(text).c_str());
  closelog();
}

}  // namespace posix

}  // namespace vantrel::detail
