// The error reporter: the end of the program after any run-time error.
// Only the sysop sees it; the caller's terminal gets nothing, and the drop
// file is left as the board wrote it. The reason, when there is one, goes
// below the message, to the host's failure report (standard error, system
// log) and never into VANTREL.ERR, whose line boards and sysops parse.
#include <cctype>
#include <exception>
#include <string>

#include "vantrel/screen/display.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/bios.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/host.h"
#include "vantrel/platform/context.h"

namespace vantrel::detail {

namespace {

struct ErrorText {
  int number;
  const char* message;
};

constexpr ErrorText kErrors[] = {
    {2, "Syntax Error"},
    {5, "Illegal Function Call"},
    {6, "Overflow"},
    {7, "Out of Memory"},
    {9, "Subscript out of range"},
    {11, "Division by Zero"},
    {13, "Type Mismatch"},
    {14, "Out of String Space"},
    {24, "Device Timeout"},
    {52, "Bad File Number"},
    {53, "File not found"},
    {54, "Bad File Mode"},
    {55, "File already OPEN"},
    {57, "Device I/O Error"},
    {58, "File Already Exists"},
    {61, "Disk Full"},
    {62, "Input Past End"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {68, "Device unavailable"},
    {70, "Permission denied"},
    {75, "Path/File access error"},
    {76, "Path not found"},
};

// Text at the local cursor in one attribute, cell by cell.
void LocalText(int row, int& col, const std::string& text, uint8_t attr) {
  for (char ch : text) {
    if (col > 80) return;
    console::SetCursor(row, col++);
    console::WriteCharAttr(static_cast<uint8_t>(ch), attr);
  }
}

}  // namespace

const char* ErrorMessage(int errorNumber) {
  for (const ErrorText& e : kErrors)
    if (e.number == errorNumber) return e.message;
  return "Undefined error";
}

std::string LogName() {
  std::string name = TheDoor().name.empty() ? "vantrel" : TheDoor().name;
  for (char& c : name)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

void ReportError(int errorNumber, int locationNumber,
                 const std::string& reason) {
  const std::string message = ErrorMessage(errorNumber);

  // The local screen only. There is no speaker to beep on.
  console::SetColor(15, 0);
  console::Clear();
  BigText("ERROR!", "#", 8, 20, 207);
  int col = 20;
  LocalText(20, col, message, 12 + 128);
  LocalText(20, col, "  Aborting.......", 15);
  if (!reason.empty()) {
    col = 1;
    LocalText(22, col, reason.substr(0, 80), 15);
  }
  console::SetCursor(21, 1);
  // Before start-up is through nobody but a console could watch the
  // screen: without one the board gets its node back at once.
  const bool starting = TheDoor().starting;
  if (!starting || TheHost().TerminalPresent()) PauseOrKey(2000);

  const std::string line = "Vantrel: ERROR # " + NumberText(errorNumber) +
                           " in Line" + NumberText(locationNumber) + " ON " +
                           DateText() + " AT " + TimeText() + "\r\n";
  // A log that cannot be written (disk full, locked by another node) must
  // not keep the program from ending.
  try {
    AppendToFile("VANTREL.ERR", line);
  } catch (const RunTimeError&) {
  } catch (const std::exception&) {
  }
  // Beyond the screen, which a node without a console does not show.
  try {
    // No node yet before the drop file is read.
    std::string text =
        Session.NodeNumber == 0 ? ""
                                : "node " + std::to_string(Session.NodeNumber) + ": ";
    text += "ERROR # " + std::to_string(errorNumber) + " in Line " +
            std::to_string(locationNumber) + " (" + message + ")";
    if (!reason.empty()) text += ": " + reason;
    if (starting)
      TheHost().ReportAtStart(LogName(), text);
    else
      TheHost().ReportFailure(LogName(), text);
  } catch (const std::exception&) {
  }
  if (TheDoor().linkOpen) {
    try {
      CloseCallerLink();
    } catch (const RunTimeError&) {
    } catch (const std::exception&) {
    }
  }
  // A door that could not start tells the board (and a sysop's shell) so.
  throw DoorEnd{starting ? kStartFailed : 0};
}

}  // namespace vantrel::detail
