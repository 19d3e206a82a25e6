// Open Trivia DB's JSON: a response ({"response_code": 0, "results": [...]}),
// the results array alone, or an array of several responses. Texts are
// HTML-entity encoded, or all base64 or all percent-encoded (encode=).
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "vokrina/questions_import.h"

namespace {

using nlohmann::json;

// How the texts of a file are written. ReadOpenTdb settles on one value before it builds a
// candidate, and Entities is what remains when neither of the others fits.
enum class Encoding { Entities, Base64, Percent };

// A name without its & and ;, compared with its case: "prime" gives U+2032, "Prime" U+2033.
struct Entity {
  const char* name;
  char32_t code;
};
// The named entities beyond Latin-1's (those are the table below, in
// order from U+00A0).
constexpr Entity kEntities[] = {
    {"quot", 34},      {"amp", 38},       {"apos", 39},     {"lt", 60},
    {"gt", 62},        {"OElig", 0x152},  {"oelig", 0x153}, {"Scaron", 0x160},
    {"scaron", 0x161}, {"Yuml", 0x178},   {"fnof", 0x192},  {"circ", 0x2C6},
    {"tilde", 0x2DC},  {"ensp", 0x2002},  {"emsp", 0x2003}, {"thinsp", 0x2009},
    {"zwnj", 0x200C},  {"zwj", 0x200D},   {"lrm", 0x200E},  {"rlm", 0x200F},
    {"ndash", 0x2013}, {"mdash", 0x2014}, {"lsquo", 0x2018}, {"rsquo", 0x2019},
    {"sbquo", 0x201A}, {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"bdquo", 0x201E},
    {"bull", 0x2022},  {"hellip", 0x2026}, {"permil", 0x2030}, {"prime", 0x2032},
    {"Prime", 0x2033}, {"lsaquo", 0x2039}, {"rsaquo", 0x203A}, {"euro", 0x20AC},
    {"trade", 0x2122}, {"larr", 0x2190},  {"rarr", 0x2192},  {"minus", 0x2212},
    {"radic", 0x221A}, {"infin", 0x221E}, {"asymp", 0x2248}, {"ne", 0x2260},
    {"le", 0x2264},    {"ge", 0x2265},    {"alpha", 0x3B1},  {"beta", 0x3B2},
    {"gamma", 0x3B3},  {"delta", 0x3B4},  {"epsilon", 0x3B5}, {"theta", 0x3B8},
    {"lambda", 0x3BB}, {"mu", 0x3BC},     {"pi", 0x3C0},     {"sigma", 0x3C3},
    {"tau", 0x3C4},    {"phi", 0x3C6},    {"omega", 0x3C9},  {"Gamma", 0x393},
    {"Delta", 0x394},  {"Theta", 0x398},  {"Pi", 0x3A0},     {"Sigma", 0x3A3},
    {"Phi", 0x3A6},    {"Omega", 0x3A9},
};
// The position is the code less 0xA0, so the order carries the meaning: "eacute" stands at index
// 73, and 0xA0 + 73 is 0xE9. Leaving out a name would shift the codes of those after it.
const char* const kLatin1[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar",
    "sect",   "uml",    "copy",   "ordf",   "laquo",  "not",    "shy",
    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",
    "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",
    "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",
    "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute",
    "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",
    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",
    "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
    "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
    "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute",
    "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave", "uacute",
    "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// Writes a code point as one to four bytes, the lead byte telling how many follow. 0xE9 takes two:
// 0xC0 | 3 is 0xC3, then 0x80 | 0x29 is 0xA9. The range is not checked here; EntityCode has
// already turned surrogates and codes past 0x10FFFF into 0.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The character an entity's name (between & and ;) stands for, 0 for none.
char32_t EntityCode(const std::string& name) {
  // A numeric reference, "#233" or "#xE9". The size test lets name[1] be read; a lone "#" goes on
  // to the tables and matches nothing there.
  if (name.size() > 1 && name[0] == '#') {
    bool hex = name[1] == 'x' || name[1] == 'X';
    char32_t code = 0;
    size_t digits = 0;
    for (size_t i = hex ? 2 : 1; i < name.size(); ++i, ++digits) {
      char c = name[i];
      int v = c >= '0' && c <= '9'   ? c - '0'
              : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
              : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                            : -1;
      // Testing the code before it grows keeps it within 32 bits: the largest value multiplied is
      // 0x10FFFF, however many digits follow.
      if (v < 0 || code > 0x10FFFF) return 0;
      code = code * (hex ? 16 : 10) + static_cast<char32_t>(v);
    }
    // "#x" has no digits. Zero already means "no entity" to the caller, and surrogates are not
    // characters that UTF-8 may encode.
    if (digits == 0 || code == 0 || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
      return 0;
    return code;
  }
  for (const Entity& e : kEntities)
    if (name == e.name) return e.code;
  for (int i = 0; i < 96; ++i)
    if (name == kLatin1[i]) return static_cast<char32_t>(0xA0 + i);
  return 0;
}

// An ampersand that starts no entity it knows stays as written.
std::string DecodeEntities(const std::string& text) {
  // The text is read once and the output is not read again, so "&amp;lt;" becomes "&lt;" and not
  // "<".
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      size_t semi = text.find(';', i + 1);
      // A name may have up to nine bytes, enough for "#x10FFFF" with its eight. A semicolon
      // farther off belongs to the sentence, not to this ampersand.
      if (semi != std::string::npos && semi - i <= 10) {
        char32_t code = EntityCode(text.substr(i + 1, semi - i - 1));
        if (code) {
          AppendUtf8(out, code);
          // Leaves i on the semicolon, which the loop's ++i then passes.
          i = semi;
          continue;
        }
      }
    }
    // For an unknown name just the ampersand is copied, so in "& B &quot;" the second ampersand
    // still gets its own look.
    out += text[i];
  }
  return out;
}

// Strict base64: false for a character outside the alphabet, line breaks included, for one after
// padding, or for a length that is no multiple of four. An empty text decodes to an empty one. On
// false, out may hold the part decoded so far.
bool DecodeBase64(const std::string& text, std::string& out) {
  out.clear();
  uint32_t bits = 0;
  int have = 0;
  size_t pad = 0;
  for (char c : text) {
    int v = c >= 'A' && c <= 'Z'   ? c - 'A'
            : c >= 'a' && c <= 'z' ? c - 'a' + 26
            : c >= '0' && c <= '9' ? c - '0' + 52
            : c == '+'             ? 62
            : c == '/'             ? 63
                                   : -1;
    if (c == '=') {
      ++pad;
      continue;
    }
    if (v < 0 || pad) return false;
    // Six bits come in and a byte leaves as soon as eight are there. For "Ym", 24 and 38 make 12
    // bits, 1574; shifted right by 4 that is 98, "b", and 4 bits wait. Older bits fall off the top
    // of the word unharmed, as their bytes are already written.
    bits = bits << 6 | static_cast<uint32_t>(v);
    have += 6;
    if (have >= 8) {
      have -= 8;
      out += static_cast<char>((bits >> have) & 0xFF);
    }
  }
  return pad <= 2 && (text.size() % 4 == 0);
}

// Turns %XX into the byte it names: "%3F" gives 3 * 16 + 15 = 63, "?". Other characters, "+" among
// them, pass unchanged. A "%" without two hex digits after it fails the whole text.
bool DecodePercent(const std::string& text, std::string& out) {
  out.clear();
  auto hex = [](char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size() || hex(text[i + 1]) < 0 || hex(text[i + 2]) < 0)
      return false;
    out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
    i += 2;
  }
  return true;
}

// Line and column (1-based) of a byte offset.
std::string Position(const std::string& bytes, size_t offset) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < offset && i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// Where the reader of a document is: the line and column of the next byte.
struct Place {
  size_t line = 1, column = 1;
};

// The bytes of a document read one at a time, keeping count of the place:
// the parser takes a "{" and reports it before reading on.
struct CountingIterator {
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;
  const char* at;
  // Shared by the copies of an iterator, so the bytes must be gone through once: advancing two
  // copies over the same stretch would count it twice.
  Place* place;
  reference operator*() const { return *at; }
  CountingIterator& operator++() {
    // The byte being left decides the count, so it is read before at moves. At the end of the
    // bytes there is none to read, and the iterator must not be advanced there.
    if (*at == '\n') {
      ++place->line;
      place->column = 1;
    } else {
      ++place->column;
    }
    ++at;
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  // The address alone decides; the end iterator carries the same Place without ever moving it.
  bool operator==(const CountingIterator& other) const { return at == other.at; }
  bool operator!=(const CountingIterator& other) const { return at != other.at; }
};

// Where each object of a document begins, by its path ("/results/3"), from
// a second reading of the bytes: the parsed document knows no places.
class Places : public nlohmann::json_sax<json> {
 public:
  explicit Places(const Place* place) : place_(place) {}
  // Keyed as Questions builds its paths; the two must agree, or ReadOpenTdb finds no place for a
  // question and leaves it out of the message.
  std::map<std::string, Place> starts;

  // Plain values have no place recorded, but they must still be counted: in [1, {}] the object is
  // "/1" because the number took index 0. Returning true lets the parser go on.
  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override {
    // Has to come before Path(), as it puts this object's own index into the enclosing array's
    // frame.
    Value();
    // The iterator already stands one byte past the brace, hence the step back by one column. The
    // brace is no line end, so the line is right as it is.
    Place brace = *place_;  // the "{" just read
    if (brace.column > 1) --brace.column;
    starts[Path()] = brace;
    // Pushed after the path is taken, since the frame names the members inside the object. The
    // outermost object therefore has the empty path.
    frames_.push_back({false, 0, {}});
    return true;
  }
  bool key(string_t& name) override {
    frames_.back().name = name;
    return true;
  }
  bool end_object() override { return End(); }
  bool start_array(std::size_t) override {
    Value();
    frames_.push_back({true, 0, {}});
    return true;
  }
  bool end_array() override { return End(); }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  // One open array or object. The names of the open frames, outermost first, make up the path of
  // the value being read.
  struct Frame {
    bool array;
    size_t next;       // the next element's index
    std::string name;  // the member being read
  };
  // A value starts: in an array it takes the next index.
  bool Value() {
    // In an object key() has already set the name, so there is nothing to do; the outermost value
    // has no frame at all.
    if (!frames_.empty() && frames_.back().array)
      frames_.back().name = std::to_string(frames_.back().next++);
    return true;
  }
  bool End() {
    frames_.pop_back();
    return true;
  }
  std::string Path() const {
    std::string path;
    for (const Frame& f : frames_) path += "/" + f.name;
    return path;
  }
  const Place* place_;
  std::vector<Frame> frames_;
};

struct Question {
  // Points into the parsed document, which must outlive the list and stay unchanged.
  const json* value;
  std::string path;
};

// The questions of a document, in file order, with their paths.
bool Questions(const json& doc, std::vector<Question>& out,
               std::string& error) {
  // Adds the questions of one response, or sets the error. The path it is given is that of the
  // response: "" for a single one, "/1" for the second of several, whose first question is then
  // "/1/results/0".
  auto response = [&](const json& r, const std::string& where,
                      const std::string& path) {
    auto code = r.find("response_code");
    // A response without the code is accepted; one that has it must have the integer 0, so "0" in
    // quotes is refused.
    if (code != r.end() && !(code->is_number_integer() && *code == 0)) {
      error = where + "has response_code " + code->dump() +
              ": the server returned no questions";
      return false;
    }
    auto results = r.find("results");
    if (results == r.end() || !results->is_array()) {
      error = where + "has no \"results\" array";
      return false;
    }
    for (size_t i = 0; i < results->size(); ++i)
      out.push_back({&(*results)[i], path + "/results/" + std::to_string(i)});
    return true;
  };
  if (doc.is_object()) return response(doc, "the response ", "");
  if (!doc.is_array()) {
    error = "holds no Open Trivia DB response or question list";
    return false;
  }
  for (size_t i = 0; i < doc.size(); ++i) {
    const json& item = doc[i];
    const std::string path = "/" + std::to_string(i);
    // Decided item by item, so an array may mix responses and bare questions. An item of another
    // kind is taken as a question too; ReadOpenTdb reports it later, with its number.
    if (item.is_object() && item.contains("results")) {
      if (!response(item, "response " + std::to_string(i + 1) + " ", path))
        return false;
    } else {
      out.push_back({&item, path});
    }
  }
  return true;
}

}  // namespace

// Parses the bytes into a document, lists its questions, reads the bytes again for their places,
// picks the encoding and then builds the candidates. It stops at the first error, and candidates
// added before it stay in out.
bool ReadOpenTdb(const std::string& bytes, std::vector<Candidate>& out,
                 std::string& error) {
  json doc;
  try {
    doc = json::parse(bytes);
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    size_t colon = what.find(": ");
    // The parser counts bytes from 1 and Position takes an offset from 0. The message is cut after
    // its first ": ", dropping the library's own prefix, or kept whole if it has none.
    error = Position(bytes, e.byte > 0 ? e.byte - 1 : 0) + ": not JSON (" +
            (colon == std::string::npos ? what : what.substr(colon + 2)) + ")";
    return false;
  } catch (const json::exception& e) {
    // A number too large for any type, and the like: no place is known.
    std::string what = e.what();
    size_t close = what.find("] ");
    error = "not JSON (" +
            (close == std::string::npos ? what : what.substr(close + 2)) + ")";
    return false;
  }
  std::vector<Question> found;
  if (!Questions(doc, found, error)) return false;
  Place place;
  Places places(&place);
  CountingIterator first{bytes.data(), &place},
      last{bytes.data() + bytes.size(), &place};
  // The result is not looked at: the same bytes have just been parsed without an error.
  json::sax_parse(first, last, &places);
  std::vector<const json*> questions;
  for (const Question& q : found) questions.push_back(q.value);

  // One encoding for the whole file: base64 when every type decodes to a
  // type, percent-encoding when no text holds a blank but one holds %XX.
  Encoding encoding = Encoding::Entities;
  // Base64 is assumed until a type speaks against it, which is why an empty list must start at
  // false.
  bool base64 = !questions.empty(), blanks = false, escapes = false;
  for (const json* q : questions) {
    if (!q->is_object()) continue;
    auto type = q->find("type");
    std::string decoded;
    // A plain "multiple" is itself valid base64 but decodes to six other bytes, and "boolean" has
    // seven characters; the decoded word must match, as "bXVsdGlwbGU=" does.
    if (type == q->end() || !type->is_string() ||
        !DecodeBase64(type->get<std::string>(), decoded) ||
        (decoded != "multiple" && decoded != "boolean"))
      base64 = false;
    auto text = q->find("question");
    if (text != q->end() && text->is_string()) {
      const std::string& s = text->get_ref<const std::string&>();
      // Percent-encoding writes a blank as %20, so one real blank in a question shows that a "%"
      // elsewhere is just a percent sign.
      blanks = blanks || s.find(' ') != std::string::npos;
      escapes = escapes || s.find('%') != std::string::npos;
    }
  }
  if (base64) encoding = Encoding::Base64;
  else if (escapes && !blanks) encoding = Encoding::Percent;

  for (size_t i = 0; i < questions.size(); ++i) {
    const json& q = *questions[i];
    std::string where = "question " + std::to_string(i + 1);
    auto start = places.starts.find(found[i].path);
    if (start != places.starts.end())
      where += " (line " + std::to_string(start->second.line) + ", column " +
               std::to_string(start->second.column) + ")";
    if (!q.is_object()) {
      error = where + ": not an object";
      return false;
    }
    // A text field decoded, or false with the error set.
    auto text = [&](const json& value, const std::string& field,
                    std::string& result) {
      if (!value.is_string()) {
        error = where + ": \"" + field + "\" is not a text";
        return false;
      }
      const std::string& raw = value.get_ref<const std::string&>();
      bool ok = true;
      switch (encoding) {
        // Cannot fail, unlike the other two: what is no entity stays as it stands.
        case Encoding::Entities: result = DecodeEntities(raw); break;
        case Encoding::Base64: ok = DecodeBase64(raw, result); break;
        case Encoding::Percent: ok = DecodePercent(raw, result); break;
      }
      if (!ok) error = where + ": \"" + field + "\" does not decode";
      return ok;
    };
    auto field = [&](const char* name, std::string& result) {
      auto it = q.find(name);
      if (it == q.end()) {
        error = where + ": no \"" + name + "\"";
        return false;
      }
      return text(*it, name, result);
    };
    Candidate c;
    c.where = where;
    c.shuffle = true;
    std::string type, right;
    // Read in this order, so the error names the first of the three that is missing or bad.
    if (!field("type", type) || !field("question", c.question) ||
        !field("correct_answer", right))
      return false;
    auto wrong = q.find("incorrect_answers");
    if (wrong == q.end() || !wrong->is_array()) {
      error = where + ": no \"incorrect_answers\" array";
      return false;
    }
    // The right answer goes in first, which makes its index 0 however many wrong ones follow.
    c.choices.push_back(right);
    c.right = 0;
    for (const json& w : *wrong) {
      std::string decoded;
      if (!text(w, "incorrect_answers", decoded)) return false;
      c.choices.push_back(decoded);
    }
    // Compared after decoding. A question of another type is still added, with the reason in skip,
    // and does not end the import.
    if (type == "boolean")
      c.skip = "a true/false question; the game asks four choices";
    else if (type != "multiple")
      c.skip = "its type is \"" + type + "\", not multiple";
    out.push_back(std::move(c));
  }
  return true;
}
