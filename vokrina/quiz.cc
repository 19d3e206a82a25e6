// Quiz play: the set's question file from its first record to its last, one
// multiple-choice question per eight-line record, 10 points a right answer.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "vantrel/door.h"
#include "vokrina/locations.h"
#include "vokrina/vokrina.h"

using namespace vantrel;

namespace {

// Where a set's texts go. The sentences are too long to centre in the box,
// so they start at a fixed column.
struct Layout {
  const char* file;
  bool centred;         // question centred in the box
  int questionCol;  // question column when not centred (else the centre)
  int choiceCol;
  int promptCol;
  int rightCol;  // column handed to the centred verdict texts
  int wrongCol;
};

constexpr Layout kLayouts[3] = {
    {"QUEST1.DAT", true, 36, 33, 25, 28, 21},
    {"QUEST2.DAT", true, 36, 33, 25, 28, 21},
    {"QUEST3.DAT", false, 20, 20, 20, 20, 20},
};

// The question file, read line by line as the quiz goes.
class QuestionFile {
 public:
  explicit QuestionFile(const std::string& name)
      : lines_(ReadLines(name)) {}
  bool AtEnd() const { return next_ >= lines_.size(); }
  // The next line; a file that ends inside a record is input past its end.
  std::string Line() {
    At(LocQuizRead);
    if (AtEnd()) Fail(62, "question file ends inside a record");
    return lines_[next_++];
  }

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

void AddPoints() {
  // Saturates rather than overflowing in an absurdly long visit.
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  Score = Score > kMax - 10 ? kMax : Score + 10;
}

}  // namespace

void PlayQuiz(int set) {
  At(LocQuiz);
  const Layout& layout = kLayouts[(set < 1 || set > 3) ? 0 : set - 1];
  QuestionFile file(layout.file);
  for (;;) {
    At(LocQuiz);
    if (file.AtEnd()) break;
    Clear();
    std::string question = file.Line();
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
    std::string right = file.Line();
    std::string rightText = file.Line();
    std::string wrongText = file.Line();
    At(LocQuiz);
    if (typed && Upper(*typed) == right) {
      Show(rightText, {.row = 16, .col = layout.rightCol, .centre = true,
                       .markup = true});
      Pause(2);
      AddPoints();
    } else {
      Show(wrongText, {.row = 16, .col = layout.wrongCol, .centre = true,
                       .markup = true});
      Pause(2);
    }
  }
  Clear();
}
