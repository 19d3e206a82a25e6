// --help, --version, --init DIR and usage errors for a door's program.
#include "vantrel/session/commands.h"

#include "vantrel/platform/dos.h"

namespace {

// The value an option's help line shows after its name.
const struct {
  const char* option;
  const char* value;
} kValues[] = {{"init", " DIR"},
               {"dropfile", " PATH"},
               {"node", " N"},
               {"connect", " HOST:PORT"},
               {"attach", " N"}};

std::string UsageLine(const ProgramCommands& p) {
  return "usage: " + p.usage + "\n";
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
    name.resize(name.size() < 22 ? 22 : name.size(), ' ');
    text += "  " + name + " " + option.help + "\n";
  }
  for (const ProgramCommandHelp& c : p.commands) {
    std::string name = c.option + (c.args.empty() ? "" : " " + c.args);
    // A long one stands on a line of its own, its help below it.
    name = name.size() <= 22 ? name + std::string(22 - name.size(), ' ')
                             : name + "\n" + std::string(24, ' ');
    text += "  " + name + " " + c.help + "\n";
  }
  text +=
      "  /FD                    the caller is on standard input and output\n"
      "  LOCAL                  play on this terminal, without a board\n";
  if (!p.notes.empty()) {
    text += "\n" + p.notes;
    if (text.back() != '\n') text += '\n';  // the shell's prompt on a line of its own
  }
  return text;
}

// dir/name, with one slash between.
std::string Join(const std::string& dir, const std::string& name) {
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
  for (const std::string& name : p.dataFiles)
    if (!IsRegularFilePath(Join(dir, name))) return false;
  return IsDirectoryPath(dir);
}

// A sample file the sysop edits: never written over.
bool WriteSample(const std::string& dir, const std::string& name,
                 const std::string& text, std::string& report,
                 std::string& error) {
  if (name.empty()) return true;
  const std::string sample = Join(dir, name);
  if (PathExists(sample)) {
    report += "  " + sample + " (kept as it was)\n";
    return true;
  }
  if (!WriteNewFilePath(sample, text, error)) return false;
  report += "  " + sample + " (a sample: edit it)\n";
  return true;
}

}  // namespace

std::string FindShareDirectory(const std::string& programPath,
                               const ProgramCommands& p) {
  if (programPath.empty() || p.name.empty()) return "";
  // The program's path is the system's own (absolute, no "..").
  const std::string bin = Parent(programPath);
  const std::string share = Join("share", p.name);
  for (const std::string& candidate :
       {Join(Parent(bin), share), Join(bin, share)}) {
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
