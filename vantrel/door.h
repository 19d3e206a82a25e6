// Vantrel: the one header a door includes.
//
// A door is a plain procedure. Run() installs the real host, runs the
// procedure inside the framework's error trap and returns the exit code:
//
//     #include "vantrel/door.h"
//
//     void Hello() {
//       vantrel::Start({.title = "HELLO", .name = "HELLO", .version = " 1.0"});
//       vantrel::Clear();
//       vantrel::Show("Hello, " + vantrel::Caller().firstName,
//                     {.fg = vantrel::Yellow, .row = 2, .col = 1});
//       vantrel::PressEnter();
//       vantrel::Goodbye();
//     }
//
//     int main(int argc, char** argv) { return vantrel::Run(Hello, argc, argv); }
//
// Everything shown goes to the caller and to the sysop's screen as the same
// bytes. Every wait for the caller (Ask, Key, PressEnter, ShowFile) also
// keeps the time limit, the inactivity limit and the carrier, refreshes the
// sysop's status rows and serves the sysop's keys. Rows run 1 to 23 (rows 24
// and 25 are the sysop's), columns 1 to 80.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vantrel/version.h"  // VANTREL_VERSION

namespace vantrel {

/// The sixteen PC colours. Backgrounds use the first eight.
enum Colour : int {
  Black = 0, Blue, Green, Cyan, Red, Magenta, Brown, LightGrey,
  DarkGrey, LightBlue, LightGreen, LightCyan, LightRed, LightMagenta, Yellow,
  White,
};

/// Letter case applied to a text before it is shown.
enum class Case { AsGiven, Upper, Lower };

/// How Show() shows a text. Write only the options that differ:
/// `Show(text, {.fg = vantrel::Yellow, .row = 5, .centre = true})`.
struct Style {
  int fg = White;         ///< foreground colour 0..15 (others: white)
  int bg = Black;         ///< background colour 0..7 (others: black)
  int row = 0;            ///< 1..23; 0: the row the cursor is on
  int col = 0;            ///< 1..80; 0: the column the cursor is at
  bool newLine = false;   ///< CR LF after the text; the cursor to column 1
  bool centre = false;    ///< centred on its row (texts up to 80 columns)
  bool markup = false;    ///< colour markers in the text take effect
  bool blink = false;     ///< the whole text blinks
  bool beep = false;      ///< the caller's terminal beeps after the text
  Case letterCase = Case::AsGiven;
};

/// Shows text on both screens. With ANSI the caller gets the cursor
/// position (ESC [ row ; col f), the colour (ESC [ bold ; fg ; bg m), the
/// text and ESC [ 0 m; without colour the colour sequences are left out,
/// without ANSI only the text goes. Markup is off unless asked: a caller's
/// name with ~ or ^ in it shows as typed.
void Show(const std::string& text, const Style& style = {});

/// Where the next Show or Ask without its own position starts (clamped to
/// 1..23 and 1..80). Sends nothing by itself: every positioned output
/// carries its position.
void MoveTo(int row, int col);

/// n line ends (CR LF) on both screens; the cursor to column 1.
void NewLines(int count = 1);

/// Clears both screens to background bg (ESC [ 2 J in white on bg; a form
/// feed for a caller without ANSI), cursor home.
void Clear(int bg = Black);

/// Clears from (row, col) to the end of that row in background bg.
void ClearToLineEnd(int row, int col, int bg = Black);

/// What Ask() asks for.
struct AskOptions {
  std::string prompt;       ///< shown first, at (row, col)
  int maxLength = 1;        ///< characters the caller may type (1..255)
  int row = 0;              ///< where the prompt goes; 0 as in Style
  int col = 0;
  int promptFg = White, promptBg = Black;
  int echoFg = White, echoBg = Black;  ///< colour of the typed characters
  int timeoutSeconds = 0;   ///< 0: none (the inactivity limit still holds)
  bool autoReturn = false;  ///< the answer ends at maxLength without ENTER
  bool echo = true;         ///< typed characters are shown
  bool newLine = true;      ///< CR LF once the answer is complete
  bool markup = false;      ///< colour markers in the prompt take effect
};

/// Asks the caller for a line: the prompt, then typed characters with
/// echo, backspace and word wrap until ENTER (or maxLength with
/// autoReturn). Returns what was typed, or nullopt when timeoutSeconds
/// passed first. With ArrowKeysAsWords on, an arrow key ends the input at
/// once as "UP", "DOWN", "LEFT" or "RIGHT".
std::optional<std::string> Ask(const AskOptions& options = {});

/// One key from the caller or the sysop's keyboard, without echo or line
/// end: one character, "" for ENTER, or an arrow word (see Ask).
std::string Key();

/// Key, or nullopt when timeoutSeconds pass without one (the limits and the
/// carrier are kept meanwhile, as in every wait).
std::optional<std::string> Key(int timeoutSeconds);

/// Runs tick while the door waits for the caller (Ask, Key, PressEnter, the
/// pause after ShowFile): each time the sysop's status rows are refreshed,
/// every 30 seconds on the clock's half minute, which is when the minutes
/// left change. The tick may Show (the cursor is put back afterwards, for
/// the text being typed) but not wait; a tick inside a tick does not run.
/// An empty function stops it.
void WhileWaiting(std::function<void()> tick);

/// Arrow keys (and the caller's H P K M when the terminal sends no
/// sequences) end an input as words. Off at the start.
void ArrowKeysAsWords(bool on);

/// " Press (ENTER) to Continue " and wait for ENTER: with ANSI on row 23,
/// which is cleared before and after (the cursor put back where it was);
/// without ANSI on a new line.
void PressEnter();

/// What ShowFile() does.
struct FileOptions {
  bool waitForEnter = true;  ///< PressEnter once the file is shown
  bool stoppable = true;     ///< Q, X or space from either side stops it
};

/// Sends a prepared screen file (ANSI art) to both screens exactly as
/// stored. A missing file shows "File not found!" in light red
/// for two seconds and the door goes on.
void ShowFile(const std::string& name, const FileOptions& options = {});

/// The four PC frame styles of Box.
enum class Frame { Single = 1, Double = 2, DoubleSides = 3, DoubleTopBottom = 4 };

/// BoxOptions::shadow for a box without one.
constexpr int NoShadow = -1;

/// What Box draws; the members in this order (designated initialisers must
/// keep it).
struct BoxOptions {
  int top = 1, left = 1, bottom = 23, right = 80;
  Frame frame = Frame::Single;
  int borderFg = White, borderBg = Black;
  int fillFg = White, fillBg = Black;  ///< both Black: the inside is left alone
  char fill = ' ';        ///< the character the inside is filled with
  /// The background 0..7 of a drop shadow right of and below the box (the
  /// text beneath shows through in dark grey); NoShadow (or any other
  /// value) for none.
  int shadow = Black;
  /// In the top edge, centred, with one blank added each side: "MAIN MENU"
  /// draws as `╡ MAIN MENU ╞`. Left out when longer than the box's inside
  /// less 4 columns.
  std::string title;
  int titleFg = White, titleBg = Black;  ///< the title's colours
};

/// A framed box in PC line characters, filled, on both screens.
void Box(const BoxOptions& box);

struct LineOptions {
  int row = 1, col = 1;
  int length = 80;
  bool vertical = false;
  int joins = 0;          ///< frame the ends meet: 0 none, 1 single, 2 double
  int style = 1;          ///< 1 single, 2 double
  int fg = White, bg = Black;
  /// Each end becomes the joint its neighbours call for instead: a line
  /// whose end lies on the top of a post draws `┌`, on a post's middle `├`,
  /// into a bottom edge `┴` (single, double and mixed alike).
  bool corners = false;
};

/// A line that joins box sides at its ends and crosses lines it meets.
void Line(const LineOptions& line);

/// Back to the board: the drop file written back in its own format, the
/// link given back, the program ends. thank: the caller is thanked and told
/// where they return to first. Never returns.
[[noreturn]] void Goodbye(bool thank = true);

/// The door's own names, set by Start.
struct DoorInfo {
  std::string title;      ///< on the status row and in the goodbye
  std::string name;       ///< base name of the door's own files
  std::string version;    ///< after the title on the status row
  bool detectTerminal = true;  ///< ask the caller's terminal for ANSI
  /// A run-time error (Fail, a failing file call) writes the board's drop
  /// file back before the report, as an exception does. false: it is left
  /// as the board wrote it (the classic rule; an exception still writes it).
  bool errorWritesBack = true;
};

/// Start-up: the command line, the configuration file, the board's drop
/// file, the sysop's status rows and the caller's link; then (by default)
/// the caller's terminal is asked whether it understands ANSI.
void Start(const DoorInfo& door);

/// The door's names as Start set them.
DoorInfo ThisDoor();

/// The caller as the board's drop file describes them (read-only).
struct CallerInfo {
  std::string name;        ///< full name
  std::string firstName, lastName, alias;
  std::string location;    ///< where they call from
  std::string board;       ///< the board's name (configuration file)
  int securityLevel = 0;
  int node = 0;
  int minutesLeft = 0;     ///< now, after the sysop's changes
  bool ansi = false;       ///< the terminal understands ANSI
  bool colour = false;     ///< colour codes may be sent
  bool local = false;      ///< the sysop at the board's own keyboard
};
CallerInfo Caller();

/// Colour on or off for the rest of the visit (a caller who asked for it).
void SetColour(bool on);

/// The configuration file's path as the command line gave it ("" for a
/// LOCAL visit and before Start).
std::string ConfigurationFile();

/// The door's directory: the working directory the board starts the door in
/// (absolute). Every relative name is read against it: the files of
/// ReadLines, WriteLines and ShowFile, the configuration file, a drop-file
/// path, VANTREL.ERR.
std::string DoorDirectory();

/// An environment variable of the door's process ("" when unset): where a
/// sysop sets what a door's configuration file does not hold.
std::string Environment(const std::string& name);

/// Waits n seconds (the sysop's screen is brought up to date first).
void Pause(int seconds);

// --- Errors ------------------------------------------------------------------

/// The first error location a door may use; the framework's own are below.
constexpr int kFirstDoorLocation = 300;

/// Records where the door is: a run-time error is logged in VANTREL.ERR
/// with the last location recorded. Doors number their own steps from
/// kFirstDoorLocation.
void At(int location);

/// Ends the door with run-time error number (53 file not found, 62 input
/// past end...): the drop file written back (unless DoorInfo::errorWritesBack
/// is false), the sysop's error screen, a line in VANTREL.ERR (Run's exit
/// code: see Run).
[[noreturn]] void Fail(int number, const std::string& why = {});

/// The door procedure Run takes.
using DoorFunction = std::function<void()>;

/// Installs the real host for this process, runs door inside the error
/// trap and returns the process's exit code, by one rule:
/// - 0 for every visit that began, however it ends: Goodbye, carrier
///   loss, the time limit, Fail or another run-time error, and any
///   exception the door lets out (reported like a run-time error with its
///   text; the drop file is written back first). Boards read nothing into
///   a door's exit code: a failure is in VANTREL.ERR and the system log.
/// - 1 for a visit that never began: Start failed before the caller's
///   link was open (2 when no configuration file was named), after one
///   line on standard error.
/// - A command line of `--attach N` (watch and drive node N as its sysop)
///   or `--nodes` (list the live nodes) runs that instead and returns its
///   code; so do the program's own answers of the Run below.
/// The host goes when the visit ends: the sysop's terminal is always put
/// back as it was found.
int Run(const DoorFunction& door, int argc, char** argv);

/// A command of the program's own, run in place of a visit when it is the
/// first argument: `vokrina --import aiken FILE --set 1`. Like --init it
/// reads no configuration or drop file and leaves the terminal alone; the
/// working directory is the door directory.
struct Command {
  std::string option;  ///< "--import"
  std::string args;    ///< after the option in --help: "FORMAT FILE --set N"
  std::string help;    ///< one line for --help
  /// Runs it: args are the arguments after the option, as given; out and
  /// err are printed to standard output and standard error. Returns the
  /// exit code.
  std::function<int(const std::vector<std::string>& args, std::string& out,
                    std::string& err)>
      run;
};

/// What a door's program answers by itself, before any visit, so that a
/// sysop can ask it without a board: `--help` and `--version` print and
/// exit 0; `--init DIR` lays out a door directory (the data files from the
/// installed share/<name>/ found beside the program, bin/../share/<name>,
/// and a sample configuration); the program's own commands run; an option
/// the framework does not know is an error with one line of usage (exit 2),
/// never a configuration path.
struct Program {
  std::string name;        ///< the command's name: "vokrina"
  std::string version;     ///< "--version" prints "<name> <version>"
  std::string summary;     ///< the first line of --help
  std::string usage;       ///< the usage line, after "usage: "
  std::string notes;       ///< the end of --help: settings, pages to read
  std::vector<std::string> dataFiles;  ///< share/<name>/ files --init copies
  std::string sampleName;  ///< the sample configuration --init writes...
  std::string sampleText;  ///< ...with this text (an existing one is kept)
  std::string settingsName;  ///< a commented settings file --init writes...
  std::string settingsText;  ///< ...with this text (kept the same way)
  std::vector<Command> commands;  ///< the program's own commands
};

/// Run, with the program's own --help, --version and --init answered first
/// (nothing is read, and the terminal is not touched, for them).
int Run(const DoorFunction& door, int argc, char** argv, const Program& program);

/// What Run does with a command line before a visit, for a door's tests:
/// the exit code with out and err to print, or -1 for a visit. programPath
/// is where the program is (the share directory is looked for beside it).
int ProgramCommand(const Program& program, const std::vector<std::string>& args,
                   const std::string& programPath, std::string& out,
                   std::string& err);

/// Runs door inside the error trap on the host already installed (the fake
/// host of a door's tests). Returns the exit code as Run does.
int RunInstalled(const DoorFunction& door);

// --- Files and text, the DOS way -----------------------------------------------
// Names may use "\" or "/" and match existing files without regard to case.
// Failures are run-time errors (53 missing file, 76 missing directory).

std::vector<std::string> ReadLines(const std::string& name);  ///< CR LF or LF
/// Writes lines ended by CR LF beside the old file and renames it into
/// place: a reader sees the old file or the new one, never half of one.
void WriteLines(const std::string& name, const std::vector<std::string>& lines);
/// A text file read a line at a time, lines as ReadLines gives them, for a
/// file too large to hold whole: Offset() is where the next line starts
/// and Seek() goes back to such a place. Missing: 53, as ReadLines.
class TextReader {
 public:
  explicit TextReader(const std::string& name);
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;
  bool Next(std::string& line);  ///< the next line; false at the file's end
  /// Past the next lines, unread: how many there were (fewer at the end).
  int Skip(int lines = 1);
  int64_t Offset() const;
  void Seek(int64_t offset);

 private:
  struct Open;
  std::unique_ptr<Open> open_;
};
bool FileExists(const std::string& name);
int64_t FileLength(const std::string& name);  ///< -1 when missing
void DeleteFile(const std::string& name);

/// How long a lock that another node holds is tried for.
struct LockOptions {
  int seconds = 20;  ///< tried ten times a second for this long at most
};

/// An exclusive lock on the whole of a file of its own, while several nodes
/// update something, released when the object goes.
///
/// It is an fcntl write lock (`F_WRLCK`, an open-file-description lock: it
/// belongs to this object, so a second FileLock on the same file waits for
/// it in this process too); `flock()` does not see it. The file is created
/// when missing, mode 0600 (so that no other user of the board can open it
/// to hold a lock against the door), holds nothing and may stay. The lock is
/// never waited for in the kernel: it is tried ten times a second for
/// options.seconds at most, and meanwhile carrier loss, a hang-up signal and
/// the time limit end the visit as they do in any wait. A lock not had in
/// that time is run-time error 70 (Permission denied).
///
/// Lock a file of its own, never the file being rewritten: WriteLines
/// renames a new file into place, away from a lock on the old one. For the
/// usual case, a text file read, changed and written back, use UpdateLines.
class FileLock {
 public:
  explicit FileLock(const std::string& name, const LockOptions& options = {});
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  struct Held;
  std::unique_ptr<Held> held_;
};

/// The lock file UpdateLines takes for name: its extension replaced by
/// ".LCK" ("SCORES.DAT" -> "SCORES.LCK", "SCORES" -> "SCORES.LCK").
std::string LockFileName(const std::string& name);

/// A locked read-modify-write of a text file several nodes update: takes
/// FileLock(LockFileName(name), options), reads name's lines (none when it
/// is missing), lets change edit them and, when it changed them, writes them
/// back with WriteLines, all under the lock. Returns false when the lock was
/// not had in time: the file is left as it was, and the sysop is told (the
/// system log, and standard error where no caller can read it); the visit
/// goes on. Errors reading or writing the file are run-time errors.
///
///     bool Count(int score) {
///       return UpdateLines("SCORES.DAT", [&](std::vector<std::string>& lines) {
///         lines.push_back(NumberText(score) + "," + Caller().name);
///       });
///     }
bool UpdateLines(const std::string& name,
                 const std::function<void(std::vector<std::string>& lines)>& change,
                 const LockOptions& options = {});

// --- Settings ---------------------------------------------------------------

/// A door directory's settings file: `key = value` lines under `[section]`
/// headers, `#` and `;` comments; section and key names match without
/// regard to case, values are trimmed, a key set twice takes the later value.
class Settings {
 public:
  /// The value, or fallback when the key is not set.
  std::string Text(const std::string& section, const std::string& key,
                   const std::string& fallback = "") const;
  /// A whole number; a value that is none is a problem, and fallback.
  int Number(const std::string& section, const std::string& key,
             int fallback) const;
  /// yes/no, true/false, on/off or 1/0; another value is a problem, and
  /// fallback.
  bool Flag(const std::string& section, const std::string& key,
            bool fallback) const;
  bool Has(const std::string& section, const std::string& key) const;
  /// Every fault met so far, reading the file and asking it, each as
  /// "VOKRINA.INI line 3: ...": a door reports them as it reports its
  /// configuration's faults.
  const std::vector<std::string>& Problems() const { return problems_; }
  /// The file's name as it was asked for.
  const std::string& Path() const { return path_; }

 private:
  friend Settings ReadSettings(const std::string& name);
  struct Entry {
    std::string section, key, value;
    int line = 0;
  };
  const Entry* Find(const std::string& section, const std::string& key) const;
  std::string path_;
  std::vector<Entry> entries_;
  mutable std::vector<std::string> problems_;
};

/// Reads the settings file name (a DOS name, in the door directory). A
/// missing file gives settings with nothing set and no problem; a line that
/// is no comment, header nor key = value, a file over 64 KB and one that is
/// not a plain file are problems.
Settings ReadSettings(const std::string& name);

// --- League play --------------------------------------------------------------
// Results travel between boards through the sysop's own FidoNet-technology
// mailer as signed packet files (docs/league.md). A visit only records the
// board's newest result; --league-out and --league-in, run by cron and the
// mailer's hook, do the rest. The [league] section of the settings file
// names the league; with none set nothing of this runs.

/// A board's newest packet in the league, verified and merged once.
struct LeagueNews {
  std::string board;      ///< its address, "2:250/1"
  std::string boardName;  ///< its name in the coordinator's members list
  int64_t sequence = 0;   ///< the board's number for it, rising
  int64_t time = 0;       ///< when the board made it, seconds since 1970
  std::string payload;    ///< text lines: printable ASCII, tabs, line feeds
};

/// What a door does with its league.
struct League {
  std::string settings;  ///< the settings file with the [league] section
  /// On the coordinator: the table to send every member, from each member's
  /// newest result (the coordinator's own among them).
  std::function<std::string(const std::vector<LeagueNews>& results)> table;
  /// On every board when a newer table is in: the door's bulletins.
  std::function<void(const LeagueNews& table)> published;
};

/// --league-keygen, --league-out and --league-in [FILE...], for
/// Program::commands.
std::vector<Command> LeagueCommands(const League& league);

/// True when the settings name a league.
bool LeagueSet(const Settings& settings);
/// In a visit: the board's newest result for --league-out to send (one that
/// waits is replaced). Only a file is written. A file that cannot be
/// written is a run-time error.
void LeagueRecord(const Settings& settings, const std::string& payload);
/// The league's newest table on this board, if one came in.
std::optional<LeagueNews> LeagueTable(const Settings& settings);

std::string Upper(std::string text);
std::string Lower(std::string text);
/// A text as Show shows it with markup on: the colour markers it takes, and
/// their "*" and "%", left out (what a row must have room for).
std::string ShownText(const std::string& text);
/// The PC character set's code (128-255) that shows Unicode character c, or
/// -1 when it has none (ASCII is itself; this is for the rest).
int Cp437Code(char32_t c);
std::string Trim(const std::string& text);  ///< blanks off both ends
/// A leading decimal number as DOS programs read one (0 when none).
double ParseNumber(const std::string& text);
/// A number as DOS programs print one: a blank or "-", digits, a blank.
std::string NumberText(int64_t value);
std::string NameCase(std::string name);  ///< "JOHN SMITH III" -> "John Smith III"
std::string DateText();                  ///< "mm-dd-yyyy"
std::string HourMinuteText();            ///< "hh:mm"

}  // namespace vantrel
