// The door framework's session operations: start-up, the caller link, the
// session limits, the input routine, prompts, file display, chat and shell,
// terminal detection, the sysop's keys, the error reporter and the return
// to the board.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "vantrel/terminal/keys.h"

namespace vantrel::detail {

class OpenLock;

// Start-up: command line, configuration file, drop file, status line, link.
void DoorStart();

// The one way back to the board: "Y" says goodbye first. Throws DoorEnd.
[[noreturn]] void ExitDoor(const std::string& mode);

// The caller link.
void OpenCallerLink();
void ArmCarrierWatch();
void DisarmCarrierWatch();
void CloseCallerLink();

// Session limits (the time accounting itself is the status rows', display.h).
void CheckTime(int32_t& lastKey);
// Whole seconds from now until the time limit or the inactivity time-out
// ends the visit at a check (0 when one is due now).
int32_t SecondsUntilLimits();
// Whole seconds from now until CheckTime can next act: the limits, and the
// idle refresh of a serial line.
int32_t SecondsUntilCheck();
[[noreturn]] void CarrierLost();
// For a wait that is not for input (a lock held by another node): carrier
// loss, a hang-up signal and the time limit end the visit as they do in the
// input routine. Nothing is watched outside a visit.
void CheckLimitsWhileBusy();

// Takes lock by trying without blocking, ten times a second, for up to
// seconds, with CheckLimitsWhileBusy between the tries. False when another
// process held it all that time.
bool TakeFileLock(OpenLock& lock, int32_t seconds);

// The input routine: the only place the door waits for keys. Returns the
// text typed ("-1" after its time-out; an arrow key's word with arrow keys
// on; ESC alone from the sysop in chat).
std::string GetInput(int16_t maxLength, int32_t timeout, int16_t echoFg,
                     int16_t echoBg, int16_t autoReturn,
                     const std::string& prompt, int16_t promptFg,
                     int16_t promptBg, int16_t row, int16_t col, int16_t echo);
// True when the last GetInput ended by its time-out (its "-1" is no text).
bool InputTimedOut();
// What GetInput runs after each refresh of the status rows while it waits
// (the door's own clock on its screen); the cursor is put back afterwards.
// None by default; an empty function removes it.
void SetWaitTick(std::function<void()> tick);

// " Press (ENTER) to Continue " and wait for ENTER.
void PressEnter();

// Sends a prepared ANSI screen file to both screens as stored.
void ShowAnsiFile(std::string& name, int16_t waitMode, int16_t abortable);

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
[[noreturn]] void ReportError(int16_t errorNumber, int16_t locationNumber,
                              const std::string& reason = {});
const char* ErrorMessage(int16_t errorNumber);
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
