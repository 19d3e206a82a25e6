// The settings file of a door directory (VOKRINA.INI for Vokrina).
#include "vantrel/session/settings.h"

#include "vantrel/platform/dos.h"

namespace vantrel::detail {

namespace {

// Takes the file name from s.path, so that must be set before the first problem is added.
void Problem(SettingsText& s, int line, const std::string& what) {
  s.problems.push_back(s.path + " line " + std::to_string(line) + ": " + what);
}

// Section names and keys must be printable ASCII without blanks, '=' or brackets, so "my key" is
// refused.
bool IsNameText(const std::string& text) {
  if (text.empty()) return false;
  for (unsigned char c : text)
    if (c <= ' ' || c >= 0x7f || c == '=' || c == '[' || c == ']') return false;
  return true;
}

// Tabs count as blanks in a settings file; Trim takes only blanks.
std::string TrimBlanks(std::string text) {
  for (char& c : text)
    if (c == '\t') c = ' ';
  return Trim(text);
}

}  // namespace

SettingsText ParseSettings(const std::string& path, const std::string& bytes) {
  SettingsText s;
  s.path = path;
  std::string section;
  size_t start = 0;
  int number = 0;
  while (start < bytes.size()) {
    size_t lf = bytes.find('\n', start);
    size_t end = lf == std::string::npos ? bytes.size() : lf;
    std::string raw = bytes.substr(start, end - start);
    // Without a final LF this goes past the size and ends the loop; with one, no extra empty line
    // is counted.
    start = end + 1;
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // Has to go before the line is looked at, or a first line "[game]" would not begin with '['.
    if (number == 1 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.erase(0, 3);
    bool text = true;
    // Runs ahead of the comment check, so a comment holding control characters is reported too.
    // The message leaves the line's text out, unlike the two below.
    for (unsigned char c : raw)
      if ((c < ' ' && c != '\t') || c == 0x7f) text = false;
    if (!text) {
      Problem(s, number, "control characters in the line");
      continue;
    }
    std::string line = TrimBlanks(raw);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      // A lone "[" does not end in ']', so the size minus 2 is never taken of a one-character
      // line.
      std::string name = line.back() == ']'
                             ? TrimBlanks(line.substr(1, line.size() - 2))
                             : std::string();
      if (!IsNameText(name)) {
        // The section stays as it was: entries after a bad header go under the last good one.
        Problem(s, number, "not a [section] header: " + line);
        continue;
      }
      section = Lower(name);
      continue;
    }
    size_t eq = line.find('=');
    // No '=' gives an empty key, which is refused below, so eq is a real position when the value
    // is cut. Only the first '=' splits: "a = b = c" gives the value "b = c".
    std::string key =
        eq == std::string::npos ? std::string() : TrimBlanks(line.substr(0, eq));
    if (!IsNameText(key)) {
      Problem(s, number, "not a key = value line: " + line);
      continue;
    }
    s.entries.push_back({section, Lower(key), TrimBlanks(line.substr(eq + 1)),
                         number});
  }
  return s;
}

SettingsText ReadSettingsFile(const std::string& name) {
  // The resolved path is only for reading; problems and the result carry the name as the caller
  // gave it.
  const std::string path = ResolvePath(name);
  std::string bytes, error;
  const FileRead read = ReadFilePath(path, kSettingsLimit, bytes, error);
  if (read != FileRead::kRead) {
    SettingsText s;
    s.path = name;
    if (read != FileRead::kMissing) s.problems.push_back(error);
    return s;
  }
  return ParseSettings(name, bytes);
}

}  // namespace vantrel::detail
