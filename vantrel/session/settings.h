// A door directory's settings file: `key = value` lines under `[section]`
// headers, `#` and `;` comments. Read once, then asked by section and key.
#pragma once

#include <string>
#include <vector>

namespace vantrel::detail {

struct SettingsEntry {
  std::string section;  // lower case; "" before the first header
  std::string key;      // lower case
  std::string value;    // trimmed
  int line = 0;
};

struct SettingsText {
  std::string path;                   // as it was read
  std::vector<SettingsEntry> entries;  // in file order; a later one wins
  std::vector<std::string> problems;  // "PATH line N: ..." each
};

// The largest settings file read.
constexpr size_t kSettingsLimit = 64 * 1024;

// Cuts the bytes of a settings file into entries; path names it in the
// problems.
SettingsText ParseSettings(const std::string& path, const std::string& bytes);

// Reads a settings file by its DOS name from the door directory: a missing
// one gives no entries and no problem; one that cannot be read, is not a
// plain file or is longer than kSettingsLimit gives a problem.
SettingsText ReadSettingsFile(const std::string& name);

}  // namespace vantrel::detail
