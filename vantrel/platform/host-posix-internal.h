// The pieces of the POSIX host, one file per concern, that host-posix.cc
// puts together: clock, signals, terminal modes, the local console, the
// caller link and the shell.
#pragma once

#include <termios.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel/platform/host.h"

namespace vantrel::detail {

namespace posix {

// --- Environment (host-posix.cc) --------------------------------------------
// The variable's value, "" when it is unset.
std::string GetEnv(const char* name);
// The locale's character set is UTF-8, by the variables' usual precedence
// (LC_ALL, LC_CTYPE, LANG).
bool LocaleIsUtf8();

// --- Clock (clock-posix.cc) -------------------------------------------------
ClockTime LocalNow();
int64_t MonotonicNowMs();
// Sleeps ms; returns early (or at once) once a hangup has arrived.
void Sleep(int64_t ms);

// --- Signals (signals-posix.cc) ---------------------------------------------
// SIGPIPE ignored; SIGHUP and SIGTERM only noted (the door ends through its
// carrier-loss path); SIGINT, SIGQUIT (from outside) and SIGABRT put the
// console's colours and cursor and the terminals' modes back before they end
// the program. Idempotent; clears an earlier hangup.
void InstallSignalHandlers();
bool HangupSeen();
// SIGWINCH: how many times the terminal has been resized so far.
unsigned ResizesSeen();
// Readable once a hangup (or a resize) arrived since the last
// DrainHangupWake, so that a poll() wakes even when the signal came just
// before it.
int HangupWakeFd();
void DrainHangupWake();
// Around the sysop's shell: the keys of a cooked terminal (Ctrl-C, Ctrl-\,
// Ctrl-Z) must not end or stop the door while the shell runs.
void HoldTerminalSignals(bool hold);
// In a forked child before exec: every disposition back to the default.
void DefaultSignalsInChild();

// Where OnFatal sends the colour and cursor reset: the console's terminal,
// -1 for none. Set by the console as it takes and lets go of a terminal.
void SetFatalResetFd(int fd);

// --- System log (syslog-posix.cc) -------------------------------------------
// text with its control bytes as \xNN: a failure report may carry a board's
// or a caller's words, and a terminal that shows it would act on them.
std::string VisibleText(const std::string& text);
// One error line under ident (openlog's name, with the process id), its
// control bytes shown as VisibleText shows them; into the file VANTREL_LOG
// names instead, when it is set.
void SystemLog(const std::string& ident, const std::string& text);

// --- Terminal modes (tty-posix.cc) ------------------------------------------
enum class RawFor {
  kConsole,  // the sysop's terminal: 8 bits, no echo, no signals from keys
  kLink,     // a terminal the board handed over: character format left alone
  kSerial,   // a serial port: also the flow control of a SerialLine, HUPCL cleared
};

// How a serial line is run (link-serial-posix.cc): VANTREL_FLOW and
// VANTREL_CLOCAL.
struct SerialLine {
  bool rtscts = true;   // hardware flow control
  bool xonxoff = true;  // Ctrl-S / Ctrl-Q flow control
  bool clocal = false;  // no carrier-detect wire: carrier is never lost
};
// Reads the two settings; false with error for a value it does not know.
bool ParseSerialLine(const std::string& flow, const std::string& clocal,
                     SerialLine& line, std::string& error);
// Puts line's flow control and modem-line use into raw serial settings.
void ApplySerialLine(const SerialLine& line, termios& t);
bool IsTerminal(int fd);
// Saves the settings of fd's terminal (once per terminal, however many
// descriptors refer to it) and puts it into raw mode. False when fd is no
// terminal or the settings cannot be read.
// A serial port (kSerial) takes line's flow control (the default without).
bool MakeRaw(int fd, RawFor kind, const SerialLine* line = nullptr);
// The saved settings (cooked) or raw mode again, keeping the save.
void SetCooked(int fd, bool cooked);
// The saved settings back; the save is forgotten with the last reference.
void Release(int fd);
// Every saved terminal back as found. Async-signal-safe (atexit, signals).
void RestoreAllTerminals();
// fd a and b reach the same terminal, pipe, socket or file.
bool SameObject(int a, int b);

// --- The local console (terminal-posix.cc) ----------------------------------
class Console {
 public:
  // Chooses the sysop's terminal: setting is VANTREL_CONSOLE ("" when unset),
  // local whether the command line asked for a local session.
  void Choose(const std::string& setting, bool local);
  bool Present() const { return out_ >= 0; }
  bool Explicit() const { return explicit_; }  // named by VANTREL_CONSOLE
  int InFd() const { return in_; }
  int OutFd() const { return out_; }
  const std::string& Warning() const { return warning_; }
  // fd reaches the console's terminal (its input or its output).
  bool RefersTo(int fd) const;
  // No console any more: its terminal is put back and let go.
  void Detach();
  void Write(const std::string& bytes);
  std::string Read();
  void Cooked(bool cooked);
  // The terminal's size; 0 where it cannot be told.
  void Size(int& rows, int& cols) const;
  // Whether the terminal takes UTF-8, by setting (VANTREL_CONSOLE_CHARSET):
  // "utf8" or "cp437" as named; otherwise the terminal is asked (a UTF-8
  // character, then where the cursor went) and, when it does not answer,
  // localeUtf8 decides. Asked once; later calls give the same answer.
  bool Utf8(const std::string& setting, bool localeUtf8);
  // Input has ended (end of file, hang-up): no more keys, output stays.
  void DropInput() { in_ = -1; }

 private:
  void Take(int in, int out, bool own);
  int Ask();

  int in_ = -1, out_ = -1;  // -1: none
  bool own_ = false;        // in_/out_ is a descriptor we opened
  bool explicit_ = false;
  std::vector<int> raw_;  // descriptors put into raw mode
  std::string warning_;   // why VANTREL_CONSOLE could not be used
  int utf8_ = -1;  // the terminal's answer: 1 UTF-8, 0 not, 2 none, -1 unasked
  std::string typed_;     // keys that came in while the terminal was asked
};

// --- The caller link (link-posix.cc, link-serial-posix.cc) ------------------
class Link {
 public:
  // Opens linkName without changing any mode yet (see Prepare). telnet is the
  // VANTREL_TELNET setting.
  LinkInfo Open(const std::string& linkName, const std::string& telnet);
  // Puts the link's terminals into raw mode; after the console has let go
  // of a terminal they share.
  void Prepare();
  void Close();
  bool IsOpen() const { return info_.open; }
  int InFd() const { return in_; }
  int OutFd() const { return out_; }
  // The caller cannot be at the door's standard input: a serial device, or
  // a descriptor other than standard input.
  bool Elsewhere() const { return elsewhere_; }
  int Read(char* buffer, int max);
  // What the link takes at once, or within waitMs when it takes nothing;
  // -1 when the line is gone.
  int64_t Write(std::string_view bytes, int64_t waitMs);
  bool Carrier();
  void Purge();
  // The last wait found the caller's end readable (or hung up): the next
  // read need not ask first.
  void NoteReadable(bool readable) { readable_ = readable; }

 private:
  LinkInfo Fail(const std::string& linkName, const std::string& why);

  LinkInfo info_;
  SerialLine serial_;  // a serial device's settings
  bool connected_ = false;  // a connection we made to a listening board
  int in_ = -1, out_ = -1;
  bool own_ = false;  // a device we opened (closed by Close)
  bool socketIn_ = false, socketOut_ = false;
  bool elsewhere_ = false;
  bool modemLines_ = true;  // until the terminal says it has none (a pty)
  bool readable_ = false;
  // A board's terminal in blocking mode, opened again as a description of
  // our own in non-blocking mode: a write is then one call, with no timer
  // set and cleared around it, and the board's mode stays as it is. -1:
  // none (the timer it is).
  int writeFd_ = -1;
  std::vector<int> raw_;
};

// Descriptors the host opened itself: a board's fd:N never names one (a
// number the board meant but did not pass on may have been reused by us).
void NoteOwnFd(int fd);
void ForgetOwnFd(int fd);
bool IsOwnFd(int fd);

// A serial device opened for the link, not yet in raw mode; -1 with error.
int OpenSerial(const std::string& path, std::string& error);
// A terminal line's speed in bits per second; 0 when it cannot be told.
int64_t LineSpeed(int fd);

// A TCP connection to a board that listens for its door
// (link-connect-posix.cc). target is "HOST:PORT" ("[v6]:PORT" for an IPv6
// address); HOST is an address, localhost or a name in hostsFile (no name
// server is asked), and only the sysop's settings may name another host.
// -1 with error.
int ConnectOut(const std::string& target, std::string& error,
               const std::string& hostsFile = "/etc/hosts");
// The carrier-detect line of a terminal: 1 up, 0 down, -1 when the
// terminal has no modem lines to ask (a pseudo-terminal: ask no more).
int CarrierDetect(int fd);

// --- The sysop's shell (shell-posix.cc) -------------------------------------
// Runs shell interactively on the console's descriptors and waits for it.
// The link's descriptors are not handed to it.
void RunShell(const std::string& shell, int in, int out,
              const std::vector<int>& hide);

}  // namespace posix

}  // namespace vantrel::detail
