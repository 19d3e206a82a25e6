// The session record: what the board told us about this session (what the
// door itself keeps while it runs is the door context's, context.h).
// Filled once at start-up (local values, configuration file, one drop-file
// reader), changed in a few fields while the door runs, read by the writer
// at exit. Flags: -1 true / 0 false for display and terminal flags, 1 true
// for the state flags the door sets itself (each comment says which).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vantrel/platform/cmdline.h"

namespace vantrel::detail {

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
  int16_t UserRecord = 0;        // record number in the board's user file
  int32_t SecurityLevel = 0;     // security level (sysop keys step it)
  std::string ExpertMode;        // "Y" or "N" as the board wrote it
  std::string Protocol;          // default transfer protocol letter
  std::string UserComment;       // comment about the caller; pass-through
  std::string ExpirationDate;    // subscription expiration as written
  int16_t TimesOn = 0;           // number of calls made
  std::string LastCallDate;      // previous call, mm-dd-yy (status line)
  std::string LastCallDateText;  // CALLINFO.BBS line 18 as read
  std::string LastCallTime;      // time of the previous call; pass-through
  std::string LastScanDate;      // last new-files scan; pass-through
  int16_t ScreenLength = 0;      // lines per page; pass-through
  int32_t Uploads = 0;           // uploads (status line)
  int32_t Downloads = 0;         // downloads (status line)
  int32_t UploadK = 0;           // kilobytes uploaded; pass-through
  int32_t DownloadK = 0;         // kilobytes downloaded; pass-through
  int32_t DailyDownloadK = 0;    // kilobytes downloaded today; pass-through
  int32_t DailyDownloadLimitK = 0;  // daily download limit; pass-through
  int32_t FilesToday = 0;        // files downloaded today; pass-through
  int16_t DailyFileLimit = 0;    // pass-through
  int16_t DefaultColor = 0;      // pass-through
  int16_t TimeCredits = 0;       // pass-through
  int16_t DoorsOpened = 0;       // pass-through
  int32_t MessagesLeft = 0;      // messages left; pass-through
  std::string ConferencesText;   // conferences registered in; pass-through
  std::string ConferenceText;    // conference the caller came from

  // --- Connection --------------------------------------------------------
  int16_t ComPort = 0;           // serial port 1..15; 0 = none
  std::string BaudText;          // connect speed; "LOCAL" decides LocalMode
  std::string LockedSpeedText;   // computer-to-modem speed
  int16_t DataBits = 0;          // pass-through
  int16_t NodeNumber = 0;        // the board's node number
  int16_t ErrorCorrecting = 0;   // 1: error-correcting connection (every
                                 // reader sets 1, writers test nonzero)
  int16_t LocalMode = 0;         // 1: no caller link at all; 0: remote
  int16_t LocalDisplay = 0;      // -1: mirror output on the local screen
  std::string PortText;          // the port line exactly as read
  std::string DoorSysSpeedText;  // DOOR.SYS line 2 exactly as read
  std::string RecordLockingText; // record-locking line as read
  int16_t PrinterOn = 0;         // -1/0 sysop printer toggle
  int16_t PageBell = 0;          // -1/0 sysop page-bell toggle
  int16_t CallerAlarm = 0;       // -1/0 caller-alarm toggle
  std::string CallerLinkSpec;    // link named by the drop file itself
                                 // ("fd:N", "stdio"); empty: VANTREL_COM<n>
  int16_t LinkTelnet = -1;       // -1: decide from the descriptor; 0 off; 1 on

  // --- Terminal ----------------------------------------------------------
  std::string GraphicsMode;      // board's graphics setting as text
  int16_t ColorMode = 0;         // -1: colour codes may be sent
  int16_t AnsiMode = 0;          // -1: caller's terminal understands ANSI
  std::string AnsiNgText;        // ANSI-in-non-graphics line; pass-through

  // --- Time (minutes since midnight or durations in minutes) -------------
  int16_t MinutesLeft = 0;       // minutes left when the door started
  std::string SecondsLeftText;   // seconds left as text; pass-through
  std::string CallTimeText;      // logon time hh:mm (status line)
  int16_t CallTimeMinutes = 0;   // CallTimeText as minutes since midnight
  std::string LogonText;         // logon line as read; pass-through
  int32_t LogonSeconds = 0;      // logon seconds since midnight; pass-through
  int16_t DoorStartMinutes = 0;  // minutes since midnight at door start
  int16_t TimeAdjust = 0;        // minutes taken by the sysop (negative: given)
  int16_t NowMinutes = 0;        // now, +1440 once midnight passed in the door
  int16_t MinutesInDoor = 0;     // NowMinutes - DoorStartMinutes
  int16_t MinutesUsed = 0;       // minutes since the caller's logon
  int16_t TimeLeftNow = 0;       // minutes left now, never below 0
  int16_t TimeAllowed = 0;       // minutes allowed; pass-through
  int16_t ElapsedTimeOn = 0;     // minutes used today per the user file
  std::string EventTime;         // board's next event; pass-through

  // --- Board, files and paths --------------------------------------------
  std::string DropFilePath;      // full path of the drop file
  std::string DropFileGiven;     // DropFilePath as the sysop wrote it (not
                                 // upper-cased), for the messages
  int16_t CommType = -1;         // DOOR32.SYS line 1; -1 for other formats
  int16_t DropFileKind = 0;      // format read (see putsys.h); 0 = none
  int16_t DropFileRead = 0;      // 1 once the drop file was read whole: only
                                 // then may it be written back
  int16_t ErrorWritesBack = 0;   // 1: a run-time error writes it back too
  std::string BbsName;           // board name from the configuration file
  std::string DropBbsName;       // board name as the drop file gives it
  std::string SysopFirstName;    // sysop's first name
  std::string SysopLastName;     // sysop's last name
  std::string SysopFullName;     // first, one blank, last
  std::string DoorSysSysopName;  // DOOR.SYS line 35; pass-through
  std::string MainPath;          // DOOR.SYS line 33; pass-through
  std::string GenPath;           // DOOR.SYS line 34; pass-through
  std::string UsersFilePath;     // PCBoard user file (from PCBOARD.DAT)
  int16_t UsersSysVersion = 0;   // USERS.SYS version word
  std::string SysopFlagText;     // PCBoard sysop flag; empty for a blank
  std::string NodeChatStatus;    // PCBoard node-chat character
  std::string LanguageExt;       // PCBoard language extension
  int32_t DownloadBytesAllowed = 0;  // bytes the caller may download

  // --- Pass-through slots written back as read ---------------------------
  std::string CallInfo10;
  int32_t CallInfo16 = 0;
  std::string CallInfo24;
  std::string CallInfo27;
  std::string CallInfoLocalText;
  std::string CallInfo32;
  std::string ConnectTypeText;
  std::string CallInfo34;
  std::string CallInfo36;
  std::string UserInfo9, UserInfo12;
  int16_t UserInfo10 = 0;
  int16_t UserInfo11 = 0, UserInfo13 = 0;
  std::string UserInfo16;
  int32_t UserInfo17 = 0, UserInfo18 = 0;
  int32_t SfDoors8 = 0;
  std::string SfDoors9, SfDoors17, SfDoors18, SfDoors19, SfDoors20, SfDoors22,
      SfDoors23;
  std::string SfDoors10;
  int32_t SfDoors16 = 0;
  int32_t SfDoors25 = 0;
  std::string DropExtraLine;
  std::string DorInfoBaudLine;
  std::string DorInfoSysopFirst, DorInfoSysopLast;
  std::string TriBbs15;
  std::string UsersSysDailyBytes;  // USERS.SYS bytes 154-157, kept as read
  int32_t UsersSysLong228 = 0, UsersSysLong232 = 0;
  int32_t UsersSysLong250 = 0;
  int16_t UsersSysByte236 = 0;
  // The text drop file as the board wrote it, the kind it was read as, and
  // the lines its writer gave for the record as read (writeback.h).
  std::string BoardText;
  int16_t BoardTextKind = 0;
  std::vector<std::string> BoardTextAsRead;
  // Raw binary records kept for the writers ("kept" bytes go back as read).
  std::string PcboardSysBytes;   // the 128-byte PCBOARD.SYS record
  std::string UserFileBytes;     // the caller's 400-byte user-file record
  std::string UsersSysBytes;     // the 258- or 285-byte USERS.SYS record

  // --- Door state ----------------------------------------------------------
  std::string CrLf;              // CR LF
  std::string EscText;           // the escape character
  std::string BlankText;         // one blank
  int16_t KeyCode = 0;           // first char + 256 * second char of a key
  int16_t CursorRow = 1;         // tracked row 1..23 for the next output
  int16_t CursorCol = 1;         // tracked column 1..80
  std::string BulletinFile;      // plain top-ten bulletin name
  std::string CommandLine;       // DOS-style command tail, upper-cased
  ParsedCommandLine Command;     // the command line, parsed once at start
};

// The one session of this run.
extern SessionRecord Session;

// Puts the record back to its starting values (tests run many sessions).
void ResetSession();

}  // namespace vantrel::detail
