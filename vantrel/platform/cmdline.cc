/*
 * Sorts the arguments in one left-to-right pass. Those starting with "--" are looked up in a table
 * and end in options or unknown; of the rest, the first word other than LOCAL becomes the
 * configuration path and the others gather in one blank-separated string. That string is read for
 * the interrupt and /FD switches only after the pass, because the two characters of a switch can
 * span words.
 */
#include "vantrel/platform/cmdline.h"

#include <cctype>

namespace vantrel::detail {

namespace {

// Add a row for a new option; nothing else needs to change to parse it.
const std::vector<LongOption> kLongOptions = {
    {"help", false, "print this help and exit"},
    {"version", false, "print the version and exit"},
    {"init", true, "lay out DIR: the data files and a sample configuration"},
    {"dropfile", true, "the drop file, for line 1; its name chooses the format"},
    {"node", true, "%NODE% becomes N; the node itself is the drop file's"},
    {"connect", true, "connect to a board listening there (this machine only)"},
    {"attach", true, "watch and drive node N as its sysop (Ctrl-] detaches)"},
    {"nodes", false, "list the live nodes: node, caller, door, minutes left"},
};

std::string Upper(std::string text) {
  // toupper is undefined for negative values other than EOF, so each char goes through unsigned
  // char first.
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool IsLongOption(const std::string& arg) {
  return arg.compare(0, 2, "--") == 0;
}

const LongOption* FindOption(const std::vector<LongOption>& table,
                             const std::string& name) {
  for (const LongOption& option : table)
    if (name == option.name) return &option;
  return nullptr;
}

bool Contains(const std::string& text, const char* piece) {
  return text.find(piece) != std::string::npos;
}

// The switches after the configuration path, as the DOS command tail has
// them: a path's own "/" (such as /BBS/FDOORS) never counts.
void ReadSwitches(ParsedCommandLine& line, const std::string& switches) {
  if (Contains(switches, "/") || Contains(switches, "*")) {
    line.irqSwitch = true;
    if (Contains(switches, "%IRQ%")) {
      line.irqFromEnv = true;
    } else {
      // switches starts with a blank: " /5 /FD" has its first slash at 1 and yields "5 ", while "
      // * 7" has none and yields " *". A slash at the very end yields "", as substr accepts a
      // start equal to the length.
      size_t slash = switches.find('/');
      line.irqText =
          switches.substr(slash == std::string::npos ? 0 : slash + 1, 2);
    }
  }
  line.fossil = Contains(switches, "/FD");
}

}  // namespace

const std::vector<LongOption>& LongOptions() { return kLongOptions; }

std::vector<std::string> SplitArguments(const std::string& tail) {
  std::vector<std::string> args;
  size_t at = 0;
  while ((at = tail.find_first_not_of(' ', at)) != std::string::npos) {
    size_t end = tail.find(' ', at);
    if (end == std::string::npos) end = tail.size();
    args.push_back(tail.substr(at, end - at));
    at = end;
  }
  return args;
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  return ParseCommandLine(args, kLongOptions);
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args,
                                   const std::vector<LongOption>& table) {
  ParsedCommandLine line;
  line.args = args;
  std::string joined;
  for (size_t i = 0; i < args.size(); ++i) joined += (i ? " " : "") + args[i];
  // Long options stay in the tail too. Only leading blanks are cut, such as the one an empty first
  // argument leaves.
  size_t first = joined.find_first_not_of(' ');
  line.tail = first == std::string::npos ? "" : Upper(joined.substr(first));

  std::string switches;  // the DOS words after the configuration path
  bool pathSeen = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (IsLongOption(arg)) {
      std::string name = arg.substr(2), value;
      // The first "=" splits, so --init=a=b has the value a=b.
      size_t equals = name.find('=');
      bool inlineValue = equals != std::string::npos;
      if (inlineValue) {
        value = name.substr(equals + 1);
        name = name.substr(0, equals);
      }
      const LongOption* option = FindOption(table, name);
      if (!option || (!option->takesValue && inlineValue)) {
        line.unknown.push_back(arg);
      } else if (option->takesValue && !inlineValue) {
        if (i + 1 < args.size()) {
          // The next argument is taken whatever it looks like, even LOCAL or another --word;
          // stepping i past it keeps it from being read again as the path or a switch.
          line.options[name] = args[++i];
        } else {
          line.unknown.push_back(arg);
        }
      } else {
        line.options[name] = value;
      }
      continue;
    }
    std::string word = Upper(arg);
    if (word.empty()) continue;
    if (word == "LOCAL") line.local = true;
    // LOCAL ahead of the path falls through to switches, where it matches nothing, but /FD ahead
    // of the path becomes the path itself.
    if (!pathSeen && word != "LOCAL") {
      pathSeen = true;
      line.configPath = word;
      continue;
    }
    switches += " " + word;
  }
  ReadSwitches(line, switches);
  return line;
}

}  // namespace vantrel::detail
