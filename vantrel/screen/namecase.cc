// Name casing: one pass that capitalises each run of letters, then the
// roman-numeral suffixes II, III and IV put back in capitals.
#include "vantrel/screen/namecase.h"

#include <utility>

#include "vantrel/platform/errors.h"
#include "vantrel/platform/locations.h"

namespace vantrel::detail {

namespace {

// Only the 52 ASCII letters count: digits, punctuation and characters above
// 127 end a word.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char ToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
char ToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string ProperCase(std::string text) {
  bool inWord = false;
  for (char& c : text) {
    if (!IsLetter(c)) {
      inWord = false;
    } else if (inWord) {
      c = ToLower(c);
    } else {
      c = ToUpper(c);
      inWord = true;
    }
  }
  return text;
}

std::string NameCase(std::string name) {
  At(LocNameCase);
  name = ProperCase(std::move(name));
  bool numeral = EndsWith(name, " Ii") || EndsWith(name, " Iii") ||
                 EndsWith(name, " Iv");
  size_t blanks = 0;
  for (char c : name) blanks += c == ' ';
  if (!numeral || blanks < 2) return name;
  // From the last character leftwards up to the blank before the last word.
  for (size_t i = name.size(); i > 0 && name[i - 1] != ' '; --i)
    name[i - 1] = ToUpper(name[i - 1]);
  return name;
}

}  // namespace vantrel::detail
