// The door author's interface: named options over the framework's routines,
// which do the work exactly as they always have.
#include "vantrel/door.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "vantrel/dropfile/session.h"
#include "vantrel/dropfile/timeleft.h"
#include "vantrel/league/channel.h"
#include "vantrel/terminal/charset.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/host-posix.h"
#include "vantrel/platform/host.h"
#include "vantrel/platform/program.h"
#include "vantrel/platform/viewer.h"
#include "vantrel/screen/boxit.h"
#include "vantrel/screen/clreol.h"
#include "vantrel/screen/display.h"
#include "vantrel/screen/lines.h"
#include "vantrel/screen/namecase.h"
#include "vantrel/session/commands.h"
#include "vantrel/session/settings.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/context.h"

namespace vantrel {

using namespace detail;

namespace {

// door.h's options as the layers' twins of them (screen/style.h,
// session/vantrel.h), member for member.
detail::LetterCase Inside(vantrel::Case c) {
  switch (c) {
    case vantrel::Case::Upper: return detail::LetterCase::Upper;
    case vantrel::Case::Lower: return detail::LetterCase::Lower;
    case vantrel::Case::AsGiven: break;
  }
  // AsGiven and a number cast in from outside the enum both end here, so such a text keeps its
  // case.
  return detail::LetterCase::AsGiven;
}

detail::Style Inside(const vantrel::Style& s) {
  // Filled by position, so the order must stay that of detail::Style: two neighbouring ints that
  // changed places would still compile and would swap their meanings.
  return {s.fg,     s.bg,     s.row,   s.col,  s.newLine,
          s.centre, s.markup, s.blink, s.beep, Inside(s.letterCase)};
}

// The door's answer is 1 to 255 characters; the routine's 0 is no limit.
detail::AskOptions Inside(const vantrel::AskOptions& o) {
  // Filled by position like Style. A maxLength of 0 becomes 1 and one of 300 becomes 255, so the
  // routine's "no limit" cannot be asked for by accident; a negative timeout becomes 0, which is
  // none.
  return {o.prompt,
          std::clamp(o.maxLength, 1, 255),
          o.row,
          o.col,
          o.promptFg,
          o.promptBg,
          o.echoFg,
          o.echoBg,
          std::max(0, o.timeoutSeconds),
          o.autoReturn,
          o.echo,
          o.newLine,
          o.markup};
}

// Both number the frames 1 to 4 (another value cast in draws blanks).
detail::BoxOptions Inside(const vantrel::BoxOptions& b) {
  return {b.top,
          b.left,
          b.bottom,
          b.right,
          static_cast<detail::Frame>(b.frame),
          b.borderFg,
          b.borderBg,
          b.fillFg,
          b.fillBg,
          b.fill,
          b.shadow,
          b.title,
          b.titleFg,
          b.titleBg};
}

// door.h numbers joins and styles; a number outside them draws as it always
// has (single on single), which the enums keep.
detail::LineOptions Inside(const vantrel::LineOptions& l) {
  return {l.row,
          l.col,
          l.length,
          l.vertical ? LineDirection::Vertical : LineDirection::Horizontal,
          static_cast<LineJoin>(l.joins),
          static_cast<LineStyle>(l.style),
          l.fg,
          l.bg,
          l.corners};
}

// The door procedure of the run in progress (RunDoor takes a plain function).
const DoorFunction* running = nullptr;

// Calls through running, which must point at a live function: RunInstalled sets it before it hands
// this procedure to RunDoor.
void RunningDoor() { (*running)(); }

}  // namespace

void Show(const std::string& text, const vantrel::Style& style) {
  DisplayText(text, Inside(style));
}

void MoveTo(int row, int col) {
  // Clamped before the cast, so a large int cannot wrap in 16 bits: MoveTo(30, 0) gives row 23,
  // column 1. The session record and the console's cursor are set together and must agree on the
  // position.
  Session.CursorRow = static_cast<int16_t>(std::clamp(row, 1, 23));
  Session.CursorCol = static_cast<int16_t>(std::clamp(col, 1, 80));
  console::SetCursor(Session.CursorRow, Session.CursorCol);
}

// The qualifier is needed: the plain name would find this wrapper too, and the call would be
// ambiguous or call itself. The same goes for the other wrappers here that share a name with a
// routine in detail.
void NewLines(int count) { detail::NewLines(count); }

void Clear(int bg) { ClearScreen(bg); }

void ClearToLineEnd(int row, int col, int bg) { ClearToEol(row, col, bg); }

std::optional<std::string> Ask(const vantrel::AskOptions& options) {
  return GetInput(Inside(options));
}

std::string Key() {
  // maxLength is left at its default of 1, so with autoReturn the first character ends the input
  // without ENTER. No timeout is set, and value_or only turns the optional into the plain string
  // this overload returns.
  std::optional<std::string> key =
      Ask({.autoReturn = true, .echo = false, .newLine = false});
  return key.value_or("");
}

std::optional<std::string> Key(int timeoutSeconds) {
  // Ask takes 0 seconds as no timeout, so the wait is raised to at least 1: Key(0) waits one
  // second and not for as long as the caller likes.
  return Ask({.timeoutSeconds = std::max(1, timeoutSeconds), .autoReturn = true,
              .echo = false, .newLine = false});
}

void WhileWaiting(std::function<void()> tick) { SetWaitTick(std::move(tick)); }

void ArrowKeysAsWords(bool on) { TheDoor().arrowKeys = on; }

void PressEnter() { detail::PressEnter(); }

void ShowFile(const std::string& name, const vantrel::FileOptions& options) {
  ShowAnsiFile(name, {options.waitForEnter, options.stoppable});
}

void Box(const vantrel::BoxOptions& box) { DrawBox(Inside(box)); }

void Line(const vantrel::LineOptions& line) { DrawLine(Inside(line)); }

void Goodbye(bool thank) {
  ExitDoor(thank ? Farewell::Thanks : Farewell::None);
}

void Start(const DoorInfo& door) {
  // The names, the error rule and the detection choice are stored before DoorStart, so start-up,
  // and an error raised during it, already finds this door's values.
  TheDoor().title = door.title;
  TheDoor().name = door.name;
  TheDoor().version = door.version;
  Session.ErrorWritesBack = door.errorWritesBack;
  TheDoor().detectTerminal = door.detectTerminal;
  DoorStart();
  // Asked only after DoorStart, because the question goes over the caller's link, which start-up
  // opens.
  if (door.detectTerminal) DetectTerminal();
}

DoorInfo ThisDoor() {
  return {.title = TheDoor().title,
          .name = TheDoor().name,
          .version = TheDoor().version,
          .detectTerminal = TheDoor().detectTerminal,
          .errorWritesBack = Session.ErrorWritesBack};
}

CallerInfo Caller() {
  const SessionRecord& s = Session;
  // A snapshot built anew on each call: minutesLeft is worked out now, the rest is copied from the
  // session record. A CallerInfo the door keeps does not follow later changes, such as SetColour.
  CallerInfo c;
  c.name = s.UserName;
  c.firstName = s.FirstName;
  c.lastName = s.LastName;
  c.alias = s.UserAlias;
  c.location = s.UserCity;
  c.board = s.BbsName;
  c.securityLevel = s.SecurityLevel;
  c.node = s.NodeNumber;
  c.minutesLeft = TimeLeftNow();
  c.ansi = s.AnsiMode;
  c.colour = s.ColorMode;
  c.local = s.LocalMode;
  return c;
}

void SetColour(bool on) { Session.ColorMode = on; }

std::string ConfigurationFile() {
  return Session.Command.local ? std::string() : Session.Command.configPath;
}

std::string DoorDirectory() { return CurrentDirectory(); }

std::string Environment(const std::string& name) { return TheHost().Env(name); }

void Pause(int seconds) { DelaySeconds(seconds); }

void At(int location) { detail::At(location); }

void Fail(int number, const std::string& why) { detail::Fail(number, why); }

int RunInstalled(const DoorFunction& door) {
  // The previous pointer is kept and put back, so a run started from inside another door's run
  // leaves running pointing at the outer door again.
  const DoorFunction* outer = running;
  running = &door;
  int code = RunDoor(RunningDoor);
  running = outer;
  SetWaitTick(nullptr);  // the tick was this visit's
  return code;
}

int Run(const DoorFunction& door, int argc, char** argv) {
  int code = 0;
  // Answered before a host is created, so a viewer command does not set up the link and terminal
  // of a visit. code is filled in by the call when it returns true.
  if (RunViewerCommand(argc, argv, code)) return code;  // --attach N, --nodes
  // The host lives for the visit: its going puts the terminal and the link
  // back as they were found.
  std::unique_ptr<Host> host(CreatePosixHost(argc, argv));
  SetHost(host.get());
  code = RunInstalled(door);
  // Taken out before the unique_ptr destroys the host at the end of this function, so the global
  // pointer does not outlive what it points at.
  SetHost(nullptr);
  return code;
}

namespace {

ProgramCommands Commands(const Program& p) {
  ProgramCommands commands{p.name,      p.version,    p.summary,
                           p.usage,     p.notes,      p.dataFiles,
                           p.sampleName, p.sampleText, p.settingsName,
                           p.settingsText, {}};
  // Only the words describing each command are passed on. Its run function stays behind, because
  // ProgramCommand calls that itself before it turns to the framework's commands.
  for (const Command& c : p.commands)
    commands.commands.push_back({c.option, c.args, c.help});
  return commands;
}

}  // namespace

int ProgramCommand(const Program& program, const std::vector<std::string>& args,
                   const std::string& programPath, std::string& out,
                   std::string& err) {
  // The program's own command is the first argument; what follows is its
  // own to read.
  if (!args.empty())
    for (const Command& c : program.commands)
      if (args.front() == c.option && c.run)
        return c.run({args.begin() + 1, args.end()}, out, err);
  return detail::ProgramCommand(ParseCommandLine(args), programPath, Commands(program),
                          out, err);
}

int Run(const DoorFunction& door, int argc, char** argv, const Program& program) {
  NoteProgramPath(argc > 0 ? argv[0] : nullptr);
  // Skips the program's name, and copes with an argc of 0, where argv + 1 would lie past the end
  // of the range: the vector is then empty.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string out, err;
  int code = ProgramCommand(program, args, ProgramPath(), out, err);
  // Zero or more is an answer already given, with its text collected in out and err and still to
  // be printed. A negative code means that a visit is wanted, and the Run without a Program makes
  // it.
  if (code >= 0) {
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    return code;
  }
  code = Run(door, argc, argv);
  // No configuration file named: the visit said so; how to name one.
  if (code == kNoArguments) std::fputs(UsageLine(Commands(program)).c_str(), stderr);
  return code;
}

std::vector<std::string> ReadLines(const std::string& name) {
  return ReadTextLines(name);
}

void WriteLines(const std::string& name, const std::vector<std::string>& lines) {
  ReplaceTextFile(name, lines);
}

// Lines are cut out of a buffer of the file's bytes, refilled from where
// the unread rest begins; a Ctrl-Z ends the file as ReadLines has it.
struct TextReader::Open {
  explicit Open(const std::string& name) : file(name) {}
  detail::FileReader file;
  std::string buffer;
  size_t at = 0;        // the next unread byte in buffer
  int64_t start = 0;    // the file offset of buffer[0]
  bool ended = false;   // the file has nothing after buffer

  // At least one more byte in buffer, unless the file is done.
  bool More() {
    // Unread bytes are used up before the buffer is replaced, so callers must have moved at to the
    // end of the buffer to get the next piece.
    if (at < buffer.size()) return true;
    if (ended) return false;
    // Moves on by the old buffer's size before the buffer is refilled, which keeps start the file
    // offset of buffer[0]: after a first full piece it goes from 0 to 65536. Offset and Seek
    // depend on this.
    start += static_cast<int64_t>(buffer.size());
    buffer.resize(kPiece);
    buffer.resize(file.Read(buffer.data(), kPiece));
    at = 0;
    // The Ctrl-Z and all after it are cut off, and ended stops further reads. A Ctrl-Z as the
    // first byte of a piece leaves the buffer empty, so the result is false.
    size_t eof = buffer.find('\x1a');
    if (eof != std::string::npos) {
      buffer.resize(eof);
      ended = true;
    }
    // A short read is taken as the file's end. A file of exactly 65536 bytes is not known to be
    // done after its first piece; the next call reads nothing, sets ended and returns false.
    if (buffer.size() < kPiece) ended = true;
    return !buffer.empty();
  }
  // The next line's bytes go to line (when given); false at the end.
  bool Take(std::string* line) {
    // Tested before line is cleared, so at the file's end the caller's string keeps the last line
    // read.
    if (!More()) return false;
    if (line) line->clear();
    // A line may run over several pieces: each pass appends what this piece holds of it, until a
    // line feed is found or the file ends. Last bytes without a line feed still count as a line.
    for (;;) {
      const char* from = buffer.data() + at;
      const void* lf = std::memchr(from, '\n', buffer.size() - at);
      size_t n = lf ? static_cast<size_t>(static_cast<const char*>(lf) - from)
                    : buffer.size() - at;
      if (line) line->append(from, n);
      at += n;
      if (lf) {
        ++at;
        break;
      }
      if (!More()) break;
    }
    // Done once the line is whole, since the CR may be the last byte of one piece and the LF the
    // first of the next. Only one CR goes: "a\r\r\n" gives "a\r".
    if (line && !line->empty() && line->back() == '\r') line->pop_back();
    return true;
  }
  // Past up to n lines, one search for each line end and no copy.
  int Pass(int n) {
    int passed = 0;
    bool inLine = false;  // a line's bytes are passed, its end is not yet
    while (passed < n) {
      if (!More()) {
        if (inLine) ++passed;  // the last line has no line end
        break;
      }
      const char* from = buffer.data() + at;
      const char* end = buffer.data() + buffer.size();
      while (passed < n) {
        const void* lf = std::memchr(from, '\n', static_cast<size_t>(end - from));
        if (!lf) {
          // The rest of this piece has no line feed. It counts as an open line only if it holds
          // bytes: "a\nb" passes two lines, the second through inLine at the file's end, while
          // "a\n" passes one.
          inLine = inLine || from < end;
          from = end;
          break;
        }
        from = static_cast<const char*>(lf) + 1;
        ++passed;
        inLine = false;
      }
      at = static_cast<size_t>(from - buffer.data());
    }
    return passed;
  }
  static constexpr size_t kPiece = 64 * 1024;
};

TextReader::TextReader(const std::string& name)
    : open_(std::make_unique<Open>(name)) {}
TextReader::~TextReader() = default;
bool TextReader::Next(std::string& line) { return open_->Take(&line); }
int TextReader::Skip(int lines) { return open_->Pass(lines); }
int64_t TextReader::Offset() const {
  // After Next or Skip has returned, at stands just past a line feed or at the end of the data, so
  // this is a place that Seek can return to.
  return open_->start + static_cast<int64_t>(open_->at);
}
void TextReader::Seek(int64_t offset) {
  Open& o = *open_;
  // A target inside the buffer only moves at, with no read: with start 65536 and a full buffer,
  // Seek(70000) sets at to 4464. The buffer's very end counts as inside, since the file is already
  // placed to read on from there.
  if (offset >= o.start &&
      offset <= o.start + static_cast<int64_t>(o.buffer.size())) {
    o.at = static_cast<size_t>(offset - o.start);
    return;
  }
  // Outside the buffer everything is dropped. The empty buffer matters, because More adds its size
  // to start and must add 0 here; ended is cleared so that a reader that had reached the end can
  // read again.
  o.file.Seek(offset);
  o.start = offset;
  o.buffer.clear();
  o.at = 0;
  o.ended = false;
}

bool FileExists(const std::string& name) { return detail::FileExists(name); }
int64_t FileLength(const std::string& name) { return detail::FileLength(name); }
void DeleteFile(const std::string& name) { detail::DeleteFile(name); }

struct FileLock::Held {
  explicit Held(const std::string& name) : lock(name) {}
  detail::OpenLock lock;
};

namespace {

std::string NotHad(const detail::OpenLock& lock, int seconds) {
  return lock.Path() + ": locked by another process for " +
         std::to_string(seconds) + " s";
}

}  // namespace

FileLock::FileLock(const std::string& name, const LockOptions& options)
    : held_(std::make_unique<Held>(name)) {
  // A lock not had in time ends the door here, unlike in UpdateLines, which reports it and returns
  // false.
  if (!TakeFileLock(held_->lock, options.seconds))
    detail::Fail(70, NotHad(held_->lock, options.seconds));
}
FileLock::~FileLock() = default;

std::string LockFileName(const std::string& name) {
  // The last slash is found first, so that a point in a directory's name is not taken for the
  // extension: "DATA.V2/SCORES" gives "DATA.V2/SCORES.LCK". The name is cut at its first point, so
  // "A.B.DAT" gives "A.LCK", and files that differ only in extension, such as SCORES.DAT and
  // SCORES.TXT, share one lock.
  size_t slash = name.find_last_of("\\/");
  size_t base = slash == std::string::npos ? 0 : slash + 1;
  size_t point = name.find('.', base);
  return name.substr(0, point) + ".LCK";
}

bool UpdateLines(const std::string& name,
                 const std::function<void(std::vector<std::string>&)>& change,
                 const LockOptions& options) {
  // Held until this function returns, over the read, the change and the write, so that no other
  // node's update can fall between them. For the same reason change must not call UpdateLines for
  // a name with the same lock file: it would wait for the lock held here.
  detail::OpenLock lock(LockFileName(name));
  if (!TakeFileLock(lock, options.seconds)) {
    const std::string text = "node " + std::to_string(Session.NodeNumber) +
                             ": " + NotHad(lock, options.seconds) + "; " +
                             name + " was not updated";
    if (HostInstalled()) TheHost().ReportFailure(LogName(), text);
    return false;
  }
  std::vector<std::string> lines;
  // The length is negative only for a missing file, which starts as no lines. Reading any other
  // file must succeed, or an unreadable file would look empty and be written over.
  if (detail::FileLength(name) >= 0) lines = ReadTextLines(name);  // unreadable: an error
  // Kept to compare with afterwards: when change leaves the lines as they were, the file is not
  // rewritten.
  const std::vector<std::string> before = lines;
  change(lines);
  if (lines != before) ReplaceTextFile(name, lines);
  return true;
}

Settings ReadSettings(const std::string& name) {
  SettingsText text = ReadSettingsFile(name);
  Settings settings;
  settings.path_ = name;
  for (SettingsEntry& e : text.entries)
    settings.entries_.push_back(
        {std::move(e.section), std::move(e.key), std::move(e.value), e.line});
  settings.problems_ = std::move(text.problems);
  return settings;
}

const Settings::Entry* Settings::Find(const std::string& section,
                                      const std::string& key) const {
  // Only the names asked for are lowered here; the entries are compared as stored, so
  // ReadSettingsFile must deliver them in lower case. The search runs from the back, so of a key
  // set twice the later entry is found. The pointer is into entries_ and holds only as long as
  // this object does.
  const std::string s = detail::Lower(section), k = detail::Lower(key);
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->section == s && it->key == k) return &*it;
  return nullptr;
}

bool Settings::Has(const std::string& section, const std::string& key) const {
  return Find(section, key) != nullptr;
}

std::string Settings::Text(const std::string& section, const std::string& key,
                           const std::string& fallback) const {
  const Entry* e = Find(section, key);
  // A key that is present with an empty value gives the empty value; the fallback is for a key
  // that is not set.
  return e ? e->value : fallback;
}

int Settings::Number(const std::string& section, const std::string& key,
                     int fallback) const {
  const Entry* e = Find(section, key);
  if (!e) return fallback;
  const std::string& v = e->value;
  // One sign may lead. "-5" has its first other character at 1, so the digits start there; "--5"
  // has it at 2 and "-" has none, so both start at 0 and fail the digit test on their sign.
  size_t digits = v.find_first_not_of("+-") == 1 ? 1 : 0;
  // At most nine digits: 999999999 fits an int, so std::stoi cannot overflow. An empty value fails
  // the size test.
  bool whole = v.size() > digits && v.size() - digits <= 9 &&
               v.find_first_not_of("0123456789", digits) == std::string::npos;
  if (!whole) {
    // Added on every call that meets the bad value, so asking for the same key twice lists the
    // fault twice. problems_ is mutable to allow this in a const method.
    problems_.push_back(path_ + " line " + std::to_string(e->line) + ": " +
                        e->key + " = " + v + ": not a whole number");
    return fallback;
  }
  return std::stoi(v);
}

bool Settings::Flag(const std::string& section, const std::string& key,
                    bool fallback) const {
  const Entry* e = Find(section, key);
  if (!e) return fallback;
  const std::string v = detail::Lower(e->value);
  for (const char* yes : {"yes", "true", "on", "1"})
    if (v == yes) return true;
  for (const char* no : {"no", "false", "off", "0"})
    if (v == no) return false;
  // Any other word is noted as a problem, as in Number; that includes an empty value.
  problems_.push_back(path_ + " line " + std::to_string(e->line) + ": " +
                      e->key + " = " + e->value + ": not yes or no");
  return fallback;
}

namespace {

league::Config LeagueConfig(const Settings& s) {
  league::Config c;
  c.league = s.Text("league", "league");
  c.address = s.Text("league", "address");
  c.coordinator = s.Text("league", "coordinator");
  c.outbound = s.Text("league", "outbound");
  c.inbound = s.Text("league", "inbound");
  c.members = s.Text("league", "members");
  // For key, spool and log the fallback is the value league::Config starts with, so leaving them
  // out of the settings keeps its defaults. The other fields become empty when they are not set.
  c.key = s.Text("league", "key", c.key);
  c.board = s.Text("league", "board");
  c.spool = s.Text("league", "spool", c.spool);
  c.log = s.Text("league", "log", c.log);
  c.settingsName = s.Path();
  return c;
}

LeagueNews ToDoor(const league::News& n) {
  return {n.board, n.boardName, n.sequence, n.time, n.payload};
}

league::Hooks LeagueHooks(const League& l) {
  league::Hooks hooks;
  // Each hook is wrapped only when the door gave one. A wrapper around an empty function would
  // itself test as set, and would throw when called. The door's function is copied into the
  // wrapper, so the hooks do not depend on l staying alive.
  if (l.table)
    hooks.table = [table = l.table](const std::vector<league::News>& results) {
      std::vector<LeagueNews> news;
      for (const league::News& n : results) news.push_back(ToDoor(n));
      return table(news);
    };
  if (l.published)
    hooks.published = [published = l.published](const league::News& n) {
      published(ToDoor(n));
    };
  return hooks;
}

// A league command: the settings read (their faults told), then the work.
Command LeagueCommand(
    const League& l, const char* option, const char* args, const char* help,
    const std::function<int(const league::Config&, const league::Hooks&,
                            const std::vector<std::string>&, std::string&,
                            std::string&)>& work) {
  // The command outlives this call, so l and work are captured by value. option and args are
  // captured as bare pointers and must point at text that lasts, as the string literals in
  // LeagueCommands do.
  return {option, args, help,
          [l, option, args, work](const std::vector<std::string>& given,
                                  std::string& out, std::string& err) {
            // An empty args text marks a command that takes none; anything given to it is refused
            // with code 2 before the settings are read.
            if (!*args && !given.empty()) {
              err = std::string("usage: ") + option + " (no arguments)\n";
              return 2;
            }
            Settings settings = ReadSettings(l.settings);
            league::Config config = LeagueConfig(settings);
            // Faults in the settings file are added to err but do not stop the command; work
            // judges for itself the configuration it gets.
            for (const std::string& p : settings.Problems()) err += p + "\n";
            return work(config, LeagueHooks(l), given, out, err);
          }};
}

}  // namespace

std::vector<Command> LeagueCommands(const League& l) {
  return {
      LeagueCommand(l, "--league-keygen", "", "make this board's league key pair",
                    [](const league::Config& c, const league::Hooks&,
                       const std::vector<std::string>&, std::string& out,
                       std::string& err) { return league::KeyGen(c, out, err); }),
      LeagueCommand(l, "--league-out", "", "put waiting league packets in the outbound",
                    [](const league::Config& c, const league::Hooks& h,
                       const std::vector<std::string>&, std::string& out,
                       std::string& err) { return league::SendOut(c, h, out, err); }),
      LeagueCommand(l, "--league-in", "[FILE...]",
                    "merge league packets (none: the inbound's)",
                    [](const league::Config& c, const league::Hooks& h,
                       const std::vector<std::string>& files, std::string& out,
                       std::string& err) {
                      return league::TakeIn(c, h, files, out, err);
                    }),
  };
}

bool LeagueSet(const Settings& settings) {
  return !settings.Text("league", "league").empty();
}

void LeagueRecord(const Settings& settings, const std::string& payload) {
  // A board with no league set records nothing and meets no error, so a door may call this on
  // every visit.
  if (!LeagueSet(settings)) return;
  std::string error;
  if (!league::Record(LeagueConfig(settings), payload, error)) detail::Fail(75, error);
}

std::optional<LeagueNews> LeagueTable(const Settings& settings) {
  // nullopt stands for two cases, no league set and no table on this board yet; LeagueSet tells
  // them apart.
  if (!LeagueSet(settings)) return std::nullopt;
  auto news = league::NewestTable(LeagueConfig(settings));
  if (!news) return std::nullopt;
  return ToDoor(*news);
}

std::string Upper(std::string text) { return detail::Upper(std::move(text)); }
std::string Lower(std::string text) { return detail::Lower(std::move(text)); }
std::string ShownText(const std::string& text) { return ShownForm(text); }
int Cp437Code(char32_t c) { return UnicodeToCp437Key(c); }
std::string Trim(const std::string& text) { return detail::Trim(text); }
double ParseNumber(const std::string& text) { return detail::ParseNumber(text); }
std::string NumberText(int64_t value) { return detail::NumberText(value); }

std::string NameCase(std::string name) {
  return detail::NameCase(std::move(name));
}

std::string DateText() { return detail::DateText(); }
std::string HourMinuteText() { return detail::HourMinuteText(); }

}  // namespace vantrel
