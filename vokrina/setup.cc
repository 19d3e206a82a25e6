// The vokrina command's own options: help, version, laying out a door
// directory, and the usage error. None of them reads a configuration or a
// drop file, or touches a terminal.
#include "vokrina/setup.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#ifndef VOKRINA_VERSION
#define VOKRINA_VERSION "1.5.0"
#endif

namespace fs = std::filesystem;

const std::vector<std::string> kGameFiles = {"QUEST1.DAT", "QUEST2.DAT",
                                             "QUEST3.DAT", "VOKRINA.DAT"};

namespace {

const char kUsage[] =
    "usage: vokrina CONFIG-FILE [/FD] [--node N] [--dropfile PATH] "
    "[--connect HOST:PORT] | vokrina LOCAL | vokrina --init DIR\n";

const char kSampleName[] = "VOKRINA.CFG";

// CR LF like every text file the door writes; the lines after the fourth
// are not read (lines 5 and 6 only for GTUSER.BBS: its port and node).
const char kSample[] =
    "/bbs/node%NODE%/DOOR32.SYS\r\n"
    "My Board\r\n"
    "Sysop-first-name\r\n"
    "Sysop-last-name\r\n"
    "\r\n"
    "\r\n"
    "Vokrina's configuration: only the first four lines are read.\r\n"
    "  1  the drop file the board writes (DOOR32.SYS, DOOR.SYS, DORINFOx.DEF,\r\n"
    "     PCBOARD.SYS, USERS.SYS, CALLINFO.BBS, USERINFO.DAT, SFDOORS.DAT,\r\n"
    "     GTUSER.BBS or TRIBBS.SYS); %NODE% is the number given with --node,\r\n"
    "     %PCBNODE%, %PCBDIR%, %PCBDRIVE% and %WCNODEID% come from the\r\n"
    "     environment. --dropfile PATH on the command line replaces this line.\r\n"
    "  2  the board's name   3  the sysop's first name   4  last name\r\n"
    "  (5, 6: COM port and node, read only for GTUSER.BBS; leave them blank.)\r\n"
    "One file serves every node:\r\n"
    "  vokrina /bbs/doors/vokrina/VOKRINA.CFG --node 3\r\n"
    "Run the door with this directory as its working directory: the score\r\n"
    "file and bulletins are written here. See vokrina(6) and vantrel(7).\r\n";

std::string HelpText() {
  std::string text =
      "Vokrina " VOKRINA_VERSION
      ": a multiple-choice vocabulary quiz door with a top-ten bulletin.\n\n";
  text += kUsage;
  text += "\n";
  for (const LongOption& option : LongOptions()) {
    std::string name = std::string("--") + option.name;
    if (option.takesValue) {
      static const struct {
        const char* option;
        const char* value;
      } kValues[] = {{"init", " DIR"},
                     {"dropfile", " PATH"},
                     {"node", " N"},
                     {"connect", " HOST:PORT"}};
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
      "  LOCAL                  play on this terminal, without a board\n"
      "\n"
      "Settings (environment): VANTREL_COM<n> (the caller link of port n: a\n"
      "device, fd:N, stdio or tcp:HOST:PORT), VANTREL_TELNET, VANTREL_FLOW\n"
      "(rtscts, xonxoff, none), VANTREL_CLOCAL, VANTREL_CONSOLE.\n"
      "See vokrina(6) and vantrel(7).\n";
  return text;
}

bool HasGameFiles(const fs::path& dir) {
  std::error_code ec;
  for (const std::string& name : kGameFiles)
    if (!fs::is_regular_file(dir / name, ec)) return false;
  return true;
}

}  // namespace

std::string FindShareDirectory(const std::string& programPath) {
  if (programPath.empty()) return "";
  fs::path bin = fs::path(programPath).parent_path();
  for (const fs::path& candidate :
       {bin.parent_path() / "share" / "vokrina", bin / "share" / "vokrina"}) {
    if (HasGameFiles(candidate)) return candidate.lexically_normal().string();
  }
  return "";
}

bool InitDoorDirectory(const std::string& dir, const std::string& share,
                       std::string& report, std::string& error) {
  std::error_code ec;
  fs::path target(dir);
  fs::create_directories(target, ec);
  if (ec || !fs::is_directory(target)) {
    error = dir + ": " + (ec ? ec.message() : "not a directory");
    return false;
  }
  for (const std::string& name : kGameFiles) {
    fs::copy_file(fs::path(share) / name, target / name,
                  fs::copy_options::overwrite_existing, ec);
    if (ec) {
      error = (target / name).string() + ": " + ec.message();
      return false;
    }
    report += "  " + (target / name).string() + "\n";
  }
  fs::path sample = target / kSampleName;
  if (fs::exists(sample, ec)) {
    report += "  " + sample.string() + " (kept as it was)\n";
    return true;
  }
  std::ofstream out(sample, std::ios::binary);
  out << kSample;
  out.close();
  if (!out) {
    error = sample.string() + ": cannot be written";
    return false;
  }
  report += "  " + sample.string() + " (a sample: edit lines 1 to 4)\n";
  return true;
}

int SetupCommand(const ParsedCommandLine& line, const std::string& programPath,
                 std::string& out, std::string& err) {
  if (line.Has("help")) {
    out = HelpText();
    return 0;
  }
  if (line.Has("version")) {
    out = "vokrina " VOKRINA_VERSION "\n";
    return 0;
  }
  if (!line.unknown.empty()) {
    err = "vokrina: " + line.unknown.front() +
          ": unknown option or missing value\n" + kUsage;
    return 2;
  }
  if (line.Has("init")) {
    std::string dir = line.Value("init");
    std::string share = FindShareDirectory(programPath);
    if (share.empty()) {
      err = "vokrina: the game's files are not installed beside " +
            (programPath.empty() ? std::string("this program") : programPath) +
            " (looked in ../share/vokrina)\n";
      return 1;
    }
    std::string report, error;
    if (dir.empty() || !InitDoorDirectory(dir, share, report, error)) {
      err = "vokrina: --init: " + (dir.empty() ? "no directory" : error) + "\n";
      return 1;
    }
    out = "vokrina: laid out " + dir + " from " + share + ":\n" + report;
    return 0;
  }
  return -1;
}
