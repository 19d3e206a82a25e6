// What every importer shares: UTF-8 text in the PC character set, the
// records made of what a reader found, and the --import command.
#include "vokrina/questions_import.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "vantrel/door.h"
#include "vokrina/questions.h"

using namespace vantrel;

namespace {

// Plain forms of the Latin letters U+00C0 to U+017F that the PC set lacks
// (those it has are taken before this); "?" where the form is longer.
const char kLatin[] =
    "AAAAAA?CEEEEIIIIDNOOOOOxOUUUUY??aaaaaa?ceeeeiiiidnooooo/ouuuuy?y"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi??JjKkkLlLlLlL"
    "lLlNnNnNn?NnOoOoOo??RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

// One character can become several: the text is added as it stands, up to five bytes for U+20AC or
// U+2122's four, so a row's width is known only after conversion.
struct Plain {
  char32_t code;
  const char* text;
};
// Other characters with a plain form: the longer Latin ones, punctuation
// and signs quiz banks use.
constexpr Plain kPlain[] = {
    {0xC6, "AE"},    {0xDE, "Th"},    {0xDF, "ss"},    {0xE6, "ae"},
    {0xFE, "th"},    {0x132, "IJ"},   {0x133, "ij"},   {0x149, "'n"},
    {0x152, "OE"},   {0x153, "oe"},   {0xA9, "(c)"},   {0xAE, "(R)"},
    {0xB4, "'"},     {0xB8, ","},     {0xB3, "^3"},    {0xB9, "^1"},
    {0xBE, "3/4"},   {0xA4, "$"},     {0xA6, "|"},     {0xA7, "S."},
    {0xA8, "\""},    {0xAF, "-"},     {0xB6, "P."},    {0x2018, "'"},
    {0x2019, "'"},   {0x201A, ","},   {0x201B, "'"},   {0x201C, "\""},
    {0x201D, "\""},  {0x201E, "\""},  {0x2032, "'"},   {0x2033, "\""},
    {0x2039, "<"},   {0x203A, ">"},   {0x2010, "-"},   {0x2011, "-"},
    {0x2012, "-"},   {0x2013, "-"},   {0x2014, "-"},   {0x2015, "-"},
    {0x2212, "-"},   {0x2026, "..."}, {0x2022, "*"},   {0x2122, "(TM)"},
    {0x20AC, "EUR"}, {0x2190, "<-"},  {0x2192, "->"},  {0x2260, "<>"},
    {0x2248, "~"},   {0x2009, " "},   {0x2002, " "},   {0x2003, " "},
    {0x2007, " "},   {0x202F, " "},   {0x2044, "/"},   {0x2030, "o/oo"},
};

// Characters that take no room: soft hyphens, joiners, direction marks,
// byte-order marks and the combining accents (the letter stays plain).
bool Invisible(char32_t c) {
  // ToCp437 drops these without a trace. An "e" followed by the combining U+0301 therefore comes
  // out as a bare "e", while the single character U+00E9 keeps its accent as code 0x82.
  return c == 0xAD || (c >= 0x200B && c <= 0x200F) || c == 0xFEFF ||
         c == 0x2060 || (c >= 0x300 && c <= 0x36F);
}

// The seven colour markers, and what shows in their place.
char LookAlike(char c) {
  // One byte is swapped for one byte, so the width of the text does not change.
  switch (c) {
    case '{': return '(';
    case '}': return ')';
    case '^': return '\'';
    case '`': return '\'';
    case '~': return '-';
    case '|': return '/';
    case '@': return 'a';
    default: return c;
  }
}

// At least four digits, more when the value needs them: U+0007 is padded, U+4E2D starts at shift
// 12, and U+1F600 starts at shift 16 for its five digits.
std::string CodeName(char32_t c) {
  const char* digits = "0123456789ABCDEF";
  std::string hex;
  for (int shift = c > 0xFFFFF ? 20 : c > 0xFFFF ? 16 : 12; shift >= 0; shift -= 4)
    hex += digits[(c >> shift) & 15];
  return "U+" + hex;
}

// The next UTF-8 character of s from i on; false for a malformed one.
bool NextCharacter(const std::string& s, size_t& i, char32_t& c) {
  // The caller must make sure that i is inside s. At least one byte is consumed even on failure.
  unsigned char b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) {
    c = b;
    return true;
  }
  // The number of bytes that follow the lead byte. 0x80 to 0xC1 cannot start a character and give
  // -1; 0xF5 and above fall through to the second test and give 2, which is why the next line
  // names them again.
  int more = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 ? 1 : -1;
  if (more < 0 || b >= 0xF5) return false;
  // The mask keeps the lead byte's own bits: five, four or three for one, two or three following
  // bytes. For C3 A9 that is 3, then 3 << 6 | 0x29 = 0xE9.
  c = b & (0x3F >> more);
  for (int k = 0; k < more; ++k) {
    if (i >= s.size()) return false;
    unsigned char n = static_cast<unsigned char>(s[i++]);
    if ((n & 0xC0) != 0x80) return false;
    c = c << 6 | (n & 0x3F);
  }
  // The least value each length may hold. E0 80 AF would decode to 0x2F, below 0x800, and is
  // refused as an overlong form; so are the surrogates and values past U+10FFFF.
  static const char32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
  return c >= kLeast[more] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// The right letter's choice said in a verdict, shortened when the whole
// text would not fit its row.
std::string Verdict(const std::string& opening, const std::string& said,
                    const std::string& shorter, int room) {
  // Measured as shown, since the opening carries colour markers that take bytes but no columns.
  // The shorter form is returned without being measured.
  std::string text = opening + said;
  if (static_cast<int>(ShownText(text).size()) <= room) return text;
  return opening + shorter;
}

// A number in 0..bound-1 from random; the same seed gives the same
// numbers on every machine.
uint32_t Below(std::mt19937_64& random, uint32_t bound) {
  // The standard fixes the output of mt19937_64 but not how std::shuffle or the distributions use
  // it, hence the plain remainder. bound must not be zero.
  return static_cast<uint32_t>(random() % bound);
}

constexpr const char* kSetNames[3] = {"words", "phrases", "sentences"};

}  // namespace

// On false, out holds the part converted so far and must not be used; missing is written only
// then. out must not be the same string as utf8, because it is cleared first.
bool ToCp437(const std::string& utf8, std::string& out, std::string& missing) {
  out.clear();
  for (size_t i = 0; i < utf8.size();) {
    char32_t c;
    if (!NextCharacter(utf8, i, c)) {
      missing = "bytes that are not UTF-8";
      return false;
    }
    // This has to come before the control check, which would refuse these three.
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
      missing = "the control character " + CodeName(c);
      return false;
    }
    if (c < 0x80) {
      out += LookAlike(static_cast<char>(c));
      continue;
    }
    if (Invisible(c)) continue;
    int code = Cp437Code(c);
    if (code >= 0) {
      out += static_cast<char>(code);
      continue;
    }
    // The table is searched before kLatin, whose "?" entries mean "no single letter here" and are
    // never copied out. kLatin is indexed from U+00C0: U+0141 is entry 129, an "L".
    const char* plain = nullptr;
    for (const Plain& p : kPlain)
      if (p.code == c) plain = p.text;
    if (!plain && c >= 0xC0 && c <= 0x17F && kLatin[c - 0xC0] != '?') {
      out += kLatin[c - 0xC0];
      continue;
    }
    if (!plain) {
      missing = "the character " + CodeName(c) +
                ", which the PC character set has no form of";
      return false;
    }
    out += plain;
  }
  // Blanks at the ends take room and show nothing.
  out = Trim(out);
  return true;
}

// Each candidate ends either as eight lines in the result or as one entry added to skipped, which
// is not cleared first. The checks run from the cheapest to the last, and the first that fails
// gives the reason.
std::vector<std::string> MakeRecords(const std::vector<Candidate>& candidates,
                                     int set, uint64_t seed,
                                     std::vector<std::string>& skipped) {
  const RowWidths room = WidthsOf(set);
  // One generator serves the whole list. A question that reaches the shuffle takes three draws, so
  // its order depends on how many before it got that far.
  std::mt19937_64 random(seed);
  std::vector<std::string> lines;
  for (const Candidate& q : candidates) {
    auto skip = [&](const std::string& why) {
      skipped.push_back(q.where + ": " + why);
    };
    // The reader's own reason goes first: a true/false question would otherwise be reported merely
    // by its count of choices.
    if (!q.skip.empty()) {
      skip(q.skip);
      continue;
    }
    // Past this point right is a valid index, so the loop below is sure to find a letter.
    if (q.choices.size() != 4 || q.right < 0 || q.right > 3) {
      skip("it has " + std::to_string(q.choices.size()) +
           " choices; the game asks four");
      continue;
    }
    // Every text in the PC set, or the question is skipped.
    std::string missing;
    std::string question, feedback;
    std::array<std::string, 4> choices;
    // Conversion stops at the first text that fails, so missing describes that one. Feedback
    // counts too: a bad character there skips the question.
    bool converted = ToCp437(q.question, question, missing) &&
                     ToCp437(q.feedback, feedback, missing);
    for (size_t k = 0; converted && k < 4; ++k)
      converted = ToCp437(q.choices[k], choices[k], missing);
    if (!converted) {
      skip("its text has " + missing);
      continue;
    }
    // Tested after conversion, because a text of nothing but blanks or invisible characters is
    // empty only now.
    if (question.empty()) {
      skip("its question is empty");
      continue;
    }
    if (question.size() > static_cast<size_t>(room.question)) {
      skip("its question takes " + std::to_string(question.size()) +
           " columns; the question row holds " + std::to_string(room.question));
      continue;
    }
    // The file's order, or a shuffled one, remembering where the right
    // choice went.
    std::array<size_t, 4> order = {0, 1, 2, 3};
    // A Fisher-Yates shuffle from the last place down. Draws of 1, 0, 1 turn 0 1 2 3 into 0 3 2 1,
    // then 2 3 0 1, and the last swap changes nothing; a right choice 0 now stands third, so its
    // letter is C.
    if (q.shuffle)
      for (uint32_t k = 3; k > 0; --k) std::swap(order[k], order[Below(random, k + 1)]);
    std::vector<std::string> record = {question};
    std::string letter, tooWide;
    // The label's three columns count towards the row: a choice of 46 letters takes 49. Only the
    // first choice that is too wide is reported.
    for (size_t k = 0; k < 4; ++k) {
      const std::string label(1, static_cast<char>('A' + k));
      record.push_back(label + ") " + choices[order[k]]);
      if (order[k] == static_cast<size_t>(q.right)) letter = label;
      if (tooWide.empty() && record.back().size() > static_cast<size_t>(room.choice))
        tooWide = "choice " + label + " takes " + std::to_string(record.back().size()) +
                  " columns; a choice row holds " + std::to_string(room.choice);
    }
    if (!tooWide.empty()) {
      skip(tooWide);
      continue;
    }
    // The question is entry 0, so letter C is entry 3. The label comes along, giving "C) Honey" in
    // the verdicts.
    const std::string answer = record[static_cast<size_t>(letter[0] - 'A') + 1];
    const std::string saidRight = feedback.empty() ? "The answer is " + answer + "." : feedback;
    record.push_back(letter);
    record.push_back(Verdict("`Right!` ", saidRight, "The answer is " + letter + ".",
                             room.verdict));
    record.push_back(Verdict("^Not quite:^ ", "the answer is " + answer + ".",
                             "the answer is " + letter + ".", room.verdict));
    // Added only when complete, which keeps the result a whole number of records.
    lines.insert(lines.end(), record.begin(), record.end());
  }
  return lines;
}

namespace {

// The file's bytes, line ends kept as LF (so lines and columns count as an
// editor counts them); a UTF-8 byte-order mark at the start goes.
std::string ReadInput(const std::string& name) {
  std::string bytes;
  for (const std::string& line : ReadLines(name)) bytes += line + "\n";
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  return bytes;
}

// Nineteen digits at most: 9999999999999999999 still fits 64 bits, so the sum cannot overflow.
// Signs and blanks are refused as well.
bool WholeNumber(const std::string& text, uint64_t& value) {
  if (text.empty() || text.size() > 19) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

}  // namespace

// Returns 0 when questions were taken, 1 when the files or their contents stop it, and 2 when the
// arguments do or an existing set needs a choice. Everything is read, checked and converted in
// memory before the single write, so an early return leaves the set alone.
int ImportCommand(const std::vector<std::string>& args, std::string& out,
                  std::string& err) {
  const std::string usage =
      "usage: vokrina --import opentdb|aiken|gift FILE --set N "
      "[--replace | --append] [--seed N]\n";
  std::string format, input;
  int set = 0;
  bool replace = false, append = false, seeded = false;
  uint64_t seed = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    uint64_t number = 0;
    if (a == "--set" || a == "--seed") {
      if (i + 1 >= args.size() || !WholeNumber(args[i + 1], number) ||
          (a == "--set" && (number < 1 || number > 3))) {
        err += "vokrina --import: " + a +
               (a == "--set" ? " takes 1 (words), 2 (phrases) or 3 (sentences)\n"
                             : " takes a whole number\n") + usage;
        return 2;
      }
      ++i;
      if (a == "--set") set = static_cast<int>(number);
      else { seed = number; seeded = true; }
    } else if (a == "--replace") {
      replace = true;
    } else if (a == "--append") {
      append = true;
    } else if (!a.empty() && a[0] == '-') {
      err += "vokrina --import: " + a + ": not an option it takes\n" + usage;
      return 2;
    } else if (format.empty()) {
      format = a;
    } else if (input.empty()) {
      input = a;
    } else {
      err += "vokrina --import: " + a + ": one file at a time\n" + usage;
      return 2;
    }
  }
  // set is still 0 only if --set was not given, since the loop refuses 0 as a value.
  if (format.empty() || input.empty() || set == 0 || (replace && append)) {
    err += std::string("vokrina --import: ") +
           (replace && append ? "--replace or --append, not both\n"
                              : "a format, a file and --set N are needed\n") +
           usage;
    return 2;
  }
  bool (*reader)(const std::string&, std::vector<Candidate>&, std::string&) =
      format == "opentdb" ? ReadOpenTdb
      : format == "aiken" ? ReadAiken
      : format == "gift"  ? ReadGift
                          : nullptr;
  if (!reader) {
    err += "vokrina --import: " + format +
           ": not a format it reads (opentdb, aiken, gift)\n" + usage;
    return 2;
  }
  const std::string target = kLayouts[set - 1].file;
  std::vector<std::string> kept;
  if (FileExists(target)) {
    if (!replace && !append) {
      err += "vokrina --import: " + target +
             " exists: --replace puts the new questions in its place, "
             "--append after its own\n";
      return 2;
    }
    if (append) {
      try {
        kept = ReadLines(target);
      } catch (...) {
        err += "vokrina --import: " + target + ": cannot be read\n";
        return 1;
      }
      // Nine lines leave a remainder of 1: records added after them would start in the middle of
      // one, and each later line would be taken for its neighbour.
      if (kept.size() % kRecordLines != 0) {
        err += "vokrina --import: " + target + " ends inside a record (line " +
               std::to_string(kept.size()) +
               "); vokrina --check-questions says where it is damaged\n";
        return 1;
      }
    }
  }
  if (!FileExists(input)) {
    err += "vokrina --import: " + input + ": not found\n";
    return 1;
  }
  std::string bytes;
  try {
    bytes = ReadInput(input);
  } catch (...) {
    err += "vokrina --import: " + input + ": cannot be read\n";
    return 1;
  }
  std::vector<Candidate> candidates;
  std::string error;
  // A reader may have stored questions before it met the bad line; they are dropped with the local
  // list.
  if (!reader(bytes, candidates, error)) {
    err += input + " " + error + "\n" + target + " is unchanged\n";
    return 1;
  }
  if (!seeded) seed = (static_cast<uint64_t>(std::random_device{}()) << 32) |
                      std::random_device{}();
  std::vector<std::string> skipped;
  std::vector<std::string> lines = MakeRecords(candidates, set, seed, skipped);
  size_t taken = lines.size() / kRecordLines;
  std::string report;
  for (const std::string& s : skipped) report += "  skipped " + s + "\n";
  // Without this, --replace would put an empty file in place of a working set.
  if (taken == 0) {
    err += report + input + ": no question could be taken; " + target +
           " is unchanged\n";
    return 1;
  }
  kept.insert(kept.end(), lines.begin(), lines.end());
  try {
    // The message below holds only as long as WriteLines leaves the old file alone when it throws.
    WriteLines(target, kept);
  } catch (...) {
    err += "vokrina --import: " + target +
           " could not be written; it is unchanged\n";
    return 1;
  }
  out += report;
  // kept already includes the new records, so they are taken off again: 24 lines make 3 records,
  // less 2 taken, leaves 1 of its own.
  out += std::to_string(taken) + " question" + (taken == 1 ? "" : "s") +
         " taken into " + target + " (set " + std::to_string(set) + ", " +
         kSetNames[set - 1] + (append ? ", after its own " +
                                            std::to_string(kept.size() / kRecordLines - taken)
                                      : std::string()) +
         "), " + std::to_string(skipped.size()) + " skipped\n";
  return 0;
}
