// Checks the game's shipped data files: the three question sets and the
// title picture. A malformed record does not show as a build error; it
// shows as a quiz that ends with a run-time error, a question that can
// never be answered right, or a line that overruns its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

std::string DataFile(const std::string& name) {
  std::ifstream in(std::string(VANTREL_SOURCE_DIR) + "/data/" + name,
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Splits text into CR LF ended lines. Any lone CR or LF, and any text after
// the last line end, is reported in error.
std::vector<std::string> CrLfLines(const std::string& text,
                                   std::string& error) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      lines.push_back(line);
      line.clear();
      ++i;
    } else if (ch == '\r' || ch == '\n') {
      error = "lone CR or LF after line " + std::to_string(lines.size());
      return lines;
    } else {
      line += ch;
    }
  }
  if (!line.empty()) error = "last line has no CR LF";
  return lines;
}

const std::string kMarkers = "@^|{}~`";

bool IsMarker(char ch) { return kMarkers.find(ch) != std::string::npos; }

// The text as the caller sees it: marker pairs and their "*" / "%" prefixes
// removed. Error when a marker is left open, a run nests inside another
// (the outer colour would be lost), a prefix stands anywhere but right
// before an opening marker, or a character is not printable ASCII.
std::string Visible(const std::string& line, std::string& error) {
  std::string out;
  char open = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    unsigned char ch = static_cast<unsigned char>(line[i]);
    if (ch < 32 || ch > 126) {
      error = "not printable ASCII at column " + std::to_string(i + 1);
      return out;
    }
    if (open) {
      if (ch == open) {
        open = 0;
      } else if (IsMarker(ch)) {
        error = std::string("marker ") + static_cast<char>(ch) +
                " inside a run of " + open;
        return out;
      } else if (ch == '*' || ch == '%') {
        error = "prefix inside a run";
        return out;
      } else {
        out += static_cast<char>(ch);
      }
      continue;
    }
    if (ch == '*' || ch == '%') {
      size_t next = i + 1;
      char other = ch == '*' ? '%' : '*';
      if (next < line.size() && line[next] == other) ++next;
      if (next >= line.size() || !IsMarker(line[next])) {
        error = std::string("stray ") + static_cast<char>(ch);
        return out;
      }
      i = next - 1;  // the marker itself opens the run on the next turn
      continue;
    }
    if (IsMarker(ch)) {
      open = static_cast<char>(ch);
      continue;
    }
    out += static_cast<char>(ch);
  }
  if (open) error = std::string("marker ") + open + " is never closed";
  return out;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return s;
}

struct QuestionSet {
  const char* file;
  size_t minRecords;
  size_t questionWidth;  // inside the question box from its layout's column
  size_t choiceWidth;    // from the choice column to column 79
};

// Short layout: question centred in a box of 70 inner columns, choices from
// column 33. Long layout: question from column 20 to the box's inner edge
// at column 73, choices from column 20.
const QuestionSet kSets[] = {
    {"QUEST1.DAT", 40, 66, 47},
    {"QUEST2.DAT", 30, 66, 47},
    {"QUEST3.DAT", 25, 53, 60},
};

// Right and wrong texts are centred on row 16.
constexpr size_t kVerdictWidth = 78;
constexpr size_t kRecordLines = 8;

void PrintTo(const QuestionSet& set, std::ostream* os) { *os << set.file; }

class QuestionFileTest : public ::testing::TestWithParam<QuestionSet> {};

TEST_P(QuestionFileTest, EveryRecordIsWellFormed) {
  const QuestionSet& set = GetParam();
  std::string text = DataFile(set.file);
  ASSERT_FALSE(text.empty()) << set.file << " is missing or empty";

  std::string error;
  std::vector<std::string> lines = CrLfLines(text, error);
  ASSERT_EQ(error, "") << set.file;
  // A stray line (a blank one at the end, say) starts a record that the
  // quiz cannot finish.
  ASSERT_EQ(lines.size() % kRecordLines, 0u)
      << set.file << " has " << lines.size() << " lines";
  size_t records = lines.size() / kRecordLines;
  EXPECT_GE(records, set.minRecords) << set.file;

  std::set<std::string> answersUsed;
  for (size_t r = 0; r < records; ++r) {
    const std::string* rec = &lines[r * kRecordLines];
    std::string where = std::string(set.file) + " record " +
                        std::to_string(r + 1) + " (line " +
                        std::to_string(r * kRecordLines + 1) + ")";

    std::vector<std::string> visible(kRecordLines);
    for (size_t k = 0; k < kRecordLines; ++k) {
      if (k == 5) continue;  // the answer is compared, never shown
      std::string markupError;
      visible[k] = Visible(rec[k], markupError);
      EXPECT_EQ(markupError, "")
          << where << ", line " << k + 1 << ": " << rec[k];
    }

    EXPECT_FALSE(visible[0].empty()) << where << ": empty question";
    EXPECT_LE(visible[0].size(), set.questionWidth) << where << ": " << rec[0];

    const std::string& answer = rec[5];
    bool letter = answer.size() == 1 && answer[0] >= 'A' && answer[0] <= 'D';
    EXPECT_TRUE(letter) << where << ": answer line is \"" << answer << "\"";
    if (!letter) continue;
    answersUsed.insert(answer);

    std::set<std::string> choices;
    std::string rightChoice;
    for (int k = 0; k < 4; ++k) {
      const std::string& choice = visible[1 + k];
      std::string label = std::string(1, static_cast<char>('A' + k)) + ") ";
      EXPECT_EQ(choice.substr(0, 3), label) << where << ": " << choice;
      EXPECT_GT(choice.size(), label.size()) << where << ": empty choice";
      EXPECT_LE(choice.size(), set.choiceWidth) << where << ": " << choice;
      choices.insert(choice.size() > 3 ? Lower(choice.substr(3)) : "");
      if (k == answer[0] - 'A') rightChoice = choice.substr(3);
    }
    EXPECT_EQ(choices.size(), 4u) << where << ": two choices are the same";

    for (size_t k : {6u, 7u}) {
      EXPECT_FALSE(visible[k].empty()) << where << ", line " << k + 1;
      EXPECT_LE(visible[k].size(), kVerdictWidth) << where << ": " << rec[k];
    }

    // The wrong-answer text teaches: it names the right choice.
    const std::string& wrong = visible[7];
    bool namesLetter = false;
    for (const char* form : {"(X)", "X:", "X)"}) {
      std::string mention = form;
      mention[mention.find('X')] = answer[0];
      if (wrong.find(mention) != std::string::npos) namesLetter = true;
    }
    bool namesText = !rightChoice.empty() &&
                     Lower(wrong).find(Lower(rightChoice)) != std::string::npos;
    EXPECT_TRUE(namesLetter || namesText)
        << where << ": wrong-answer text does not name " << answer << ": "
        << wrong;
    for (char other = 'A'; other <= 'D'; ++other) {
      std::string mention = std::string("(") + other + ")";
      if (other != answer[0] && wrong.find(mention) != std::string::npos)
        ADD_FAILURE() << where << ": wrong-answer text names " << mention
                      << " but the answer is " << answer;
    }
  }
  // A set whose answers sit on one letter can be won without reading.
  EXPECT_EQ(answersUsed.size(), 4u) << set.file << " does not vary the answer";
}

INSTANTIATE_TEST_SUITE_P(Sets, QuestionFileTest, ::testing::ValuesIn(kSets),
                         [](const ::testing::TestParamInfo<QuestionSet>& param) {
                           std::string name = param.param.file;
                           return name.substr(0, name.find('.'));
                         });

// Visible columns of one line of ANSI art. Only colour sequences (ESC [
// digits and semicolons, final "m") are allowed, so that what is measured is
// what a terminal draws; anything else is reported in error.
size_t ArtWidth(const std::string& line, std::string& error) {
  size_t width = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    unsigned char ch = static_cast<unsigned char>(line[i]);
    if (ch == 27) {
      size_t j = i + 1;
      if (j >= line.size() || line[j] != '[') {
        error = "ESC without [";
        return width;
      }
      ++j;
      while (
          j < line.size() &&
          (std::isdigit(static_cast<unsigned char>(line[j])) || line[j] == ';'))
        ++j;
      if (j >= line.size() || line[j] != 'm') {
        error = "escape sequence other than a colour";
        return width;
      }
      i = j;
    } else if (ch < 32 || ch == 127) {
      error = "control character " + std::to_string(ch);
      return width;
    } else {
      ++width;  // CP437: one byte, one column
    }
  }
  return width;
}

TEST(TitlePictureTest, FitsTheScreen) {
  std::string art = DataFile("VOKRINA.DAT");
  ASSERT_FALSE(art.empty()) << "VOKRINA.DAT is missing or empty";

  // The picture ends by resetting the colours, after its last line end.
  const std::string reset = "\x1b[0m";
  ASSERT_GE(art.size(), reset.size());
  EXPECT_EQ(art.substr(art.size() - reset.size()), reset);

  std::vector<std::string> rows;
  std::string row;
  for (size_t i = 0; i < art.size(); ++i) {
    if (art[i] == '\r' && i + 1 < art.size() && art[i + 1] == '\n') {
      rows.push_back(row);
      row.clear();
      ++i;
    } else {
      row += art[i];
    }
  }
  std::string error;
  size_t tailWidth = ArtWidth(row, error);
  EXPECT_EQ(error, "") << "after the last line end";
  if (tailWidth > 0) rows.push_back(row);

  EXPECT_LE(rows.size(), 25u);
  for (size_t r = 0; r < rows.size(); ++r) {
    error.clear();
    size_t width = ArtWidth(rows[r], error);
    EXPECT_EQ(error, "") << "row " << r + 1;
    EXPECT_LE(width, 80u) << "row " << r + 1;
    // A full 80-column row followed by CR LF wraps on many terminals and
    // then takes two lines.
    if (r + 1 < rows.size() || tailWidth == 0) {
      EXPECT_LE(width, 79u) << "row " << r + 1 << " is ended by CR LF";
    }
  }
}

}  // namespace
