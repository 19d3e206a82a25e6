// --help, --version, --init DIR and usage errors for a door's program.
#include "vantrel/session/commands.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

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
  text +=
      "  /FD                    the caller is on standard input and output\n"
      "  LOCAL                  play on this terminal, without a board\n";
  if (!p.notes.empty()) text += "\n" + p.notes;
  return text;
}

bool HasDataFiles(const fs::path& dir, const ProgramCommands& p) {
  std::error_code ec;
  for (const std::string& name : p.dataFiles)
    if (!fs::is_regular_file(dir / name, ec)) return false;
  return fs::is_directory(dir, ec);
}

}  // namespace

std::string FindShareDirectory(const std::string& programPath,
                               const ProgramCommands& p) {
  if (programPath.empty() || p.name.empty()) return "";
  fs::path bin = fs::path(programPath).parent_path();
  for (const fs::path& candidate :
       {bin.parent_path() / "share" / p.name, bin / "share" / p.name}) {
    if (HasDataFiles(candidate, p))
      return candidate.lexically_normal().string();
  }
  return "";
}

bool InitDoorDirectory(const std::string& dir, const std::string& share,
                       const ProgramCommands& p, std::string& report,
                       std::string& error) {
  std::error_code ec;
  fs::path target(dir);
  fs::create_directories(target, ec);
  if (ec || !fs::is_directory(target)) {
    error = dir + ": " + (ec ? ec.message() : "not a directory");
    return false;
  }
  for (const std::string& name : p.dataFiles) {
    fs::copy_file(fs::path(share) / name, target / name,
                  fs::copy_options::overwrite_existing, ec);
    if (ec) {
      error = (target / name).string() + ": " + ec.message();
      return false;
    }
    report += "  " + (target / name).string() + "\n";
  }
  if (p.sampleName.empty()) return true;
  fs::path sample = target / p.sampleName;
  if (fs::exists(sample, ec)) {
    report += "  " + sample.string() + " (kept as it was)\n";
    return true;
  }
  std::ofstream out(sample, std::ios::binary);
  out << p.sampleText;
  out.close();
  if (!out) {
    error = sample.string() + ": cannot be written";
    return false;
  }
  report += "  " + sample.string() + " (a sample: edit it)\n";
  return true;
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
    err = p.name + ": " + line.unknown.front() +
          ": unknown option or missing value\n" + UsageLine(p);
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
