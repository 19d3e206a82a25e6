// The door framework's session operations: start-up, the caller link, the
// session limits, the input routine, prompts, file display, chat and shell,
// terminal detection, the sysop's keys, the error reporter and the return
// to the board.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "vantrel/terminal/keys.h"
#include "vantrel/screen/style.h"

namespace vantrel::detail {

class OpenLock;

// door.h's AskOptions and FileOptions, for the session layer (the twins of
// style.h say why).
struct AskOptions {
  std::string prompt;  // shown first, at (row, col)
  int maxLength = 1;   // characters the caller may type; 0: no limit
  int row = 0;         // where the prompt goes; 0 as in Style
  int col = 0;
  int promptFg = White, promptBg = Black;
  int echoFg = White, echoBg = Black;  // colour of the typed characters
  int timeoutSeconds = 0;   // 0: none (the inactivity limit still holds)
  bool autoReturn = false;  // the answer ends at maxLength without ENTER
  bool echo = true;         // typed characters are shown
  bool newLine = true;      // CR LF once the answer is complete
  bool markup = false;      // colour markers in the prompt take effect
};

struct FileOptions {
  bool waitForEnter = true;  // PressEnter once the file is shown
  bool stoppable = true;     // Q, X or space from either side stops it
};

// Start-up: command line, configuration file, drop file, status line, link.
void DoorStart();

// How a visit ends: with the caller thanked and told where they return to,
// or without a word (the line is gone, the door could not start).
enum class Farewell { Thanks, None };

// The one way back to the board. Throws DoorEnd.
[[noreturn]] void ExitDoor(Farewell farewell);

// The caller link.
void OpenCallerLink();
void ArmCarrierWatch();
void DisarmCarrierWatch();
void CloseCallerLink();

// Session limits (the time accounting itself is the status rows', display.h),
// counted from the caller's last key (LastKeyTime; none yet: now).
void CheckTime();
// Whole seconds from now until the time limit or the inactivity time-out
// ends the visit at a check (0 when one is due now).
int SecondsUntilLimits();
// Whole seconds from now until CheckTime can next act: the limits, and the
// idle refresh of a serial line.
int SecondsUntilCheck();
[[noreturn]] void CarrierLost();
// For a wait that is not for input (a lock held by another node): carrier
// loss, a hang-up signal and the time limit end the visit as they do in the
// input routine. Nothing is watched outside a visit.
void CheckLimitsWhileBusy();

// Takes lock by trying without blocking, ten times a second, for up to
// seconds, with CheckLimitsWhileBusy between the tries. False when another
// process held it all that time.
bool TakeFileLock(OpenLock& lock, int seconds);

// The input routine: the only place the door waits for keys. Returns what
// was typed (an arrow key's word with arrow keys on; ESC alone from the
// sysop in chat), or nullopt when the time-out passed first.
std::optional<std::string> GetInput(const AskOptions& options);
// What GetInput runs after each refresh of the status rows while it waits
// (the door's own clock on its screen); the cursor is put back afterwards.
// None by default; an empty function removes it.
void SetWaitTick(std::function<void()> tick);

// " Press (ENTER) to Continue " and wait for ENTER.
void PressEnter();

// Sends a prepared ANSI screen file to both screens as stored.
void ShowAnsiFile(const std::string& given, const FileOptions& options = {});

// The sysop key table: acts on a local key the input routine hands over;
// Home shows or hides the key help on rows 24 and 25.
void SysopKey(Key key);
void ToggleKeyHelp();
// The same for a key from an attached viewer, whose peer was proven the
// door's uid or root: trusted whatever the local console is.
void ViewerSysopKey(Key key);

// Shows "ERROR!", logs the line in VANTREL.ERR, gives the port back and ends
// the program (throws DoorEnd).
// reason (the path, the device, the system's or the exception's text) is
// shown below the message and goes to the host's failure report (standard
// error, system log); VANTREL.ERR's line is the same with or without it.
[[noreturn]] void ReportError(int errorNumber, int locationNumber,
                              const std::string& reason = {});
const char* ErrorMessage(int errorNumber);
// The door's name as the system log shows it: lower case, "vantrel" when
// the door gave none.
std::string LogName();

// Sysop chat (F10) and the command shell (F5), nested inside a wait.
void SysopChat();
void SysopShell();

// Asks the caller's terminal for its cursor position; sets AnsiMode.
void DetectTerminal();

// Runs a door's body with the framework's error trap: a run-time error goes
// to ReportError with its reason; any other C++ exception is reported the
// same way with its text. The drop file is written back first, where one was
// read whole, for an exception, and for a run-time error when the door asked
// for that (ErrorWritesBack). Every end comes back here, and the sysop's
// terminal is put back as it was found. Returns the exit code: 0, or
// kStartFailed / kNoArguments when DoorStart could not start the door
// (errors.h).
int RunDoor(void (*body)());

}  // namespace vantrel::detail
