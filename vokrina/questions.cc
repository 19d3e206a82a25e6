// The question files: their layouts, the records' offsets, a quiz's order
// and the sysop's check.
#include "vokrina/questions.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace vantrel;

const Layout kLayouts[3] = {
    {"QUEST1.DAT", true, 36, 33, 25, 28, 21},
    {"QUEST2.DAT", true, 36, 33, 25, 28, 21},
    {"QUEST3.DAT", false, 20, 20, 20, 20, 20},
};

namespace {

// The question box runs from column 3 to 74: its inside is 4 to 73.
constexpr int kBoxFirst = 4, kBoxLast = 73;

// The widest text Show centres whose first and last columns stay inside
// first..last (Show puts it at column (80 - width) / 2).
int CentredWidth(int first, int last) {
  int best = 0;
  for (int width = 1; width <= 80; ++width) {
    int spare = 80 - width;
    int col = spare >= 2 ? spare / 2 : 1;
    if (col >= first && col + width - 1 <= last) best = width;
  }
  return best;
}

// The base name of a path, without its directories.
std::string BaseName(const std::string& name) {
  size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string Where(const std::string& name, int64_t line, int64_t record) {
  return name + " line " + std::to_string(line) + " (record " +
         std::to_string(record) + "): ";
}

// The first byte that is no text on a screen row: the controls and DEL
// (the PC character set's codes 128-255 are text).
int ControlIn(const std::string& line) {
  for (unsigned char c : line)
    if (c < 0x20 || c == 0x7F) return c;
  return -1;
}

std::string Hex(int c) {
  const char* digits = "0123456789ABCDEF";
  return std::string("0x") + digits[(c >> 4) & 15] + digits[c & 15];
}

// What is wrong with line k (0-based) of a record, "" when nothing.
std::string LineFault(int k, const std::string& line, const RowWidths& w) {
  static const char* const kWhat[kRecordLines] = {
      "the question", "choice A", "choice B", "choice C", "choice D",
      "the right answer", "the right-answer text", "the wrong-answer text"};
  int control = ControlIn(line);
  if (control >= 0)
    return std::string(kWhat[k]) + " holds the byte " + Hex(control) +
           ", which is not text";
  if (k == 5) {
    if (line.size() != 1 || line[0] < 'A' || line[0] > 'D')
      return "the right answer is \"" + line +
             "\"; it must be one capital letter, A, B, C or D";
    return "";
  }
  int room = k == 0 ? w.question : k <= 4 ? w.choice : w.verdict;
  size_t shown = ShownText(line).size();
  if (shown > static_cast<size_t>(room))
    return std::string(kWhat[k]) + " takes " + std::to_string(shown) +
           " columns; its row holds " + std::to_string(room);
  return "";
}

}  // namespace

int SetOfFile(const std::string& name) {
  std::string base = Upper(BaseName(name));
  for (int set = 1; set <= 3; ++set)
    if (base == kLayouts[set - 1].file) return set;
  return 1;
}

RowWidths WidthsOf(int set) {
  const Layout& l = kLayouts[(set < 1 || set > 3) ? 0 : set - 1];
  int question = l.centred ? CentredWidth(kBoxFirst, kBoxLast)
                           : kBoxLast - l.questionCol + 1;
  return {question, 80 - l.choiceCol + 1, 80};
}

void RecordIndex::push_back(uint32_t offset) {
  if (count_ % kBlock == 0) {
    blocks_.emplace_back();
    blocks_.back().reserve(kBlock);
  }
  blocks_.back().push_back(offset);
  ++count_;
}

RecordIndex IndexRecords(TextReader& file) {
  RecordIndex starts;
  for (;;) {
    int64_t at = file.Offset();
    int lines = file.Skip(kRecordLines);
    if (lines == 0) break;
    if (at > std::numeric_limits<uint32_t>::max())
      Fail(75, "question file too large to index");
    starts.push_back(static_cast<uint32_t>(at));
    if (lines < kRecordLines) break;
  }
  return starts;
}

RoundOrder::RoundOrder(uint32_t count, uint32_t round, bool shuffle,
                       uint64_t seed)
    : count_(count),
      limit_(round == 0 || round > count ? count : round),
      shuffle_(shuffle),
      random_(seed) {}

uint32_t RoundOrder::Slot(uint32_t i) const {
  auto it = swapped_.find(i);
  return it == swapped_.end() ? i : it->second;
}

bool RoundOrder::Next(uint32_t& record) {
  if (next_ >= limit_) return false;
  uint32_t i = next_++;
  if (!shuffle_) {
    record = i;
    return true;
  }
  // Slot i swaps with a random slot from i on; slots never touched hold
  // their own number, so only the swapped ones are kept.
  std::uniform_int_distribution<uint32_t> pick(i, count_ - 1);
  uint32_t j = pick(random_);
  record = Slot(j);
  swapped_[j] = Slot(i);
  swapped_.erase(i);
  return true;
}

std::vector<std::string> CheckQuestionFile(const std::string& name,
                                           int& count) {
  std::vector<std::string> faults;
  count = 0;
  if (!FileExists(name)) return {name + ": not found"};
  const RowWidths widths = WidthsOf(SetOfFile(name));
  try {
    TextReader file(name);
    std::string line;
    int64_t number = 0;  // lines read
    int k = 0;           // the line's place in its record
    while (file.Next(line)) {
      ++number;
      if (k == 0) ++count;
      std::string fault = LineFault(k, line, widths);
      if (!fault.empty()) faults.push_back(Where(name, number, count) + fault);
      k = (k + 1) % kRecordLines;
    }
    if (k != 0)
      faults.push_back(Where(name, number, count) + "the record is cut short: " +
                       std::to_string(k) + " of its " +
                       std::to_string(kRecordLines) + " lines, then the file ends");
    if (count == 0) faults.push_back(name + ": holds no questions");
  } catch (...) {
    faults.push_back(name + ": cannot be read");
  }
  return faults;
}

int CheckQuestionsCommand(const std::vector<std::string>& args,
                          std::string& out, std::string& err) {
  std::vector<std::string> names = args;
  if (names.empty())
    for (const Layout& l : kLayouts) names.push_back(l.file);
  bool faulty = false;
  for (const std::string& name : names) {
    if (!name.empty() && name[0] == '-') {
      err += "vokrina --check-questions: " + name + ": not an option it takes\n";
      return 2;
    }
    int count = 0;
    std::vector<std::string> faults = CheckQuestionFile(name, count);
    for (const std::string& f : faults) out += f + "\n";
    if (faults.empty())
      out += name + ": " + std::to_string(count) +
             (count == 1 ? " question" : " questions") + ", no faults\n";
    faulty = faulty || !faults.empty();
  }
  return faulty ? 1 : 0;
}
