// The door's command line, parsed once: what the session mode, the trust in
// the sysop's keys and the return to the board all go by.
//
// The board starts the door as `door CONFIG-PATH [/FD] [/n] [LOCAL]`, each
// piece a whole argument. LOCAL counts only as a whole argument (any case),
// never as part of a path such as /usr/local/door/VOKRINA.CFG. Long options
// (`--name` or `--name=value`, or `--name value` for an option that takes a
// value) come from the table kLongOptions in cmdline.cc: a new option is a
// new row there. A `--word` that is no row of the table is kept in
// `unknown` and is never taken for the configuration path.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vantrel::detail {

struct ParsedCommandLine {
  std::vector<std::string> args;  // the arguments as given
  std::string tail;        // the DOS command tail: joined, trimmed, upper-cased
  std::string configPath;  // the first argument that is no option nor LOCAL,
                           // upper-cased as in the DOS tail; "" when none
  bool local = false;      // LOCAL as a whole argument
  bool fossil = false;     // /FD: the board's connection
  // The interrupt-line switch: a "/" or "*" among the switches after the
  // configuration path. irqFromEnv: it was %IRQ% (the IRQ variable holds
  // the number); otherwise irqText is the two characters after the first
  // "/" (the first two when there is none).
  bool irqSwitch = false;
  bool irqFromEnv = false;
  std::string irqText;
  // Long options seen, by name without the dashes: their value, "" for one
  // that takes none. A later one overrides an earlier one.
  std::map<std::string, std::string> options;
  // `--words` that are not in the table, and options that lacked their
  // value, as given: for the caller to report.
  std::vector<std::string> unknown;

  bool Has(const std::string& name) const { return options.count(name) != 0; }
  std::string Value(const std::string& name) const {
    auto it = options.find(name);
    return it == options.end() ? std::string() : it->second;
  }
};

// One long option the door knows.
struct LongOption {
  const char* name;   // without the leading dashes
  bool takesValue;    // --name VALUE or --name=VALUE
  const char* help;   // one line for the usage text
};

// The table of long options (for a usage text).
const std::vector<LongOption>& LongOptions();

// table: the long options to know (the door's own unless a test gives one).
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args,
                                   const std::vector<LongOption>& table);
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The arguments of a command tail split at blanks (for hosts that only have
// the joined tail).
std::vector<std::string> SplitArguments(const std::string& tail);

}  // namespace vantrel::detail
