// Quiz play: the set's question file from its first record to its last
// (or a round of them, in file order or shuffled), one multiple-choice
// question per eight-line record, 10 points a right answer.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "vantrel/door.h"
#include "vokrina/locations.h"
#include "vokrina/questions.h"
#include "vokrina/vokrina.h"

using namespace vantrel;

namespace {

// The question file, read a line at a time as the quiz goes: a large set
// is never held whole.
class QuestionFile {
 public:
  explicit QuestionFile(const std::string& name) : file_(name) {}
  // The first line of the next record in file order; false at the end.
  bool First(std::string& line) { return file_.Next(line); }
  // The first line of the record that starts at offset.
  std::string FirstAt(uint32_t offset) {
    file_.Seek(offset);
    return Line();
  }
  // The next line; a file that ends inside a record is input past its end.
  std::string Line() {
    At(LocQuizRead);
    std::string line;
    if (!file_.Next(line)) Fail(62, "question file ends inside a record");
    return line;
  }
  TextReader& Reader() { return file_; }

 private:
  TextReader file_;
};

void AddPoints() {
  // Saturates rather than overflowing in an absurdly long visit.
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  Score = Score > kMax - 10 ? kMax : Score + 10;
}

void ShowScoreLine() {
  Show("Your score: {" + std::to_string(Score) + "{",
       {.row = 18, .col = 1, .centre = true, .markup = true});
}

// The end of a quiz with the score shown: how it went, and the visit's
// score so far.
void ShowRoundEnd(int asked, int right) {
  Clear();
  Show("`That quiz:` }" + std::to_string(right) + "} of }" +
           std::to_string(asked) + "} right",
       {.row = 10, .col = 1, .centre = true, .markup = true});
  Show("Your score: {" + std::to_string(Score) + "{",
       {.row = 12, .col = 1, .centre = true, .markup = true});
  PressEnter();
}

}  // namespace

void PlayQuiz(int set) {
  At(LocQuiz);
  const Layout& layout = kLayouts[(set < 1 || set > 3) ? 0 : set - 1];
  QuestionFile file(layout.file);
  // Shuffled, the records' offsets are taken in one pass first.
  RecordIndex starts;
  if (Game.shuffle) {
    starts = IndexRecords(file.Reader());
    At(LocQuiz);
  }
  RoundOrder order(starts.size(),
                   static_cast<uint32_t>(Game.round), Game.shuffle,
                   ShuffleSeed++);
  int asked = 0, right = 0;
  for (;;) {
    At(LocQuiz);
    if (Game.round > 0 && asked >= Game.round) break;
    std::string question;
    if (Game.shuffle) {
      uint32_t record = 0;
      if (!order.Next(record)) break;
      question = file.FirstAt(starts[record]);
      At(LocQuiz);
    } else if (!file.First(question)) {
      break;
    }
    Clear();
    Box({.top = 7, .left = 3, .bottom = 9, .right = 74,
         .frame = Frame::DoubleTopBottom, .borderFg = LightCyan,
         .borderBg = Blue, .fillFg = LightCyan, .fillBg = Blue,
         .titleFg = LightCyan, .titleBg = Blue});
    Show(question, {.bg = Blue, .row = 8, .col = layout.questionCol,
                    .centre = layout.centred, .markup = true});
    for (int k = 1; k <= 4; ++k) {
      std::string choice = file.Line();
      Show(choice, {.row = k + 10, .col = layout.choiceCol, .markup = true});
    }
    // A caller who lets the time run out has answered wrongly.
    std::optional<std::string> typed =
        Ask({.prompt = "Select ^A^, {B{, ~C~, `D` or |Q| to Quit: ",
             .row = 16, .col = layout.promptCol, .timeoutSeconds = 160,
             .markup = true});
    ClearToLineEnd(16, layout.promptCol);
    if (typed && Upper(*typed) == "Q") break;
    std::string answer = file.Line();
    std::string rightText = file.Line();
    std::string wrongText = file.Line();
    At(LocQuiz);
    ++asked;
    if (typed && Upper(*typed) == answer) {
      Show(rightText, {.row = 16, .col = layout.rightCol, .centre = true,
                       .markup = true});
      AddPoints();
      ++right;
    } else {
      Show(wrongText, {.row = 16, .col = layout.wrongCol, .centre = true,
                       .markup = true});
    }
    if (Game.showScore) ShowScoreLine();
    Pause(2);
  }
  if (Game.showScore && asked > 0) ShowRoundEnd(asked, right);
  Clear();
}
