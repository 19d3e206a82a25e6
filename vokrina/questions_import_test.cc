// The importers: each format read from small fixtures of our own, every
// malformed input refused with its place, the text in the PC character
// set, and a set that changes only when a whole import succeeds.
#include "vokrina/questions_import.h"

#include <filesystem>
#include <string>
#include <vector>

#include "vantrel/door.h"
#include "tests/door_support.h"

using namespace door_support;

namespace {

std::string Fixture(const std::string& name) {
  return SourcePath("tests/fixtures/questions/" + name);
}

// Runs the command in-process inside the test's own directory, where relative names such as
// QUEST1.DAT are read and written. out and err hold what the latest Import said.
class ImportTest : public DoorTest {
 protected:
  // ImportCommand adds to its strings, so they are emptied here; otherwise a second call in one
  // test would be compared with the first one's messages too.
  int Import(const std::vector<std::string>& args) {
    out.clear();
    err.clear();
    return ImportCommand(args, out, err);
  }
  std::vector<std::string> Lines(const std::string& name) {
    return vantrel::ReadLines(name);
  }
  // Each record's right letter names the choice that holds right.
  void ExpectRight(const std::vector<std::string>& lines, size_t record,
                   const std::string& question, const std::string& right) {
    // Works for any shuffle, because the letter is read from the record and then followed to its
    // choice. record counts from 0, so record 2 needs 24 lines. It suits questions without
    // feedback whose full verdict fits the row; others get a different text in r[6] or r[7].
    SCOPED_TRACE(question);
    ASSERT_GE(lines.size(), record * 8 + 8);
    const std::string* r = &lines[record * 8];
    EXPECT_EQ(r[0], question);
    ASSERT_EQ(r[5].size(), 1u);
    int k = r[5][0] - 'A';
    // Checked before k is used as an index into the record.
    ASSERT_TRUE(k >= 0 && k <= 3);
    EXPECT_EQ(r[1 + k], std::string(1, r[5][0]) + ") " + right);
    EXPECT_EQ(r[6], "`Right!` The answer is " + r[1 + k] + ".");
    EXPECT_EQ(r[7], "^Not quite:^ the answer is " + r[1 + k] + ".");
    // The labels run A to D down the rows whatever order the choices were put in.
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(r[1 + c].substr(0, 3), std::string(1, static_cast<char>('A' + c)) + ") ");
  }
  std::string out, err;
};

TEST_F(ImportTest, AikenKeepsItsOrder) {
  // No --seed is given, so the exact lines below can be expected only because Aiken questions are
  // not shuffled.
  EXPECT_EQ(Import({"aiken", Fixture("aiken.txt"), "--set", "2"}), 0) << err;
  EXPECT_EQ(Lines("QUEST2.DAT"),
            (std::vector<std::string>{
                "Which planet is nearest the sun?", "A) Venus", "B) Mercury",
                "C) Mars", "D) Earth", "B",
                "`Right!` The answer is B) Mercury.",
                "^Not quite:^ the answer is B) Mercury.",
                "What do bees make?", "A) Milk", "B) Silk", "C) Honey",
                "D) Wax paper", "C", "`Right!` The answer is C) Honey.",
                "^Not quite:^ the answer is C) Honey."}));
  // The skipped question does not make the import fail: its line comes first, the count after it,
  // and the code is still 0.
  EXPECT_EQ(out,
            "  skipped question 3 (line 15): it has 3 choices; the game asks "
            "four\n"
            "2 questions taken into QUEST2.DAT (set 2, phrases), 1 skipped\n");
  // Read as raw bytes, since a list of lines does not show how they end: 32 characters of
  // question, then CR and LF, make 34.
  EXPECT_EQ(ReadFile("QUEST2.DAT").substr(0, 34),
            "Which planet is nearest the sun?\r\n");
}

// The fixture holds five questions; 2 and 4 are skipped, so records 0, 1 and 2 come from questions
// 1, 3 and 5.
TEST_F(ImportTest, OpenTriviaDbDecodedShuffledAndSkipped) {
  EXPECT_EQ(Import({"opentdb", Fixture("opentdb.json"), "--set", "1",
                    "--seed", "5"}), 0) << err;
  std::vector<std::string> lines = Lines("QUEST1.DAT");
  ASSERT_EQ(lines.size(), 24u);
  ExpectRight(lines, 0, "Which colour do you get by mixing blue and yellow?",
              "Green");
  // Entities decoded, é in the PC set (130), & kept as text.
  ExpectRight(lines, 1, "What is the \"caf\x82\" in 'caf\x82 au lait'?",
              "Coffee");
  bool spice = false;
  for (int k = 1; k <= 4; ++k) spice = spice || lines[8 + k].find("Sugar & spice") != std::string::npos;
  EXPECT_TRUE(spice);
  // Letters the PC set lacks in their plain form: L for Ł, z for ź (ó is 162).
  ExpectRight(lines, 2, "Which city is spelled L\xA2" "dz in its own language?",
              "Lodz");
  // The numbers here are the question's place in the input, not among the records, so that its
  // author can find it.
  EXPECT_EQ(out,
            "  skipped question 2 (line 12, column 5): a true/false question; "
            "the game asks four choices\n"
            "  skipped question 4 (line 28, column 5): its text has the "
            "character U+4E2D, which "
            "the PC character set has no form of\n"
            "3 questions taken into QUEST1.DAT (set 1, words), 2 skipped\n");
}

TEST_F(ImportTest, TheSameSeedGivesTheSameFile) {
  // Both runs must succeed, and the second needs --replace because the first has already made the
  // file.
  ASSERT_EQ(Import({"opentdb", Fixture("opentdb.json"), "--set", "1", "--seed", "9"}), 0);
  std::string first = ReadFile("QUEST1.DAT");
  ASSERT_EQ(Import({"opentdb", Fixture("opentdb.json"), "--set", "1", "--seed", "9",
                    "--replace"}), 0);
  EXPECT_EQ(ReadFile("QUEST1.DAT"), first);
  // Some seed puts Green elsewhere than the first of the four.
  bool moved = false;
  for (int seed = 1; seed < 20 && !moved; ++seed) {
    ASSERT_EQ(Import({"opentdb", Fixture("opentdb.json"), "--set", "1", "--seed",
                      std::to_string(seed), "--replace"}), 0);
    moved = Lines("QUEST1.DAT")[5] != "A";
  }
  EXPECT_TRUE(moved);
}

// The two fixtures hold the same questions in different encodings. With the same seed the shuffle
// is the same too, so whole files can be compared and a difference points to the decoding.
TEST_F(ImportTest, OpenTriviaDbEncodingsGiveTheSameSet) {
  ASSERT_EQ(Import({"opentdb", Fixture("opentdb-base64.json"), "--set", "1",
                    "--seed", "3"}), 0) << err;
  std::vector<std::string> base64 = Lines("QUEST1.DAT");
  ASSERT_EQ(Import({"opentdb", Fixture("opentdb-url3986.json"), "--set", "1",
                    "--seed", "3", "--replace"}), 0) << err;
  EXPECT_EQ(Lines("QUEST1.DAT"), base64);
  // Equal files could still be equally wrong, so the decoded text is checked as well, with letters
  // outside ASCII: 0x81 and 0xA4 are their codes in the PC set.
  ExpectRight(base64, 0, "How many legs has a spider?", "Eight");
  ExpectRight(base64, 1, "Which letter comes after \x81 in this list: \x81, \xA4?",
              "\xA4");
}

// Seven questions, of which 3 to 6 are of kinds the game cannot ask. Records 0, 1 and 2 are
// therefore questions 1, 2 and 7.
TEST_F(ImportTest, GiftMultipleChoiceOnly) {
  ASSERT_EQ(Import({"gift", Fixture("gift.txt"), "--set", "3", "--seed", "1"}), 0)
      << err;
  std::vector<std::string> lines = Lines("QUEST3.DAT");
  ASSERT_EQ(lines.size(), 24u);
  ExpectRight(lines, 0, "What colour is a clear daytime sky?", "blue");
  // The right answer's feedback is the right-answer text.
  EXPECT_EQ(lines[8], "Which animal says \"moo\"?");
  EXPECT_EQ(lines[14], "`Right!` Yes, a cow says moo.");
  // Escaped characters are text; the blank where the answers were.
  EXPECT_EQ(lines[16], "An escaped brace ( and a colon : in");
  // Comment lines and blank lines count towards the line numbers but not towards the question
  // numbers.
  EXPECT_EQ(out,
            "  skipped question 3 (line 13): a true/false question; the game "
            "asks four choices\n"
            "  skipped question 4 (line 15): a numeric question; the game asks "
            "four choices\n"
            "  skipped question 5 (line 17): a short-answer question; the game "
            "asks four choices\n"
            "  skipped question 6 (line 19): an answer with partial credit "
            "(~%n%), which the game cannot give\n"
            "3 questions taken into QUEST3.DAT (set 3, sentences), 4 skipped\n");
}

// A weight is compared as text with what the sign gives anyway, "100" after = and "0" after ~.
// Anything else, such as -50, marks the question as partial credit.
TEST(GiftTest, WeightsThatAreNoPartialCredit) {
  std::vector<Candidate> found;
  std::string error;
  ASSERT_TRUE(ReadGift("Q one {=%100%a ~%0%b ~c ~d}\n\nQ two {=a ~%-50%b ~c ~d}\n",
                       found, error)) << error;
  // A question that cannot be asked is still handed over, with skip filled in, and the reader
  // returns true; false is kept for malformed files.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].skip, "");
  // The weights are cut off the answers, so "%100%a" is just "a".
  EXPECT_EQ(found[0].choices, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(found[0].right, 0);
  EXPECT_EQ(found[1].skip,
            "an answer with partial credit (~%n%), which the game cannot give");
}

// Covers each way through the conversion: plain ASCII, codes of the PC set, plain forms, dropped
// characters, blanks for line breaks, look-alikes, and the three kinds of refusal.
TEST(ToCp437Test, TextInThePcCharacterSet) {
  // Some literals are split in two, as in "L\xA2" "dz", because a hex escape takes in as many hex
  // digits as follow and the d would become part of it. Of the bad bytes, C3 lacks its second byte
  // and C0 can never start a character.
  struct Case {
    std::string utf8;
    bool ok;
    std::string cp437;  // or what is missing
  } cases[] = {
      {"plain", true, "plain"},
      {"caf\xC3\xA9 \xC3\xBC\xC3\xB1", true, "caf\x82 \x81\xA4"},
      {"\xE2\x80\x9CQuoted\xE2\x80\x9D \xE2\x80\x93 it\xE2\x80\x99s\xE2\x80\xA6",
       true, "\"Quoted\" - it's..."},
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA \xC5\x92uvre", true, "L\xA2" "dz OEuvre"},
      {"soft\xC2\xAD" "hyphen, e\xCC\x81", true, "softhyphen, e"},
      {"line\nbreak\ttab", true, "line break tab"},
      {"{colour} ~marks~ ^and^ |more| `x` @y@", true,
       "(colour) -marks- 'and' /more/ 'x' aya"},
      {"\xE4\xB8\xAD", false, "the character U+4E2D, which the PC character set has no form of"},
      {"\xF0\x9F\x98\x80", false, "the character U+1F600, which the PC character set has no form of"},
      {"bad \xC3", false, "bytes that are not UTF-8"},
      {"bad \xC0\xAF", false, "bytes that are not UTF-8"},
      {"bell\x07", false, "the control character U+0007"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::string text, missing;
    EXPECT_EQ(ToCp437(c.utf8, text, missing), c.ok);
    // After a refusal text may hold a converted beginning, so only the reason is compared.
    EXPECT_EQ(c.ok ? text : missing, c.cp437);
  }
}

// Calls the readers directly, so the errors appear without the file name that ImportCommand puts
// in front.
TEST(ReadersTest, MalformedInputIsRefusedWithItsPlace) {
  using Reader = bool (*)(const std::string&, std::vector<Candidate>&, std::string&);
  struct Case {
    const char* what;
    Reader reader;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"JSON cut short", ReadOpenTdb, "{\"results\": [\n  {\"type\": \"multiple\",\n",
       "line 3, column 1: not JSON (syntax error while parsing object key - "
       "unexpected end of input; expected string literal)"},
      {"a stray comma", ReadOpenTdb, "{\"results\": [1,]}",
       "line 1, column 16: not JSON (syntax error while parsing value - "
       "unexpected ']'; expected '[', '{', or a literal)"},
      {"a number too large for any type", ReadOpenTdb, "[3E651]",
       "not JSON (number overflow parsing '3E651')"},
      {"an error response", ReadOpenTdb, "{\"response_code\": 1, \"results\": []}",
       "the response has response_code 1: the server returned no questions"},
      {"no results", ReadOpenTdb, "{\"response_code\": 0}",
       "the response has no \"results\" array"},
      {"neither object nor array", ReadOpenTdb, "\"text\"",
       "holds no Open Trivia DB response or question list"},
      {"a question with no right answer", ReadOpenTdb,
       "[{\"type\":\"multiple\",\"question\":\"Q\",\"incorrect_answers\":[]}]",
       "question 1 (line 1, column 2): no \"correct_answer\""},
      {"wrong answers not a list", ReadOpenTdb,
       "[{\"type\":\"multiple\",\"question\":\"Q\",\"correct_answer\":\"a\","
       "\"incorrect_answers\":\"b\"}]",
       "question 1 (line 1, column 2): no \"incorrect_answers\" array"},
      {"a number for a text", ReadOpenTdb,
       "[{\"type\":\"multiple\",\"question\":7,\"correct_answer\":\"a\","
       "\"incorrect_answers\":[]}]",
       "question 1 (line 1, column 2): \"question\" is not a text"},
      {"a question of a second response, by its place", ReadOpenTdb,
       "[{\"results\":[]},\n {\"response_code\":0,\"results\":[\n  {\"type\":"
       "\"multiple\"},\n  {\"type\":\"multiple\"}]}]",
       "question 1 (line 3, column 3): no \"question\""},
      {"a question that is no object", ReadOpenTdb, "[\n 7]",
       "question 1: not an object"},
      {"a second response that failed", ReadOpenTdb,
       "[{\"response_code\":0,\"results\":[]},{\"response_code\":5,\"results\":[]}]",
       "response 2 has response_code 5: the server returned no questions"},
      {"choices out of order", ReadAiken, "Q?\nA) a\nC) c\nANSWER: A\n",
       "line 3: choice C out of order; B was expected"},
      {"an answer no choice has", ReadAiken, "Q?\nA) a\nB) b\nANSWER: C\n",
       "line 4: ANSWER: \"C\" is not the letter of a choice"},
      {"a question on two lines", ReadAiken, "Q?\nmore of it\nA) a\n",
       "line 2: a second line of question; a choice \"A) text\" was expected"},
      {"an answer with no question", ReadAiken, "\nANSWER: A\n",
       "line 2: an ANSWER: line with no question before it"},
      {"the last answer missing", ReadAiken, "Q?\nA) a\nB) b\nC) c\nD) d",
       "line 5: the file ends before the last question's ANSWER: line"},
      {"a blank line among choices", ReadAiken, "Q?\nA) a\n\nB) b\n",
       "line 3: a blank line before the ANSWER: line"},
      {"an unclosed brace", ReadGift, "// c\n\nQ one {=a ~b ~c ~d}\n\nQ two {=a ~b\n",
       "line 5: a \"{\" with no \"}\""},
      {"an unclosed title", ReadGift, "::Title Q {=a ~b ~c ~d}\n",
       "line 1: a title \"::\" with no closing \"::\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Candidate> found;
    std::string error;
    // What found holds is not checked: in the unclosed brace case ReadGift has already stored "Q
    // one" when it fails, and the caller has to discard it.
    EXPECT_FALSE(c.reader(c.bytes, found, error));
    EXPECT_EQ(error, c.error);
  }
}

// What a set looked like before each failed import.
const char kSet[] = "Old?\r\nA) a\r\nB) b\r\nC) c\r\nD) d\r\nA\r\nyes\r\nno\r\n";

TEST_F(ImportTest, AFailedImportLeavesTheSetAsItWas) {
  // A file good for many questions, then malformed half way through.
  std::string aiken;
  for (int i = 0; i < 30; ++i) aiken += "Q" + std::to_string(i) + "?\nA) a\nB) b\nC) c\nD) d\nANSWER: B\n\n";
  aiken += "Broken?\nA) a\nB) b\nANSWER: X\n";
  // Good questions follow the bad one too, so an importer that merely stepped over it would have
  // plenty to write and would be caught.
  for (int i = 0; i < 30; ++i) aiken += "R" + std::to_string(i) + "?\nA) a\nB) b\nC) c\nD) d\nANSWER: B\n\n";
  WriteFile("half.txt", aiken);
  // Well-formed, but its one question is true/false. This reaches the other failure, where reading
  // succeeds and nothing is left to take.
  WriteFile("bool.json", "{\"results\":[{\"type\":\"boolean\",\"question\":\"Q\","
                         "\"correct_answer\":\"True\",\"incorrect_answers\":[\"False\"]}]}");
  WriteFile("QUEST1.DAT", kSet);
  // One whole record and a ninth line; renamed to QUEST2.DAT further down.
  WriteFile("BAD.DAT", std::string(kSet) + "cut\r\n");
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
  } cases[] = {
      {{"aiken", "half.txt", "--set", "1", "--replace"}, 1,
       "half.txt line 214: ANSWER: \"X\" is not the letter of a choice\n"
       "QUEST1.DAT is unchanged\n"},
      {{"aiken", "half.txt", "--set", "1", "--append"}, 1,
       "half.txt line 214: ANSWER: \"X\" is not the letter of a choice\n"
       "QUEST1.DAT is unchanged\n"},
      {{"opentdb", "bool.json", "--set", "1", "--replace"}, 1,
       "  skipped question 1 (line 1, column 13): a true/false question; the "
       "game asks four choices\n"
       "bool.json: no question could be taken; QUEST1.DAT is unchanged\n"},
      {{"aiken", Fixture("aiken.txt"), "--set", "1"}, 2,
       "vokrina --import: QUEST1.DAT exists: --replace puts the new questions "
       "in its place, --append after its own\n"},
      {{"aiken", "none.txt", "--set", "1", "--replace"}, 1,
       "vokrina --import: none.txt: not found\n"},
  };
  // The cases share one QUEST1.DAT and run in turn. It is compared byte for byte after each, line
  // ends included, and out must stay empty because a failure speaks only through err.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args.back());
    EXPECT_EQ(Import(c.args), c.code);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(out, "");
    EXPECT_EQ(ReadFile("QUEST1.DAT"), kSet);
  }
  // A damaged set is not appended to.
  std::filesystem::rename(dir / "BAD.DAT", dir / "QUEST2.DAT");
  // The arguments are in order and the set is at fault, so the code is 1, not 2.
  EXPECT_EQ(Import({"aiken", Fixture("aiken.txt"), "--set", "2", "--append"}), 1);
  EXPECT_EQ(err,
            "vokrina --import: QUEST2.DAT ends inside a record (line 9); "
            "vokrina --check-questions says where it is damaged\n");
  EXPECT_EQ(ReadFile("QUEST2.DAT"), std::string(kSet) + "cut\r\n");
  // Nothing was left beside the sets.
  int files = 0;
  // Counts what is in the directory, so a temporary file left by a failed import would be noticed.
  // BAD.DAT was renamed, not copied, and counts once.
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 4);  // half.txt, bool.json, QUEST1.DAT, QUEST2.DAT
}

TEST_F(ImportTest, AppendKeepsTheSetsOwnRecordsFirst) {
  WriteFile("QUEST1.DAT", kSet);
  ASSERT_EQ(Import({"aiken", Fixture("aiken.txt"), "--set", "1", "--append"}), 0)
      << err;
  std::string now = ReadFile("QUEST1.DAT");
  // sizeof counts the literal's closing zero byte, which is not in the file, hence the minus one.
  EXPECT_EQ(now.substr(0, sizeof kSet - 1), kSet);
  // One record of its own and two new ones: 3 times 8 lines.
  EXPECT_EQ(Lines("QUEST1.DAT").size(), 24u);
  // Searched for rather than compared, because the line about the skipped question comes before
  // it.
  EXPECT_NE(out.find("2 questions taken into QUEST1.DAT (set 1, words, after "
                     "its own 1), 1 skipped\n"),
            std::string::npos) << out;
}

// None of the named input files is created: these refusals depend on the arguments alone and come
// before the disk is looked at.
TEST_F(ImportTest, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string first;  // the first line of err
  } cases[] = {
      {{}, "vokrina --import: a format, a file and --set N are needed"},
      {{"aiken", "f.txt"}, "vokrina --import: a format, a file and --set N are needed"},
      {{"aiken", "f.txt", "--set", "4"},
       "vokrina --import: --set takes 1 (words), 2 (phrases) or 3 (sentences)"},
      {{"aiken", "f.txt", "--set"},
       "vokrina --import: --set takes 1 (words), 2 (phrases) or 3 (sentences)"},
      {{"aiken", "f.txt", "--set", "1", "--seed", "x"},
       "vokrina --import: --seed takes a whole number"},
      {{"aiken", "f.txt", "--set", "1", "--replace", "--append"},
       "vokrina --import: --replace or --append, not both"},
      {{"moodle", "f.txt", "--set", "1"},
       "vokrina --import: moodle: not a format it reads (opentdb, aiken, gift)"},
      {{"aiken", "f.txt", "g.txt", "--set", "1"},
       "vokrina --import: g.txt: one file at a time"},
      {{"aiken", "f.txt", "--set", "1", "--force"},
       "vokrina --import: --force: not an option it takes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(Import(c.args), 2);
    EXPECT_EQ(err.substr(0, err.find('\n')), c.first);
    // The line break in front makes sure that the usage starts on a line of its own after the
    // message.
    EXPECT_NE(err.find("\nusage: vokrina --import opentdb|aiken|gift FILE --set N"),
              std::string::npos);
  }
}

TEST(MakeRecordsTest, LongTextsRefusedOrShortened) {
  // shuffle stays false, so the given right answer is always choice A and the seed has no effect.
  // skipped is passed in to gather the reasons over several calls.
  auto make = [](const std::string& question, const std::string& right, int set,
                 std::vector<std::string>& skipped) {
    Candidate c;
    c.where = "question 1";
    c.question = question;
    c.choices = {right, "b", "c", "d"};
    c.right = 0;
    return MakeRecords({c}, set, 1, skipped);
  };
  std::vector<std::string> skipped;
  // Exactly at the limit: 69 columns fit the question row of set 1, and the 70 of the next call do
  // not.
  EXPECT_EQ(make(std::string(69, 'q'), "a", 1, skipped).size(), 8u);
  EXPECT_TRUE(make(std::string(70, 'q'), "a", 1, skipped).empty());
  EXPECT_TRUE(make(std::string(55, 'q'), "a", 3, skipped).empty());
  // The choice is measured with its label, so 46 letters take 49 columns where the row holds 48.
  EXPECT_TRUE(make("Q?", std::string(46, 'a'), 1, skipped).empty());
  // A choice that fits but makes the verdict too wide: the letter alone.
  std::vector<std::string> r = make("Q?", std::string(58, 'a'), 3, skipped);
  // With its label the choice is 61 columns, which the choice row of set 3 takes; the full
  // sentence around it is too wide for the verdict row, so the question is kept and only the
  // verdicts shrink.
  ASSERT_EQ(r.size(), 8u);
  EXPECT_EQ(r[6], "`Right!` The answer is A.");
  EXPECT_EQ(r[7], "^Not quite:^ the answer is A.");
  // Three refusals in the order of the calls; the two questions that were taken added nothing.
  EXPECT_EQ(skipped,
            (std::vector<std::string>{
                "question 1: its question takes 70 columns; the question row "
                "holds 69",
                "question 1: its question takes 55 columns; the question row "
                "holds 54",
                "question 1: choice A takes 49 columns; a choice row holds 48"}));
}

}  // namespace
