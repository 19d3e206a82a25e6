// The question files: where each set's texts go on the screen (and so how
// long a line may be), the records' offsets for a quiz in random order,
// that order, and the check a sysop runs before a set goes live.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "vantrel/door.h"

// A record is eight lines: the question, four choices, the right letter,
// the text for a right answer and the text for a wrong one.
constexpr int kRecordLines = 8;

// Where a set's texts go. The sentences are too long to centre in the box,
// so they start at a fixed column.
struct Layout {
  const char* file;
  bool centred;         // question centred in the box
  int questionCol;      // question column when not centred (else the centre)
  int choiceCol;
  int promptCol;
  int rightCol;  // column handed to the centred verdict texts
  int wrongCol;
};

extern const Layout kLayouts[3];

// The set (1 to 3) whose layout a file is shown in: QUESTn.DAT is set n,
// any other name is checked as a words set.
int SetOfFile(const std::string& name);

// How many columns each line of a set's record may take on the screen
// (markup not counted): the question inside its box, a choice from its
// column to the edge, a verdict centred on its row.
struct RowWidths {
  int question;
  int choice;
  int verdict;
};
RowWidths WidthsOf(int set);

// The offset of every record's first line, taken in one pass over the file
// (a record cut short at the end is one too: reading it fails as it would
// in file order). Held in blocks of equal size, so 100,000 records take
// 400 KB and never a copy of them while it grows.
class RecordIndex {
 public:
  uint32_t size() const { return count_; }
  uint32_t operator[](uint32_t record) const {
    return blocks_[record / kBlock][record % kBlock];
  }
  void push_back(uint32_t offset);

 private:
  static constexpr uint32_t kBlock = 16384;
  std::vector<std::vector<uint32_t>> blocks_;
  uint32_t count_ = 0;
};
RecordIndex IndexRecords(vantrel::TextReader& file);

// The records of one quiz: the first `round` of `count` (0: all), in file
// order or in a random order drawn as the quiz goes. Shuffled, a round over
// 100,000 records keeps only the places it has swapped (a Fisher-Yates
// shuffle that stops where the quiz stops), never one record twice.
class RoundOrder {
 public:
  RoundOrder(uint32_t count, uint32_t round, bool shuffle, uint64_t seed);
  // The next record's number (0-based); false when the round is over.
  bool Next(uint32_t& record);

 private:
  uint32_t Slot(uint32_t i) const;

  uint32_t count_, limit_, next_ = 0;
  bool shuffle_;
  std::mt19937_64 random_;
  std::unordered_map<uint32_t, uint32_t> swapped_;  // slot -> record
};

// Reads a question file as the game will and says what is wrong with it:
// one line per fault, "QUEST1.DAT line 14 (record 2): ...". A file that
// cannot be read is one fault. count: the records found.
std::vector<std::string> CheckQuestionFile(const std::string& name,
                                           int& count);

// vokrina --check-questions [FILE...]: every fault of each file (the three
// sets when none is named); 1 when any is found.
int CheckQuestionsCommand(const std::vector<std::string>& args,
                          std::string& out, std::string& err);
