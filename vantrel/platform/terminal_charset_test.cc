// The sysop's terminal asked whether it decodes UTF-8, on a real
// pseudo-terminal: its answers (written ahead on the master side, as a
// terminal that answers at once), the setting, the locale when it says
// nothing, and keys typed meanwhile kept.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "vantrel/platform/host-posix-internal.h"
#include "vantrel/platform/test_pty.h"

using namespace vantrel::detail;

namespace {

const std::string kProbe = "\x1b[6n\r\xE2\x94\x80\x1b[6n\r   ";

std::string Drain(int fd) {
  std::string got;
  char chunk[256];
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, 100) > 0) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    got.append(chunk, static_cast<size_t>(n));
  }
  return got;
}

struct Case {
  const char* what;
  const char* setting;  // VANTREL_CONSOLE_CHARSET
  std::string answers;  // what the terminal sends back
  bool locale;          // the locale says UTF-8
  bool utf8;
  std::string sent;     // what the terminal was sent
  std::string typed;    // what Read gives afterwards
};

TEST(TerminalCharsetTest, TheTerminalsAnswerDecides) {
  const Case cases[] = {
      {"utf-8 terminal, C locale", "", "\x1b[3;7R\x1b[3;2R", false, true,
       kProbe + "\x1b[3;7H", ""},
      {"cp437 terminal, UTF-8 locale", "", "\x1b[3;7R\x1b[3;4R", true, false,
       kProbe + "\x1b[3;7H", ""},
      {"keys typed around the answers", "", "a\x1b[1;1Rb\x1b[1;2Rc", false,
       true, kProbe + "\x1b[1;1H", "abc"},
      {"no answer: the locale", "", "", true, true, kProbe, ""},
      {"no answer, C locale", "", "x", false, false, kProbe, "x"},
      // More bytes than any answer: no answer, and no key is lost.
      {"a flood of keys: the locale", "", std::string(300, 'x'), true, true,
       kProbe, std::string(300, 'x')},
      {"utf8 set: nothing asked", "UTF8", "", false, true, "", ""},
      {"cp437 set: nothing asked", "cp437", "", true, false, "", ""},
  };
  for (const Case& c : cases) {
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    posix::Console console;
    console.Choose(pty.name, false);
    ASSERT_TRUE(console.Present()) << c.what;
    if (!c.answers.empty()) {
      ASSERT_EQ(write(pty.master, c.answers.data(), c.answers.size()),
                static_cast<ssize_t>(c.answers.size()));
    }
    EXPECT_EQ(console.Utf8(c.setting, c.locale), c.utf8) << c.what;
    EXPECT_EQ(Drain(pty.master), c.sent) << c.what;
    EXPECT_EQ(console.Read(), c.typed) << c.what;
    // Asked once: the same answer again without a word to the terminal.
    EXPECT_EQ(console.Utf8(c.setting, c.locale), c.utf8) << c.what;
    EXPECT_EQ(Drain(pty.master), "") << c.what;
    console.Detach();
  }
}

TEST(TerminalCharsetTest, SizeIsTheTerminals) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 100;
  ASSERT_EQ(ioctl(pty.master, TIOCSWINSZ, &size), 0);
  posix::Console console;
  console.Choose(pty.name, false);
  int rows = 0, cols = 0;
  console.Size(rows, cols);
  EXPECT_EQ(rows, 24);
  EXPECT_EQ(cols, 100);
  console.Detach();
  console.Size(rows, cols);
  EXPECT_EQ(rows, 0);  // no terminal: unknown
}

// What reaches the system log: drop-file and caller text with its CR, LF
// and ESC shown, never acted on by a terminal that shows the log.
TEST(SystemLogText, ControlBytesAreShownAsEscapes) {
  struct LogCase {
    std::string text, shown;
  } cases[] = {
      {"node 1: JOHN SMITH", "node 1: JOHN SMITH"},
      {"EVE\r\nFAKE LINE", "EVE\\x0d\\x0aFAKE LINE"},
      {"\x1b[2J\x7f", "\\x1b[2J\\x7f"},
      {"caf\x82", "caf\x82"},  // CP437 letters pass
  };
  for (const LogCase& c : cases) EXPECT_EQ(posix::VisibleText(c.text), c.shown);
}

}  // namespace
