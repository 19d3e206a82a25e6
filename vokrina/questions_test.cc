// The question files: the sysop's check, the records' offsets and a quiz's
// order.
#include "vokrina/questions.h"

#include <set>
#include <string>
#include <vector>

#include "tests/door_support.h"

using namespace door_support;

namespace {

// Builds question files from records of eight lines: the question, four choices, the letter of the
// right one, and the texts for a right and a wrong answer.
class QuestionsTest : public DoorTest {
 protected:
  // A good record whose line k (0-based) is replaced by text.
  static std::vector<std::string> Record(int k = -1, const std::string& text = "") {
    // Must stay free of faults, since the cases below expect just the fault they put in
    // themselves.
    std::vector<std::string> r = {"What is {big{?", "A) small", "B) large",
                                  "C) red",         "D) round", "B",
                                  "`Right!` large", "^No:^ large (B)"};
    // k runs from 0 to 7 and is not checked; -1 leaves the record as it is.
    if (k >= 0) r[static_cast<size_t>(k)] = text;
    return r;
  }
  // Puts the lines one after another without looking at their number, so a short last piece makes
  // a record that is cut short.
  static std::vector<std::string> Join(const std::vector<std::vector<std::string>>& records) {
    std::vector<std::string> all;
    for (const auto& r : records) all.insert(all.end(), r.begin(), r.end());
    return all;
  }
};

TEST_F(QuestionsTest, TheGamesOwnSetsHaveNoFaults) {
  for (const char* name : {"QUEST1.DAT", "QUEST2.DAT", "QUEST3.DAT"}) {
    SCOPED_TRACE(name);
    // The check reads a copy of the set from the source tree, under its own name, as the name
    // decides how wide some rows may be.
    WriteFile(name, FileBytes(SourcePath(std::string("data/") + name)));
    int count = 0;
    EXPECT_EQ(CheckQuestionFile(name, count), std::vector<std::string>{});
    // An empty fault list alone would say little about a set that had lost most of its records.
    EXPECT_GT(count, 20);
  }
}

TEST_F(QuestionsTest, EveryFaultWithItsFileLineAndRecord) {
  // The two sides of the limit for QUEST1.DAT's question row: 69 columns fit and 70 do not. With a
  // "{" at both ends q69 is 71 bytes long but still takes 69 columns.
  const std::string q69(69, 'q'), q70(70, 'q');
  // An empty fault list means that the file must pass. The expected texts are compared whole and
  // in file order, so a change of wording in the checker has to be made here too.
  struct Case {
    const char* what;
    const char* file;
    std::string bytes;
    std::vector<std::string> faults;
  } cases[] = {
      {"a record cut short", "QUEST1.DAT",
       CrLfLines(Join({Record(), {"Q?", "A) a", "B) b"}})),
       {"QUEST1.DAT line 11 (record 2): the record is cut short: 3 of its 8 "
        "lines, then the file ends"}},
      {"a blank line after the last record", "QUEST1.DAT",
       CrLfLines(Join({Record(), {""}})),
       {"QUEST1.DAT line 9 (record 2): the record is cut short: 1 of its 8 "
        "lines, then the file ends"}},
      {"a lower-case answer", "QUEST2.DAT", CrLfLines(Record(5, "b")),
       {"QUEST2.DAT line 6 (record 1): the right answer is \"b\"; it must be "
        "one capital letter, A, B, C or D"}},
      {"a blank after the letter", "QUEST2.DAT", CrLfLines(Record(5, "B ")),
       {"QUEST2.DAT line 6 (record 1): the right answer is \"B \"; it must be "
        "one capital letter, A, B, C or D"}},
      {"a letter past D", "QUEST2.DAT",
       CrLfLines(Join({Record(), Record(5, "E")})),
       {"QUEST2.DAT line 14 (record 2): the right answer is \"E\"; it must be "
        "one capital letter, A, B, C or D"}},
      {"a question one column too long for the box", "QUEST1.DAT",
       CrLfLines(Join({Record(0, q69), Record(0, q70)})),
       {"QUEST1.DAT line 9 (record 2): the question takes 70 columns; its row "
        "holds 69"}},
      {"markup takes no room", "QUEST1.DAT",
       CrLfLines(Record(0, "{" + q69 + "{")), {}},
      {"the sentences' question starts at column 20", "QUEST3.DAT",
       CrLfLines(Record(0, std::string(55, 's'))),
       {"QUEST3.DAT line 1 (record 1): the question takes 55 columns; its row "
        "holds 54"}},
      {"a choice past the screen's edge", "QUEST1.DAT",
       CrLfLines(Record(3, "C) " + std::string(46, 'c'))),
       {"QUEST1.DAT line 4 (record 1): choice C takes 49 columns; its row "
        "holds 48"}},
      {"a verdict wider than the screen", "QUEST1.DAT",
       CrLfLines(Record(7, std::string(81, 'w'))),
       {"QUEST1.DAT line 8 (record 1): the wrong-answer text takes 81 columns; "
        "its row holds 80"}},
      {"bytes that are not text", "QUEST1.DAT",
       CrLfLines(Join({Record(1, "A) \x1b[2Jgone"), Record(6, "tab\there")})),
       {"QUEST1.DAT line 2 (record 1): choice A holds the byte 0x1B, which is "
        "not text",
        "QUEST1.DAT line 15 (record 2): the right-answer text holds the byte "
        "0x09, which is not text"}},
      {"PC characters are text", "QUEST1.DAT",
       CrLfLines(Record(0, "Caf\x82 \xC9\xCD\xBB")), {}},
      {"LF line ends read as the game reads them", "QUEST1.DAT",
       "Q?\nA) a\nB) b\nC) c\nD) d\nA\nyes\nno\n", {}},
      {"an empty file", "QUEST1.DAT", "", {"QUEST1.DAT: holds no questions"}},
      {"several faults in one file", "MINE.TXT",
       CrLfLines(Join({Record(5, "x"), Record(5, "a"), {"Q?"}})),
       {"MINE.TXT line 6 (record 1): the right answer is \"x\"; it must be one "
        "capital letter, A, B, C or D",
        "MINE.TXT line 14 (record 2): the right answer is \"a\"; it must be one "
        "capital letter, A, B, C or D",
        "MINE.TXT line 17 (record 3): the record is cut short: 1 of its 8 "
        "lines, then the file ends"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // File names repeat among the cases, so the bytes written here have to replace those of the
    // case before.
    WriteFile(c.file, c.bytes);
    int count = 0;
    EXPECT_EQ(CheckQuestionFile(c.file, count), c.faults);
  }
}

// Exit code 0 means no faults, 1 a fault or a file not found, 2 an argument that is refused.
TEST_F(QuestionsTest, CheckCommandSaysEachFileAndExitsOneOnAFault) {
  WriteFile("GOOD.DAT", CrLfLines(Join({Record(), Record()})));
  WriteFile("BAD.DAT", CrLfLines(Record(5, "b")));
  std::string out, err;
  EXPECT_EQ(CheckQuestionsCommand({"GOOD.DAT"}, out, err), 0);
  EXPECT_EQ(out, "GOOD.DAT: 2 questions, no faults\n");
  // Cleared between runs so that the next comparison sees the output of one run alone.
  out.clear();
  // A fault does not end the run: the files after BAD.DAT are still reported, in the order given.
  EXPECT_EQ(CheckQuestionsCommand({"GOOD.DAT", "BAD.DAT", "NONE.DAT"}, out, err), 1);
  EXPECT_EQ(out,
            "GOOD.DAT: 2 questions, no faults\n"
            "BAD.DAT line 6 (record 1): the right answer is \"b\"; it must be "
            "one capital letter, A, B, C or D\n"
            "NONE.DAT: not found\n");
  // No names: the three sets of the door directory.
  out.clear();
  // QUEST3.DAT is left out on purpose, to show that a missing set is named and makes the exit code
  // 1. GOOD.DAT and BAD.DAT are still there and must not appear.
  WriteFile("QUEST1.DAT", CrLfLines(Record()));
  WriteFile("QUEST2.DAT", CrLfLines(Record()));
  EXPECT_EQ(CheckQuestionsCommand({}, out, err), 1);
  EXPECT_EQ(out,
            "QUEST1.DAT: 1 question, no faults\n"
            "QUEST2.DAT: 1 question, no faults\n"
            "QUEST3.DAT: not found\n");
  EXPECT_EQ(CheckQuestionsCommand({"--fix"}, out, err), 2);
}

TEST_F(QuestionsTest, IndexHoldsEachRecordsFirstLine) {
  // Records of different lengths, LF and CR LF, and a record cut short.
  std::string bytes = CrLfLines(Record()) + "Q2\nA\nB\nC\nD\nA\nr\nw\n" +
                      CrLfLines({"Q3", "A) x"});
  // The mixed line ends matter: an index that took one length for all of them would put the later
  // records at the wrong offset.
  WriteFile("QUEST1.DAT", bytes);
  vantrel::TextReader file("QUEST1.DAT");
  RecordIndex starts = IndexRecords(file);
  // The cut record counts as the third. The size is asserted first because the lines below index
  // into the result.
  ASSERT_EQ(starts.size(), 3u);

  EXPECT_EQ(starts[0], 0u);
  // The first record's length with both bytes of its CR LF ends, so offsets count bytes of the
  // file and not characters of text.
  EXPECT_EQ(starts[1], CrLfLines(Record()).size());
  EXPECT_EQ(starts[2], bytes.find("Q3"));
  std::string line;
  // The reader has been through the file for the index; seeking must bring it back to where a
  // record's text can be read.
  file.Seek(starts[1]);
  ASSERT_TRUE(file.Next(line));
  EXPECT_EQ(line, "Q2");
}

// The count goes 20 past 16,384, so the index has to grow beyond that many entries and keep those
// it already has.
TEST_F(QuestionsTest, IndexPastItsFirstBlock) {
  // Records of 16 bytes (eight "x" lines ended by LF), past 16,384 of them.
  const uint32_t kCount = 16384 + 20;
  std::string record = "x\nx\nx\nx\nx\nx\nx\nx\n";
  std::string bytes;
  for (uint32_t i = 0; i < kCount; ++i) bytes += record;
  WriteFile("BIG.DAT", bytes);
  vantrel::TextReader file("BIG.DAT");
  RecordIndex starts = IndexRecords(file);
  ASSERT_EQ(starts.size(), kCount);
  // The first, the last, and those on both sides of 16,384. At 16 bytes a record, number 16,384
  // starts at byte 262,144.
  for (uint32_t i : {0u, 16383u, 16384u, 16385u, kCount - 1})
    EXPECT_EQ(starts[i], i * 16u) << i;
}

// Draws until Next says there is no more, so the length of the result is the length of the round.
std::vector<uint32_t> Drawn(uint32_t count, uint32_t round, bool shuffle,
                            uint64_t seed) {
  RoundOrder order(count, round, shuffle, seed);
  std::vector<uint32_t> drawn;
  uint32_t r;
  while (order.Next(r)) drawn.push_back(r);
  return drawn;
}

TEST(RoundOrderTest, ARoundOfTenOverTwentyFiveHasTenDistinctRecords) {
  // Many seeds, as a shuffle that repeats a record might do so for just a few of them.
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    std::vector<uint32_t> drawn = Drawn(25, 10, true, seed);
    ASSERT_EQ(drawn.size(), 10u);
    // A set drops duplicates, so ten left of ten means that no record came twice.
    EXPECT_EQ(std::set<uint32_t>(drawn.begin(), drawn.end()).size(), 10u);
    for (uint32_t r : drawn) EXPECT_LT(r, 25u);
  }
}

TEST(RoundOrderTest, TheSameSeedGivesTheSameOrder) {
  EXPECT_EQ(Drawn(1000, 20, true, 7), Drawn(1000, 20, true, 7));
  // With 20 drawn from 1000, two seeds agreeing by chance is next to impossible, so equal orders
  // would mean that the seed is ignored.
  EXPECT_NE(Drawn(1000, 20, true, 7), Drawn(1000, 20, true, 8));
}

TEST(RoundOrderTest, WholeSetsAndFileOrder) {
  // Round 0 shuffled: every record once.
  std::vector<uint32_t> all = Drawn(500, 0, true, 3);
  EXPECT_EQ(all.size(), 500u);
  EXPECT_EQ(std::set<uint32_t>(all.begin(), all.end()).size(), 500u);
  // Round 0 stands for the whole set. Without shuffling the seed has no effect and the records
  // come in file order, cut to the round's length in the next case.
  EXPECT_EQ(Drawn(4, 0, false, 3), (std::vector<uint32_t>{0, 1, 2, 3}));
  EXPECT_EQ(Drawn(4, 2, false, 3), (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(Drawn(3, 10, true, 3).size(), 3u);  // a round longer than the set
  // An empty set ends at once, even though a round of five is asked for.
  EXPECT_TRUE(Drawn(0, 5, true, 3).empty());
}

}  // namespace
