// What the drop-file tests share: checked-in fixtures, a visit on the fake
// clock, the written file compared with the one expected, and the error a
// reader refuses a file with.
#pragma once

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "vantrel/dropfile/session.h"
#include "vantrel/dropfile/timeleft.h"
#include "vantrel/screen/display.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "tests/test_support.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

class DropFileTest : public DoorTest {
 protected:
  // A file under tests/fixtures/, byte for byte.
  static std::string Fixture(const std::string& name) {
    std::string bytes;
    std::ifstream in(SourcePath("tests/fixtures/" + name), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    EXPECT_FALSE(bytes.empty()) << "missing fixture " << name;
    return bytes;
  }

  // Puts bytes in the temporary directory as name and makes it the drop
  // file, named in upper case as start-up does.
  void Install(const std::string& name, const std::string& bytes) {
    WriteFile(name, bytes);
    Session.DropFilePath = Upper((dir / name).string());
  }

  // A PCBoard node's user file and the PCBOARD.DAT that names it (line
  // 29), from the fixtures; datLines changes other lines of PCBOARD.DAT.
  void PcboardUserFile(std::map<int, std::string> datLines = {}) {
    datLines.emplace(29, (dir / "USERS").string());
    WriteFile("PCBOARD.DAT",
              WithLines(Fixture("pcboard/PCBOARD.DAT"), datLines));
    WriteFile("USERS", Fixture("pcboard/USERS"));
  }

  // The door starts at hh:mm (the fake clock and DoorStartMinutes).
  void StartAt(int hour, int minute) {
    host.SetTime(hour, minute);
    Session.DoorStartMinutes = static_cast<int16_t>(hour * 60 + minute);
  }

  // The caller spends minutes in the door.
  void Spend(int minutes) {
    int end = Session.DoorStartMinutes + minutes;
    host.SetTime(end / 60 % 24, end % 60);
  }

  // The caller has minutes left now: the door started this minute with
  // them (the minutes left are worked out from the clock).
  static void LeaveMinutes(int minutes) {
    Session.DoorStartMinutes = MinutesSinceMidnight();
    Session.MinutesLeft = minutes;
    Session.TimeAdjust = 0;
  }

  // Line n (1 first) as write gives it for the record alone, not the
  // board's bytes of a line it gives unchanged: what the format keeps for
  // its writer shows here. Empty past the last line written.
  std::string RecordLine(void (*write)(), int n) {
    const std::string path = Session.DropFilePath;
    const DropKind kind = Session.BoardTextKind;
    Session.BoardTextKind = DropKind::None;
    Session.DropFilePath = (dir / "RECORD.OUT").string();
    write();
    Session.DropFilePath = path;
    Session.BoardTextKind = kind;
    std::vector<std::string> lines = Split(ReadFile("RECORD.OUT"));
    return static_cast<size_t>(n) <= lines.size() ? lines[n - 1] : std::string();
  }

  // CR LF lines of a text file (the last line end optional).
  static std::vector<std::string> Split(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
      size_t lf = bytes.find('\n', start);
      size_t end = lf == std::string::npos ? bytes.size() : lf;
      std::string line = bytes.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      if (lf == std::string::npos) break;
      start = lf + 1;
    }
    return lines;
  }

  // The text file with the numbered lines (1 is the first) replaced.
  static std::string WithLines(const std::string& bytes,
                               const std::map<int, std::string>& changes) {
    std::vector<std::string> lines = Split(bytes);
    for (const auto& [n, text] : changes) {
      if (static_cast<size_t>(n) > lines.size()) lines.resize(n);
      lines[n - 1] = text;
    }
    return CrLfLines(lines);
  }

  // The run-time error body fails with; number 0 when it returns.
  static RunTimeError ErrorOf(const std::function<void()>& body) {
    try {
      body();
    } catch (const RunTimeError& e) {
      return e;
    }
    return RunTimeError{0, {}};
  }
};
