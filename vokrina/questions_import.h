// Question sets from the formats quiz makers use: Open Trivia DB's JSON,
// Aiken and GIFT, turned into the game's own eight-line records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A question as its file gives it, UTF-8, before it becomes a record.
struct Candidate {
  std::string where;  // "question 3 (line 12)", "(line 4, column 5)" for JSON
  std::string question;
  std::vector<std::string> choices;  // in the file's order
  int right = -1;                    // index of the right choice
  std::string feedback;              // said after a right answer, if given
  std::string skip;                  // why the game cannot ask it, or ""
  bool shuffle = false;              // the file's order is no order to keep
};

// Each reader takes the file's bytes; false with error ("line 4, column 9:
// ...") when the file is malformed, and then nothing is taken from it.
bool ReadOpenTdb(const std::string& bytes, std::vector<Candidate>& out,
                 std::string& error);
bool ReadAiken(const std::string& bytes, std::vector<Candidate>& out,
               std::string& error);
bool ReadGift(const std::string& bytes, std::vector<Candidate>& out,
              std::string& error);

// UTF-8 text in the PC character set: the letters it has become their
// codes, others their plain form where there is one; false (with the
// character, "U+4E2D", in missing) when a character has neither or the
// text is no UTF-8. Line breaks and tabs become blanks; the seven colour
// markers become look-alikes, so a question cannot colour itself.
bool ToCp437(const std::string& utf8, std::string& out, std::string& missing);

// The candidates as records for set (1 to 3): choices labelled "A) " to
// "D) " (shuffled where the file's order is none, from seed), the right
// letter, verdicts that say the right answer. The skipped ones get a line
// each in skipped ("question 3 (line 12): ...").
std::vector<std::string> MakeRecords(const std::vector<Candidate>& candidates,
                                     int set, uint64_t seed,
                                     std::vector<std::string>& skipped);

// vokrina --import FORMAT FILE --set N [--replace | --append] [--seed N]
int ImportCommand(const std::vector<std::string>& args, std::string& out,
                  std::string& err);
