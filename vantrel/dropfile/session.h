// The session record: what the board told us about this session (what the
// door itself keeps while it runs is the door context's, context.h).
// Filled once at start-up (local values, configuration file, one drop-file
// reader), changed in a few fields while the door runs, read by the writer
// at exit. Plain values: how a board spells them (16-bit numbers, -1 or "Y"
// for true) is the business of each format's reader and writer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vantrel/dropfile/kind.h"
#include "vantrel/platform/cmdline.h"

namespace vantrel::detail {

// Telnet on the caller's link: as the link turns out (a TCP socket speaks
// it), never, or always.
enum class TelnetMode { Auto, Off, On };

// DOOR32.SYS line 1, the kind of connection; None for the other formats. A
// number the file gives beyond these is kept as it is.
enum class CommKind : int { None = -1, Local = 0, Serial = 1, Telnet = 2 };

// What one format keeps for its own writer; each format derives its struct.
struct FormatKept {
  virtual ~FormatKept() = default;
};

struct SessionRecord {
  // --- Caller identity -------------------------------------------------
  std::string UserName;          // caller's full name (status line, top ten)
  std::string FirstName;         // caller's first name
  std::string LastName;          // caller's last name
  std::string UserAlias;         // alias; pass-through
  std::string UserCity;          // where the caller calls from
  std::string HomePhone;         // home or voice phone; pass-through
  std::string DataPhone;         // business or data phone; pass-through
  std::string UserPassword;      // password; pass-through, never shown
  std::string BirthDate;         // birth date as text; pass-through
  int UserRecord = 0;            // record number in the board's user file
  int SecurityLevel = 0;         // security level (sysop keys step it)
  std::string ExpertMode;        // "Y" or "N" as the board wrote it
  std::string Protocol;          // default transfer protocol letter
  std::string UserComment;       // comment about the caller; pass-through
  std::string ExpirationDate;    // subscription expiration as written
  int TimesOn = 0;               // number of calls made
  std::string LastCallDate;      // previous call, mm-dd-yy (status line)
  std::string LastCallDateText;  // CALLINFO.BBS line 18 as read
  std::string LastCallTime;      // time of the previous call; pass-through
  std::string LastScanDate;      // last new-files scan; pass-through
  int ScreenLength = 0;          // lines per page; pass-through
  int Uploads = 0;               // uploads (status line)
  int Downloads = 0;             // downloads (status line)
  int UploadK = 0;               // kilobytes uploaded; pass-through
  int DownloadK = 0;             // kilobytes downloaded; pass-through
  int DailyDownloadK = 0;        // kilobytes downloaded today; pass-through
  int DailyDownloadLimitK = 0;   // daily download limit; pass-through
  int FilesToday = 0;            // files downloaded today; pass-through
  int DailyFileLimit = 0;        // pass-through
  int DefaultColor = 0;          // pass-through
  int TimeCredits = 0;           // pass-through
  int DoorsOpened = 0;           // pass-through
  int MessagesLeft = 0;          // messages left; pass-through
  std::string ConferencesText;   // conferences registered in; pass-through
  std::string ConferenceText;    // conference the caller came from

  // --- Connection --------------------------------------------------------
  int ComPort = 0;               // serial port 1..15; 0 = none
  std::string BaudText;          // connect speed; "LOCAL" decides LocalMode
  std::string LockedSpeedText;   // computer-to-modem speed
  int DataBits = 0;              // pass-through
  int NodeNumber = 0;            // the board's node number
  bool ErrorCorrecting = false;  // an error-correcting connection
  bool LocalMode = false;        // no caller link at all
  bool LocalDisplay = false;     // mirror output on the local screen
  std::string PortText;          // the port line exactly as read
  std::string DoorSysSpeedText;  // DOOR.SYS line 2 exactly as read
  std::string RecordLockingText; // record-locking line as read
  bool PrinterOn = false;        // sysop printer toggle
  bool PageBell = false;         // sysop page-bell toggle
  bool CallerAlarm = false;      // caller-alarm toggle
  std::string CallerLinkSpec;    // link named by the drop file itself
                                 // ("fd:N", "stdio"); empty: VANTREL_COM<n>
  TelnetMode LinkTelnet = TelnetMode::Auto;

  // --- Terminal ----------------------------------------------------------
  std::string GraphicsMode;      // board's graphics setting as text
  bool ColorMode = false;        // colour codes may be sent
  bool AnsiMode = false;         // caller's terminal understands ANSI
  std::string AnsiNgText;        // ANSI-in-non-graphics line; pass-through

  // --- Time (minutes since midnight or durations in minutes) -------------
  int MinutesLeft = 0;           // minutes left when the door started
  std::string SecondsLeftText;   // seconds left as text; pass-through
  std::string CallTimeText;      // logon time hh:mm (status line)
  int CallTimeMinutes = 0;       // CallTimeText as minutes since midnight
  std::string LogonText;         // logon line as read; pass-through
  int LogonSeconds = 0;          // logon seconds since midnight; pass-through
  int DoorStartMinutes = 0;      // minutes since midnight at door start
  int TimeAdjust = 0;            // minutes taken by the sysop (negative: given)
  int TimeAllowed = 0;           // minutes allowed; pass-through
  int ElapsedTimeOn = 0;         // minutes used today per the user file
  std::string EventTime;         // board's next event; pass-through

  // --- Board, files and paths --------------------------------------------
  std::string DropFilePath;      // full path of the drop file
  std::string DropFileGiven;     // DropFilePath as the sysop wrote it (not
                                 // upper-cased), for the messages
  CommKind CommType = CommKind::None;
  DropKind DropFileKind = DropKind::None;  // the format read (formats.h)
  bool DropFileRead = false;     // the drop file was read whole: only then
                                 // may it be written back
  bool ErrorWritesBack = false;  // a run-time error writes it back too
  std::string BbsName;           // board name from the configuration file
  std::string DropBbsName;       // board name as the drop file gives it
  std::string SysopFirstName;    // sysop's first name
  std::string SysopLastName;     // sysop's last name
  std::string SysopFullName;     // first, one blank, last
  std::string DoorSysSysopName;  // DOOR.SYS line 35; pass-through
  std::string MainPath;          // DOOR.SYS line 33; pass-through
  std::string GenPath;           // DOOR.SYS line 34; pass-through
  std::string UsersFilePath;     // PCBoard user file (from PCBOARD.DAT)
  std::string SysopFlagText;     // PCBoard sysop flag; empty for a blank
  std::string NodeChatStatus;    // PCBoard node-chat character
  std::string LanguageExt;       // PCBoard language extension
  int DownloadBytesAllowed = 0;  // bytes the caller may download

  // --- What the drop file gives back as read -----------------------------
  // The lines and fields no other part of the door reads, kept for the
  // writer in the format's own struct (its file defines it; Kept<T>() in
  // formats.h reaches it).
  std::shared_ptr<FormatKept> Kept;
  // The text drop file as the board wrote it, the kind it was read as, and
  // the lines its writer gave for the record as read (writeback.h).
  std::string BoardText;
  DropKind BoardTextKind = DropKind::None;
  std::vector<std::string> BoardTextAsRead;
  // Raw binary records kept for the writers ("kept" bytes go back as read).
  std::string PcboardSysBytes;   // the 128-byte PCBOARD.SYS record
  std::string UserFileBytes;     // the caller's 400-byte user-file record

  // --- Door state ----------------------------------------------------------
  int16_t CursorRow = 1;         // tracked row 1..23 for the next output
  int16_t CursorCol = 1;         // tracked column 1..80
  ParsedCommandLine Command;     // the command line, parsed once at start
};

// The one session of this run.
extern SessionRecord Session;

// Puts the record back to its starting values (tests run many sessions).
void ResetSession();

}  // namespace vantrel::detail
