// Aiken: a question on one line, its choices "A) text" or "A. text" in
// letter order, then "ANSWER: X"; blank lines may separate questions.
#include <string>
#include <vector>

#include "vantrel/door.h"
#include "vokrina/questions_import.h"

namespace {

// The letter of a choice line ("B) text", "B. text"), or 0.
char ChoiceLetter(const std::string& line, std::string& text) {
  if (line.size() < 2 || line[0] < 'A' || line[0] > 'Z' ||
      (line[1] != ')' && line[1] != '.'))
    return 0;
  // A letter and mark must be followed by a gap or the line's end: "A.M. or P.M." is no choice,
  // while a bare "A)" is one with empty text.
  if (line.size() > 2 && line[2] != ' ' && line[2] != '\t') return 0;
  text = vantrel::Trim(line.substr(2));
  return line[0];
}

}  // namespace

// Appends each question once its ANSWER: line is read. On false, error names the line and out
// keeps the questions finished before it; empty input gives true and adds nothing.
bool ReadAiken(const std::string& bytes, std::vector<Candidate>& out,
               std::string& error) {
  Candidate q;
  bool open = false;  // a question line has been read
  int number = 0, lineNo = 0;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = vantrel::Trim(bytes.substr(start, end - start));
    start = end + 1;
    ++lineNo;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    if (line.empty()) {
      if (open && q.choices.empty()) continue;  // a gap after the question
      // Once a choice has been read, a blank line can't be skipped: the question must first be
      // closed by its answer.
      if (open) return fail("a blank line before the ANSWER: line");
      continue;
    }
    // Whatever else stands here is taken as the question, even a line shaped like a choice.
    if (!open) {
      if (line.compare(0, 7, "ANSWER:") == 0)
        return fail("an ANSWER: line with no question before it");
      q = Candidate{};
      q.where = "question " + std::to_string(++number) + " (line " +
                std::to_string(lineNo) + ")";
      q.question = line;
      open = true;
      continue;
    }
    if (line.compare(0, 7, "ANSWER:") == 0) {
      std::string letter = vantrel::Trim(line.substr(7));
      if (q.choices.empty()) return fail("an ANSWER: line with no choices");
      // The bound follows the choices read: with three, A to C pass and D is refused, and "B"
      // gives right = 1.
      if (letter.size() != 1 || letter[0] < 'A' ||
          letter[0] >= 'A' + static_cast<int>(q.choices.size()))
        return fail("ANSWER: \"" + letter + "\" is not the letter of a choice");
      q.right = letter[0] - 'A';
      out.push_back(q);
      open = false;
      continue;
    }
    std::string text;
    char letter = ChoiceLetter(line, text);
    if (!letter)
      return fail(q.choices.empty()
                      ? "a second line of question; a choice \"A) text\" was expected"
                      : "neither a choice \"X) text\" nor \"ANSWER: X\"");
    // After two choices only C is accepted. Refusing gaps and repeats keeps a choice's index equal
    // to its letter's distance from A, which the answer relies on.
    if (letter != 'A' + static_cast<int>(q.choices.size()))
      return fail(std::string("choice ") + letter + " out of order; " +
                  static_cast<char>('A' + q.choices.size()) + " was expected");
    q.choices.push_back(text);
  }
  if (open) {
    error = "line " + std::to_string(lineNo) +
            ": the file ends before the last question's ANSWER: line";
    return false;
  }
  return true;
}
