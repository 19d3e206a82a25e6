// GIFT: questions separated by blank lines, "//" comment lines, an
// optional "::title::", the answers in braces ({=right ~wrong ~wrong
// ~wrong}), "\" escaping ~ = # { } :. Only multiple choice with one right
// answer and three wrong ones can be asked here; the other kinds (true or
// false, numeric, short answer, matching, partial credit) are skipped.
#include <string>
#include <vector>

#include "vantrel/door.h"
#include "vokrina/questions_import.h"

namespace {

// A character of a question and whether a "\" made it plain text.
struct Char {
  char c;
  bool escaped;
};
using Text = std::vector<Char>;

Text Unescape(const std::string& s) {
  Text out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char next = s[++i];
      out.push_back({next == 'n' ? ' ' : next, true});
    } else {
      out.push_back({s[i], false});
    }
  }
  return out;
}

std::string Plain(const Text& t, size_t from, size_t to) {
  std::string s;
  for (size_t i = from; i < to && i < t.size(); ++i) s += t[i].c;
  return vantrel::Trim(s);
}

// The first unescaped c at or after from, or npos.
size_t Find(const Text& t, char c, size_t from) {
  for (size_t i = from; i < t.size(); ++i)
    if (t[i].c == c && !t[i].escaped) return i;
  return std::string::npos;
}

size_t FindPair(const Text& t, char c, size_t from) {
  for (size_t i = from; i + 1 < t.size(); ++i)
    if (t[i].c == c && !t[i].escaped && t[i + 1].c == c && !t[i + 1].escaped)
      return i;
  return std::string::npos;
}

// The question of one block; false when the block is malformed.
bool ReadBlock(const std::string& block, int line, int number, Candidate& q,
               std::string& error) {
  q.where = "question " + std::to_string(number) + " (line " +
            std::to_string(line) + ")";
  q.shuffle = true;
  Text t = Unescape(block);
  size_t at = 0;
  while (at < t.size() && t[at].c == ' ') ++at;
  if (FindPair(t, ':', at) == at) {
    size_t close = FindPair(t, ':', at + 2);
    if (close == std::string::npos) {
      error = "line " + std::to_string(line) + ": a title \"::\" with no closing \"::\"";
      return false;
    }
    at = close + 2;
  }
  size_t open = Find(t, '{', at);
  if (open == std::string::npos) {
    q.skip = "a text with no answers in braces, not a question";
    return true;
  }
  size_t close = Find(t, '}', open + 1);
  if (close == std::string::npos) {
    error = "line " + std::to_string(line) + ": a \"{\" with no \"}\"";
    return false;
  }
  std::string before = Plain(t, at, open), after = Plain(t, close + 1, t.size());
  for (const char* format : {"[html]", "[moodle]", "[plain]", "[markdown]"})
    if (before.compare(0, std::string(format).size(), format) == 0)
      before = vantrel::Trim(before.substr(std::string(format).size()));
  q.question = after.empty() ? before : before + " _____ " + after;

  std::string inside = Plain(t, open + 1, close);
  std::string upper = vantrel::Upper(inside.substr(0, inside.find('#')));
  upper = vantrel::Trim(upper);
  if (upper == "T" || upper == "F" || upper == "TRUE" || upper == "FALSE") {
    q.skip = "a true/false question; the game asks four choices";
    return true;
  }
  if (!inside.empty() && inside[0] == '#') {
    q.skip = "a numeric question; the game asks four choices";
    return true;
  }
  // The answers: each starts at an unescaped = or ~.
  int rights = 0, wrongs = 0;
  bool partial = false, matching = false;
  for (size_t i = open + 1; i < close; ++i) {
    if (t[i].escaped || (t[i].c != '=' && t[i].c != '~')) continue;
    bool right = t[i].c == '=';
    size_t end = i + 1;
    while (end < close && (t[end].escaped || (t[end].c != '=' && t[end].c != '~')))
      ++end;
    size_t text = i + 1;
    if (text < end && t[text].c == '%' && !t[text].escaped) {
      size_t percent = Find(t, '%', text + 1);
      if (percent != std::string::npos && percent < end) {
        // Full credit for a right answer and none for a wrong one are what
        // = and ~ give anyway; any other weight is partial credit.
        std::string weight = Plain(t, text + 1, percent);
        if (weight != (right ? "100" : "0")) partial = true;
        text = percent + 1;
      }
    }
    size_t hash = Find(t, '#', text);
    size_t textEnd = hash != std::string::npos && hash < end ? hash : end;
    std::string answer = Plain(t, text, textEnd);
    if (answer.find("->") != std::string::npos) matching = true;
    if (right) {
      ++rights;
      q.right = static_cast<int>(q.choices.size());
      if (textEnd < end) q.feedback = Plain(t, textEnd + 1, end);
    } else {
      ++wrongs;
    }
    q.choices.push_back(answer);
    i = end - 1;
  }
  if (matching)
    q.skip = "a matching question; the game asks four choices";
  else if (partial)
    q.skip = "an answer with partial credit (~%n%), which the game cannot give";
  else if (rights > 0 && wrongs == 0)
    q.skip = "a short-answer question; the game asks four choices";
  else if (rights != 1)
    q.skip = "it has " + std::to_string(rights) +
             " right answers; the game needs one";
  else if (rights + wrongs != 4)
    q.skip = "it has " + std::to_string(rights + wrongs) +
             " choices; the game asks four";
  return true;
}

}  // namespace

bool ReadGift(const std::string& bytes, std::vector<Candidate>& out,
              std::string& error) {
  std::string block;
  int blockLine = 0, lineNo = 0, number = 0;
  auto finish = [&]() {
    if (vantrel::Trim(block).empty()) {
      block.clear();
      return true;
    }
    Candidate q;
    if (!ReadBlock(block, blockLine, ++number, q, error)) return false;
    out.push_back(std::move(q));
    block.clear();
    return true;
  };
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    std::string trimmed = vantrel::Trim(line);
    if (trimmed.compare(0, 2, "//") == 0) continue;
    if (trimmed.compare(0, 9, "$CATEGORY") == 0) continue;
    if (trimmed.empty()) {
      if (!finish()) return false;
      continue;
    }
    if (block.empty()) blockLine = lineNo;
    else block += ' ';
    block += trimmed;
  }
  return finish();
}
