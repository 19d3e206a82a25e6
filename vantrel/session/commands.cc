// --help, --version, --init DIR and usage errors for a door's program.
#include "vantrel/session/commands.h"

#include "vantrel/platform/dos.h"

namespace vantrel::detail {

namespace {

// The value an option's help line shows after its name.
const struct {
  const char* option;
  // Each value carries its own leading space, because HelpText appends it straight to the option's
  // name.
  const char* value;
} kValues[] = {{"init", " DIR"},
               {"dropfile", " PATH"},
               {"node", " N"},
               {"connect", " HOST:PORT"},
               {"attach", " N"}};

// The settings every door on the framework reads from its environment, for
// --help (vantrel(7) says more about each): one row each.
const struct {
  const char* name;
  const char* help;
} kSettings[] = {
    {"VANTREL_COM<n>", "port n's link: a device, fd:N, stdio or tcp:HOST:PORT"},
    {"VANTREL_TELNET", "0: no telnet on a socket; 1: telnet on a tcp: link"},
    {"VANTREL_FLOW", "a serial line's flow control: rtscts, xonxoff or none"},
    {"VANTREL_CLOCAL", "1: a serial line without a carrier-detect wire"},
    {"VANTREL_CONSOLE",
     "the sysop's console: a terminal device, stdio or none"},
    {"VANTREL_CHARSET", "the callers' character set: auto, cp437 or utf8"},
    {"VANTREL_CONSOLE_CHARSET",
     "the console's character set: auto, cp437 or utf8"},
    {"VANTREL_NODES", "the node sockets' directory (none: publish no node)"},
    {"VANTREL_LOG", "failure reports' file where there is no system log"},
    {"PCBDRIVE, PCBDIR, PCBNODE, WCNODEID",
     "replace %NAME% in the configuration's line 1"},
};

constexpr size_t kColumns = 80;

// The text from column first on, in lines that end by column 80, broken at
// blanks (never inside a "[...]" group); every line after the first starts
// with indent blanks.
std::string Wrap(const std::string& text, size_t first, size_t indent) {
  std::string out, line;
  size_t room = kColumns - first;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(text[at] == '[' ? ']' : ' ', at);
    if (text[at] == '[' && end != std::string::npos) ++end;
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    if (!line.empty() && line.size() + 1 + word.size() > room) {
      out += line + "\n" + std::string(indent, ' ');
      line.clear();
      room = kColumns - indent;
    }
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  return out + line + "\n";
}

// One row of a two-column list: the name in a column of width, its help
// after it; a name too wide for the column stands on a line of its own.
std::string Row(const std::string& name, size_t width,
                const std::string& help) {
  const size_t helpColumn = 2 + width + 1;
  if (name.size() > width)
    return "  " + name + "\n" + std::string(helpColumn, ' ') +
           Wrap(help, helpColumn, helpColumn);
  return "  " + name + std::string(width - name.size() + 1, ' ') +
         Wrap(help, helpColumn, helpColumn);
}

std::string HelpText(const ProgramCommands& p) {
  std::string text = p.summary + "\n\n" + UsageLine(p) + "\n";
  for (const LongOption& option : LongOptions()) {
    std::string name = std::string("--") + option.name;
    if (option.takesValue) {
      const char* value = " VALUE";
      for (const auto& v : kValues)
        if (name.substr(2) == v.option) value = v.value;
      name += value;
    }
    text += Row(name, 22, option.help);
  }
  for (const ProgramCommandHelp& c : p.commands)
    text += Row(c.option + (c.args.empty() ? "" : " " + c.args), 22, c.help);
  text += Row("/FD", 22, "the caller is on standard input and output");
  text += Row("LOCAL", 22, "play on this terminal, without a board");
  text += "\nSettings (environment):\n";
  for (const auto& setting : kSettings)
    text += Row(setting.name, 23, setting.help);
  if (!p.notes.empty()) {
    text += "\n" + p.notes;
    if (text.back() != '\n') text += '\n';  // the shell's prompt on a line of its own
  }
  return text;
}

// A command line for the viewer (RunViewerCommand): --attach, right or
// wrong, or --nodes. It says what is wrong with one itself.
bool ForTheViewer(const ParsedCommandLine& line) {
  if (line.Has("attach") || line.Has("nodes")) return true;
  for (const std::string& word : line.unknown)
    if (word == "--attach") return true;
  return false;
}

// dir/name, with one slash between.
std::string Join(const std::string& dir, const std::string& name) {
  // An empty dir yields the bare name, so the result is relative rather than rooted at "/".
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// The directory a path names a file in ("/" at the top, "" for a bare name).
std::string Parent(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool HasDataFiles(const std::string& dir, const ProgramCommands& p) {
  // One missing file rules the directory out. With no data files listed, the directory check below
  // decides alone.
  for (const std::string& name : p.dataFiles)
    if (!IsRegularFilePath(Join(dir, name))) return false;
  return IsDirectoryPath(dir);
}

// The door directory may be another user's: a link in it where --init
// writes is refused, never followed, so nothing outside it is written.
bool RefusedLink(const std::string& path, std::string& error) {
  if (!IsLinkPath(path)) return false;
  error = path + ": is a symbolic link; nothing is written through it "
                 "(remove it and run --init again)";
  return true;
}

// A sample file the sysop edits: never written over.
bool WriteSample(const std::string& dir, const std::string& name,
                 const std::string& text, std::string& report,
                 std::string& error) {
  if (name.empty()) return true;
  const std::string sample = Join(dir, name);
  if (RefusedLink(sample, error)) return false;
  if (PathExists(sample)) {
    report += "  " + sample + " (kept as it was)\n";
    return true;
  }
  if (!WriteNewFilePath(sample, text, error)) return false;
  report += "  " + sample + " (a sample: edit it)\n";
  return true;
}

}  // namespace

std::string UsageLine(const ProgramCommands& p) {
  std::string text;
  std::string forms = p.usage;
  for (bool first = true; !forms.empty(); first = false) {
    size_t bar = forms.find(" | ");
    const std::string form = forms.substr(0, bar);
    forms = bar == std::string::npos ? "" : forms.substr(bar + 3);
    // The continuation lines line up with the form's first argument.
    const size_t name = form.find(' ');
    text += (first ? "usage: " : "       ") +
            Wrap(form, 7, 7 + (name == std::string::npos ? 0 : name + 1));
  }
  return text;
}

std::string FindShareDirectory(const std::string& programPath,
                               const ProgramCommands& p) {
  if (programPath.empty() || p.name.empty()) return "";
  // The program's path is the system's own (absolute, no "..").
  const std::string bin = Parent(programPath);
  const std::string share = Join("share", p.name);
  // Order matters, as the first complete candidate wins: for /usr/bin/door and the name "door",
  // /usr/share/door is tried before /usr/bin/share/door.
  for (const std::string& candidate :
       {Join(Parent(bin), share), Join(bin, share)}) {
    // A bare program name has no directory, and its candidates would then be looked up relative to
    // the current directory.
    if (!bin.empty() && HasDataFiles(candidate, p)) return candidate;
  }
  return "";
}

bool InitDoorDirectory(const std::string& dir, const std::string& share,
                       const ProgramCommands& p, std::string& report,
                       std::string& error) {
  if (!MakeDirectoryPath(dir, error)) return false;
  for (const std::string& name : p.dataFiles) {
    const std::string target = Join(dir, name);
    if (RefusedLink(target, error)) return false;
    if (!CopyFilePath(Join(share, name), target, error)) return false;
    report += "  " + target + "\n";
  }
  return WriteSample(dir, p.sampleName, p.sampleText, report, error) &&
         WriteSample(dir, p.settingsName, p.settingsText, report, error);
}

int ProgramCommand(const ParsedCommandLine& line,
                   const std::string& programPath, const ProgramCommands& p,
                   std::string& out, std::string& err) {
  if (p.name.empty()) return -1;
  if (line.Has("help")) {
    out = HelpText(p);
    return 0;
  }
  if (line.Has("version")) {
    out = p.name + " " + p.version + "\n";
    return 0;
  }
  if (ForTheViewer(line)) return -1;
  if (!line.unknown.empty()) {
    const std::string& word = line.unknown.front();
    err = p.name + ": " + word + ": unknown option or missing value";
    // --fd for /FD: say what was meant.
    if (Upper(word).compare(0, 4, "--FD") == 0)
      err += " (a caller on standard input and output is /FD)";
    err += "\n" + UsageLine(p);
    return 2;
  }
  if (line.Has("init")) {
    std::string dir = line.Value("init");
    std::string share = FindShareDirectory(programPath, p);
    if (share.empty()) {
      err = p.name + ": the program's files are not installed beside " +
            (programPath.empty() ? std::string("this program") : programPath) +
            " (looked in ../share/" + p.name + ")\n";
      return 1;
    }
    std::string report, error;
    if (dir.empty() || !InitDoorDirectory(dir, share, p, report, error)) {
      err =
          p.name + ": --init: " + (dir.empty() ? "no directory" : error) + "\n";
      return 1;
    }
    out = p.name + ": laid out " + dir + " from " + share + ":\n" + report;
    return 0;
  }
  return -1;
}

}  // namespace vantrel::detail
