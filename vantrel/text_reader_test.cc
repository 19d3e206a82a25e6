// TextReader: a file's lines exactly as ReadLines gives them, however its
// pieces fall, and Seek back to any line's start.
#include <algorithm>
#include <string>
#include <vector>

#include "vantrel/door.h"
#include "vantrel/platform/errors.h"
#include "tests/test_support.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

class TextReaderTest : public DoorTest {};

TEST_F(TextReaderTest, LinesAsReadLinesGivesThem) {
  // The long cases are built around this size and reach the joins only while it matches the
  // reader's. With kPiece - 1 letters the CR is byte 65535, the last of the first piece, and its
  // LF opens the second.
  const size_t kPiece = 64 * 1024;  // the reader's piece
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"CR LF", "one\r\ntwo\r\n"},
      {"LF, last line unended", "one\ntwo"},
      {"blank lines", "\r\n\r\nx\r\n\r\n"},
      {"a lone CR stays in its line", "a\rb\r\nc"},
      {"two CRs: one goes", "a\r\r\n"},
      {"Ctrl-Z ends the file", "one\r\ntwo\x1a" "three\r\n"},
      {"Ctrl-Z in a later piece", std::string(kPiece + 10, 'x') + "\n\x1a" "gone\n"},
      {"CR LF split between pieces", std::string(kPiece - 1, 'y') + "\r\nnext\r\n"},
      {"a line longer than a piece", std::string(3 * kPiece + 7, 'z') + "\nend"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("T.TXT", c.bytes);
    std::vector<std::string> lines;
    std::vector<int64_t> starts;
    vantrel::TextReader reader("T.TXT");
    std::string line;
    for (;;) {
      // Taken before Next, which moves the offset on; the try that finds the end records nothing,
      // so starts and lines stay paired.
      int64_t at = reader.Offset();
      if (!reader.Next(line)) break;
      starts.push_back(at);
      lines.push_back(line);
    }
    EXPECT_EQ(lines, vantrel::ReadLines("T.TXT"));
    // Reaching the end is lasting: a further Next fails too, until a Seek.
    EXPECT_FALSE(reader.Next(line));
    // Back to each line's start, last first; Skip passes what Next reads.
    for (size_t i = starts.size(); i-- > 0;) {
      reader.Seek(starts[i]);
      ASSERT_TRUE(reader.Next(line));
      EXPECT_EQ(line, lines[i]);
      reader.Seek(starts[i]);
      ASSERT_EQ(reader.Skip(), 1);
      EXPECT_EQ(reader.Offset(), i + 1 < starts.size()
                                     ? starts[i + 1]
                                     : reader.Offset());
      // Many at once: as many as there are.
      reader.Seek(starts[i]);
      // Skip counts the lines it really passed. For the four lines of "blank lines", i = 0 gives 3
      // and i = 2 gives 2.
      EXPECT_EQ(reader.Skip(3), static_cast<int>(std::min<size_t>(3, starts.size() - i)));
      if (i + 3 < starts.size()) {
        EXPECT_EQ(reader.Offset(), starts[i + 3]);
      }
      // Goes on from where Skip(3) stopped. The inner min keeps the unsigned subtraction from
      // wrapping: with four lines and i = 3, i + 3 is 6, held to 4, which leaves 0 to skip.
      EXPECT_EQ(reader.Skip(2), static_cast<int>(std::min<size_t>(2, starts.size() - std::min(starts.size(), i + 3))));
    }
  }
}

TEST_F(TextReaderTest, AMissingFileIsFileNotFound) {
  try {
    vantrel::TextReader reader("NONE.TXT");
    // Reached only if the constructor did not throw; FAIL returns from the test, so the handler
    // below is not run.
    FAIL() << "opened a missing file";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number, 53);
  }
}

}  // namespace
