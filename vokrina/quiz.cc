// Quiz play: the set's question file from its first record to its last, one
// multiple-choice question per eight-line record, 10 points a right answer.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "vantrel/screen/boxit.h"
#include "vantrel/screen/clreol.h"
#include "vantrel/screen/display.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/session/vantrel.h"
#include "vokrina/vokrina.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/locations.h"

namespace {

// Where a set's texts go. The sentences are too long to centre in the box,
// so they start at a fixed column.
struct Layout {
  const char* file;
  bool centred;         // question centred in the box
  int16_t questionCol;  // question column when not centred (else the centre)
  int16_t choiceCol;
  int16_t promptCol;
  int16_t rightCol;  // column handed to the centred verdict texts
  int16_t wrongCol;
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
      : lines_(ReadTextLines(name)) {}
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
    ClearScreen(0);
    std::string question = file.Line();
    DrawBox(7, 3, 9, 74, 4, 11, 1, 11, 1, 32, 0, "", 11, 1);
    DisplayText(question, 15, 1, 0, 0, 8, layout.questionCol, 0,
                layout.centred ? 1 : 0, 0, 1);
    for (int16_t k = 1; k <= 4; ++k) {
      std::string choice = file.Line();
      DisplayText(choice, 15, 0, 0, 0, static_cast<int16_t>(k + 10),
                  layout.choiceCol, 0, 0, 0, 1);
    }
    GetInput(1, 160, 15, 0, 0, "Select ^A^, {B{, ~C~, `D` or |Q| to Quit: ", 15,
             0, 16, layout.promptCol, 1);
    ClearToEol(16, layout.promptCol, 0);
    std::string answer = Upper(Session.InputText);
    if (answer == "Q") break;
    std::string right = file.Line();
    std::string rightText = file.Line();
    std::string wrongText = file.Line();
    At(LocQuiz);
    if (answer == right) {
      DisplayText(rightText, 15, 0, 0, 0, 16, layout.rightCol, 0, 1, 0, 1);
      DelaySeconds(2);
      AddPoints();
    } else {
      DisplayText(wrongText, 15, 0, 0, 0, 16, layout.wrongCol, 0, 1, 0, 1);
      DelaySeconds(2);
    }
  }
  ClearScreen(0);
}
