// Start-up: the command line, the configuration file and the board's drop
// file become the session record; then the status line and the caller link.
// Every step records its location first, so an error log line names it.
#include <cctype>
#include <string>
#include <vector>

#include "vantrel/screen/display.h"
#include "vantrel/dropfile/formats.h"
#include "vantrel/dropfile/getsys.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/session/node.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/bios.h"
#include "vantrel/platform/cmdline.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/host.h"
#include "vantrel/platform/locations.h"
#include "vantrel/platform/writable.h"
#include "vantrel/platform/context.h"

namespace vantrel::detail {

namespace {

using Config = std::vector<std::string>;  // the configuration file's lines

// Everything before the link opens is for the sysop's eyes only.
void LocalBeep() { console::Write("\a"); }

// The pause that lets the sysop read a start-up screen: only a console
// shows one, so without it the board gets its node back at once.
void PauseForConsole(int seconds) {
  if (TheHost().TerminalPresent()) DelaySeconds(seconds);
}

void SetLocalValues() {
  SessionRecord& s = Session;
  s.UserName = s.FirstName = "SysOp";
  s.MinutesLeft = 999;
  s.TimesOn = 1;
  s.BbsName = "Local";
  s.ComPort = s.NodeNumber = 1;
  s.LocalMode = true;
  s.LocalDisplay = true;
  SetCallTime(HourMinuteText());
  std::string today = DateText();  // mm-dd-yyyy
  s.LastCallDate = today.substr(0, 2) + today.substr(3, 2) + today.substr(8, 2);
  s.BaudText = s.LockedSpeedText = "LOCAL";
  s.AnsiMode = s.ColorMode = true;
}

[[noreturn]] void NoConfigurationFile() {
  console::Clear();
  LocalBeep();
  BigText("ERROR!", "#", 8, 20, 207);
  console::SetCursor(20, 20);
  console::Write("No Configuration file has been specified!");
  TheHost().ReportAtStart(LogName(), "No Configuration file has been specified!");
  PauseForConsole(3);
  throw DoorEnd{kNoArguments};
}

// given: the drop file's path as the sysop wrote it.
[[noreturn]] void UnknownDropFile(const std::string& given) {
  TheHost().ReportAtStart(
      LogName(), given + ": no drop-file format has this name (the file's name "
                         "chooses its format: " +
                     dropfile::FormatNames() + ")");
  LocalBeep();
  console::Write(
      "\r\n"
      "Configuration error!  You must specify the path to one of the "
      "following:\r\n"
      "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,\r\n"
      "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS or TRIBBS.SYS\r\n");
  PauseForConsole(3);
  throw DoorEnd{kStartFailed};
}

// "-FD" reads like /FD but is not: the door goes on without it, and says so.
void WarnMisspelledFossil(const ParsedCommandLine& command) {
  for (const std::string& arg : command.args) {
    const std::string word = Upper(Trim(arg));
    if (word == "-FD" || word == "\\FD")
      TheHost().ReportAtStart(
          LogName(), arg + " is not /FD: the door goes on without /FD (write /FD "
                           "when the caller is on standard input and output)");
  }
}

// A local session started by a board on a terminal nobody named as the
// sysop's: the caller may well be at it (Synchronet's standard I/O doors
// write DOOR32.SYS comm type 0), and would wait for ever for a door that
// shows and reads nothing there.
std::string LocalOnUnnamedTerminal() {
  const SessionRecord& s = Session;
  std::string console = TheHost().Env("VANTREL_CONSOLE");
  std::string setup = s.CommType != CommKind::None
                          ? "comm type " + std::to_string(static_cast<int>(s.CommType))
                          : std::string("a local logon");
  setup += TheDoor().useFossil ? ", /FD" : ", no /FD";
  setup += console.empty() ? ", VANTREL_CONSOLE unset"
                           : ", VANTREL_CONSOLE=" + console;
  return s.DropFileGiven + " says the session is local (" + setup +
         "), but standard input is a terminal that is not the sysop's "
         "console: give /FD when the caller is on standard input and "
         "output, or name this terminal in VANTREL_CONSOLE when it is the "
         "sysop's";
}

// Each token's first occurrence, in this order, becomes the variable's value.
void ExpandTokens(std::string& path) {
  static const char* const kTokens[] = {"PCBDRIVE", "PCBDIR", "PCBNODE",
                                        "WCNODEID"};
  for (const char* name : kTokens) {
    std::string token = std::string("%") + name + "%";
    size_t at = path.find(token);
    if (at != std::string::npos)
      path.replace(at, token.size(), TheHost().Env(name));
  }
}

// --node N: one configuration file serves every node, %NODE% in it
// standing for the node's number.
void NodeInConfiguration(Config& config, const ParsedCommandLine& command) {
  if (!command.Has("node")) return;
  std::string node = command.Value("node");
  bool number = !node.empty() && node.size() <= 5;
  for (char c : node) number = number && c >= '0' && c <= '9';
  if (!number) Fail(5, "--node " + node + ": not a node number");
  const std::string token = "%NODE%";  // in any case, like the other tokens
  for (std::string& line : config) {
    for (size_t at = 0; (at = Upper(line).find(token, at)) != std::string::npos;
         at += node.size())
      line.replace(at, token.size(), node);
  }
}

// The host part of --connect HOST:PORT names this machine. Another host is
// only ever named by the sysop in VANTREL_COM<n>=tcp:HOST:PORT: a command
// line is put together by the board, from templates that may carry a
// caller's words.
bool Loopback(const std::string& target) {
  size_t colon = target.rfind(':');
  std::string host = target.substr(0, colon == std::string::npos ? 0 : colon);
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (host == "localhost" || host == "[::1]") return true;
  if (host.compare(0, 4, "127.") != 0) return false;
  int dots = 0;
  for (char c : host) {
    if (c == '.') ++dots;
    else if (c < '0' || c > '9') return false;
  }
  return dots == 3;
}

// --connect HOST:PORT: the link is a connection to a board that listens,
// whatever the drop file says about the link.
void ConnectOption() {
  SessionRecord& s = Session;
  if (!s.Command.Has("connect")) return;
  std::string target = s.Command.Value("connect");
  if (!Loopback(target))
    Fail(68, "--connect " + target +
                 ": not this machine (name another host in "
                 "VANTREL_COM<n>=tcp:HOST:PORT)");
  s.CallerLinkSpec = "tcp:" + target;
  s.LinkTelnet = TelnetMode::Auto;  // raw unless VANTREL_TELNET=1
}

// Lines 1 to 4 of the configuration file; the drop file's reader after it.
// configGiven: the file's path as the command line has it.
void ReadConfiguration(const std::string& configPath, const std::string& configGiven) {
  At(LocStartConfigFile);
  std::string why;
  if (int number = ReadProblem(configPath, why))
    Fail(number, configGiven + ": cannot read the configuration file: " + why);
  std::vector<std::string> config = ReadTextLines(configPath);
  if (config.size() < 4) Fail(62, configGiven + ": fewer than four lines");
  SessionRecord& s = Session;
  NodeInConfiguration(config, s.Command);
  if (s.Command.Has("dropfile")) {
    // The board's own path for this node, as it gave it: no tokens.
    std::string given = Trim(s.Command.Value("dropfile"));
    s.DropFilePath = Upper(given);
    s.DropFileGiven = given;
    RememberSpelling(given);
  } else {
    s.DropFilePath = Upper(Trim(config[0]));
    ExpandTokens(s.DropFilePath);
    std::string written = Trim(config[0]);
    ExpandTokens(written);
    s.DropFileGiven = written;
    RememberSpelling(written);
  }
  s.BbsName = Trim(config[1]);
  s.SysopFirstName = Trim(config[2]);
  s.SysopLastName = Trim(config[3]);
  s.SysopFullName = s.SysopFirstName + " " + s.SysopLastName;

  // The drop file's name picks its reader from the table of formats.
  At(LocStartSelectReader);
  const dropfile::DropFormat* format = dropfile::FormatNamed(s.DropFilePath);
  if (!format) UnknownDropFile(s.DropFileGiven);
  format->read(config);
}

}  // namespace

void DoorStart() {
  SessionRecord& s = Session;
  // Parsed once: the session mode, the switches and the exit path all go by
  // this, whenever they run.
  s.Command = ParseCommandLine(TheHost().Arguments());
  TheDoor().starting = true;
  const ParsedCommandLine& command = s.Command;

  At(LocStartDosVersion);
  if (DosVersion().major < 3) {
    LocalBeep();
    console::Clear();
    console::Write("\r\nThis program requires the use of DOS 3.x and above!!\r\n");
    LocalBeep();
    DelaySeconds(3);
    ExitDoor(Farewell::None);
  }

  At(LocStartFields);
  s.TimeAdjust = 0;

  At(LocStartClock);
  s.DoorStartMinutes = MinutesSinceMidnight();
  TheDoor().lastKeyTime = SecondsSinceMidnight();

  At(LocStartCursor);
  TheDoor().arrowKeys = false;
  s.CursorRow = s.CursorCol = 1;

  At(LocStartCommandLine);
  if (command.irqSwitch)
    TheDoor().comIrq = ParseInt(command.irqFromEnv ? TheHost().Env("IRQ")
                                                    : command.irqText);

  At(LocStartFossil);
  if (command.fossil) TheDoor().useFossil = true;
  else WarnMisspelledFossil(command);

  At(LocStartConfigPath);
  std::string configPath = command.configPath;

  At(LocStartLocalValues);
  if (command.local) {
    SetLocalValues();
  } else {
    At(LocStartNoConfig);
    configPath = Trim(configPath);
    if (configPath.empty()) NoConfigurationFile();
    std::string given = configPath;
    for (const std::string& arg : command.args)
      if (Upper(Trim(arg)) == configPath) {
        given = Trim(arg);
        RememberSpelling(given);  // as the board's command line has it
        break;
      }
    ReadConfiguration(configPath, given);
    s.DropFileRead = true;
  }

  At(LocStartComplete);
  if (s.FirstName.empty()) {
    size_t space = s.UserName.find(' ');
    if (space != std::string::npos) s.FirstName = s.UserName.substr(0, space);
  }

  // The scores and bulletins are written here at the end of the visit: a
  // directory the board's user cannot write is found now, before the
  // caller plays a game whose score would be lost.
  At(LocStartDoorDirectory);
  std::string why;
  if (int number = DirectoryWriteError(".", why)) Fail(number, why);

  At(LocStartLocalMode);
  s.LocalMode = s.BaudText == "LOCAL";
  if (s.LocalMode && !command.local && TheHost().UnnamedTerminalOnStdio())
    Fail(68, LocalOnUnnamedTerminal());

  At(LocStartStatusLine);
  ShowStatusLine();

  At(LocStartCursorBack);
  int row = 1, col = 1;
  console::GetCursor(row, col);
  // The tracked cursor never enters the status rows.
  s.CursorRow = static_cast<int16_t>(row > 23 ? 23 : row);
  s.CursorCol = static_cast<int16_t>(col);

  At(LocStartOpenLink);
  if (!s.LocalMode) {
    ConnectOption();
    OpenCallerLink();
    ArmCarrierWatch();
  }
  TheDoor().starting = false;

  // The console for viewers, headless or not.
  PublishNode();
}

}  // namespace vantrel::detail
