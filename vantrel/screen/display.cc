// The display routine: colour markup to ANSI, the same bytes to both
// screens, the tracked cursor and line ends.
//
// Marker pairs are resolved in one left-to-right pass. The coloured form is
// kept as the text plus, before each removed marker, the sequences that
// replace it; since every sequence is free of marker and prefix characters,
// this gives the same bytes as rebuilding the whole string after each pair,
// without the cost of doing so on long text.
#include "vantrel/screen/display.h"

#include <algorithm>
#include <array>
#include <vector>

#include "vantrel/dropfile/session.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/kit.h"
#include "vantrel/platform/locations.h"
#include "vantrel/platform/context.h"

namespace vantrel::detail {

namespace {

const std::string kEsc = "\x1b";
const std::string kReset = "\x1b[0m";
const std::string kNoColour = "\x1b[1;37;40m";

// Foreground pieces by PC colour; anything outside 0..15 is white.
constexpr std::array<const char*, 16> kForeground = {
    "[0;30;", "[0;34;", "[0;32;", "[0;36;", "[0;31;", "[0;35;",
    "[0;33;", "[0;37;", "[1;30;", "[1;34;", "[1;32;", "[1;36;",
    "[1;31;", "[1;35;", "[1;33;", "[1;37;"};
// Background pieces by PC colour; anything outside 1..7 is black.
constexpr std::array<const char*, 8> kBackground = {"40m", "44m", "42m", "46m",
                                                    "41m", "45m", "43m", "47m"};

struct Marker {
  char ch;
  int colour;  // the bright colour; the dark variant is 8 less
};
constexpr std::array<Marker, 7> kMarkers = {{{'@', 11},
                                             {'^', 12},
                                             {'|', 13},
                                             {'{', 14},
                                             {'}', 15},
                                             {'~', 9},
                                             {'`', 10}}};

int MarkerIndex(char c) {
  for (size_t i = 0; i < kMarkers.size(); ++i)
    if (kMarkers[i].ch == c) return static_cast<int>(i);
  return -1;
}

bool IsMarker(char c) { return MarkerIndex(c) >= 0; }
bool IsPrefix(char c) { return c == '*' || c == '%'; }
bool IsPrefixPair(char a, char b) {
  return (a == '%' && b == '*') || (a == '*' && b == '%');
}

// The colour sequence of (fg, bg) with the blink attribute written in,
// judged by fg: a dark colour gets intensity "5" in place of "0"; a bright
// one keeps its sequence and gets a second copy with "5", so it stays
// bright and blinks.
std::string Sequence(int fg, int bg, bool blink) {
  std::string seq = ColorSequence(fg, bg);
  if (!blink) return seq;
  if (fg <= 7) {
    seq[2] = '5';
    return seq;
  }
  std::string copy = seq;
  copy[2] = '5';
  return seq + copy;
}

// Resolves the marker pairs of text. Returns the coloured form and counts,
// per marker, the pairs taken (the plain form loses two of each pair's
// marker characters).
std::string ColouredForm(const std::string& text, int fg, int bg, bool blink,
                         std::array<int, 7>& pairs) {
  const int n = static_cast<int>(text.size());
  std::vector<char> present(n, 1);
  std::vector<std::string> before(n);  // sequences in place of a marker
  std::array<std::vector<int>, 7> where;
  for (int i = 0; i < n; ++i) {
    int m = MarkerIndex(text[i]);
    if (m >= 0) where[m].push_back(i);
  }
  std::array<size_t, 7> next{};  // first occurrence not yet passed
  pairs.fill(0);

  int from = 0;  // the search starts at the first text after the last opening
  for (;;) {
    // The first marker from `from` on that has a later twin: per marker,
    // only its first occurrence can qualify, and does when another follows.
    int best = -1;
    for (size_t m = 0; m < kMarkers.size(); ++m) {
      while (next[m] < where[m].size() && where[m][next[m]] < from) ++next[m];
      if (where[m].size() - next[m] < 2) continue;
      if (best < 0 || where[m][next[m]] < where[best][next[best]])
        best = static_cast<int>(m);
    }
    if (best < 0) break;
    int open = where[best][next[best]];
    int close = where[best][next[best] + 1];
    next[best] += 2;
    ++pairs[best];

    // The characters just before the opening marker. A removed character
    // there always left a sequence in its place, which ends in "m", so only
    // characters still present can be a prefix.
    auto shown = [&](int i) { return i >= 0 && present[i] ? text[i] : 'm'; };
    int colour = kMarkers[best].colour;
    bool runBlinks = false;
    int cut = 0;
    if (IsPrefixPair(shown(open - 2), shown(open - 1))) {
      colour -= 8;
      runBlinks = true;
      cut = 2;
    } else if (shown(open - 1) == '*') {
      colour -= 8;
      cut = 1;
    } else if (shown(open - 1) == '%') {
      runBlinks = true;
      cut = 1;
    }
    for (int i = 1; i <= cut; ++i) present[open - i] = 0;
    present[open] = 0;
    present[close] = 0;
    before[open] = kReset + Sequence(colour, bg, runBlinks);
    before[close] = kReset + Sequence(fg, bg, blink);
    from = open + 1;
  }

  std::string out = Sequence(fg, bg, blink);
  out.reserve(out.size() + text.size() + 32);
  for (int i = 0; i < n; ++i) {
    out += before[i];
    if (present[i]) out += text[i];
  }
  return out;
}

// Deletes, per marker, the first 2 x pairs occurrences from the plain form.
void DropPairedMarkers(std::string& plain, const std::array<int, 7>& pairs) {
  std::array<int, 7> left;
  for (size_t m = 0; m < left.size(); ++m) left[m] = 2 * pairs[m];
  std::string out;
  out.reserve(plain.size());
  for (char c : plain) {
    int m = MarkerIndex(c);
    if (m >= 0 && left[m] > 0) {
      --left[m];
      continue;
    }
    out += c;
  }
  plain.swap(out);
}

}  // namespace

ColourPieces AnsiColor(int fg, int bg) {
  return {kEsc + (fg >= 0 && fg <= 15 ? kForeground[fg] : kForeground[15]),
          bg >= 0 && bg <= 7 ? kBackground[bg] : kBackground[0]};
}

std::string ColorSequence(int fg, int bg) {
  if (!Session.ColorMode) return kNoColour;
  ColourPieces pieces = AnsiColor(fg, bg);
  return pieces.fg + pieces.bg;
}

// Scans from the first "*" or "%" at or after start (0-based) to the end,
// never stepping back: a two-character prefix and its marker go first, then
// a one-character prefix and its marker, then the scan moves on by one.
std::string StripMarkup(std::string text, int start) {
  size_t first =
      text.find_first_of("*%", start < 0 ? 0 : static_cast<size_t>(start));
  if (first == std::string::npos) return text;
  std::string out = text.substr(0, first);
  out.reserve(text.size());
  size_t r = first;  // the unscanned rest begins here
  const size_t n = text.size();
  while (r < n) {
    if (r + 2 < n && IsPrefixPair(text[r], text[r + 1]) &&
        IsMarker(text[r + 2]))
      r += 3;
    if (r + 1 < n && IsPrefix(text[r]) && IsMarker(text[r + 1])) r += 2;
    if (r < n) out += text[r++];
  }
  return out;
}

std::string ShownForm(const std::string& text) {
  std::string plain = StripMarkup(text, 0);
  std::array<int, 7> pairs;
  ColouredForm(text, 15, 0, false, pairs);
  DropPairedMarkers(plain, pairs);
  return plain;
}

void DisplayText(std::string text, const Style& style) {
  ScopedLocation at(LocDisplayText);
  SessionRecord& s = Session;
  if (style.row != 0)
    s.CursorRow = static_cast<int16_t>(std::clamp(style.row, 1, 23));
  if (style.col != 0)
    s.CursorCol = static_cast<int16_t>(std::clamp(style.col, 1, 80));
  if (style.letterCase == LetterCase::Upper) text = Upper(std::move(text));
  if (style.letterCase == LetterCase::Lower) text = Lower(std::move(text));

  std::string plain = style.markup ? StripMarkup(text, 0) : text;
  std::string coloured;
  if (style.markup && !TheDoor().suppressMarkup) {
    std::array<int, 7> pairs;
    coloured = ColouredForm(text, style.fg, style.bg, style.blink, pairs);
    DropPairedMarkers(plain, pairs);
  } else {
    coloured = Sequence(style.fg, style.bg, style.blink) + text;
  }

  s.CursorRow = std::clamp<int16_t>(s.CursorRow, 1, 23);
  s.CursorCol = std::clamp<int16_t>(s.CursorCol, 1, 80);
  if (style.centre && plain.size() <= 80) {
    int spare = 80 - static_cast<int>(plain.size());
    s.CursorCol = static_cast<int16_t>(spare >= 2 ? spare / 2 : 1);
  }

  std::string output;
  if (s.AnsiMode) {
    output = kEsc + "[" + std::to_string(s.CursorRow) + ";" +
             std::to_string(s.CursorCol) + "f";
    output += s.ColorMode ? coloured : plain;
    output += kReset;
  } else {
    output = plain;
  }

  // The screen model follows the caller's screen whether or not the local
  // display shows it (viewers, the screen save).
  console::SetCursor(s.CursorRow, s.CursorCol);
  console::Write(output);
  if (!s.LocalMode) ComWriteString(style.beep ? output + '\a' : output);

  s.CursorCol = static_cast<int16_t>(
      std::min<size_t>(80, static_cast<size_t>(s.CursorCol) + plain.size()));
  if (style.newLine) NewLines(1);
  console::SetColor(15, 0);
  TheDoor().suppressMarkup = false;
}

void NewLines(int count) {
  if (count < 1) return;
  ScopedLocation at(LocNewLines);
  SessionRecord& s = Session;
  for (int i = 0; i < count; ++i) {
    if (!s.LocalMode) ComWriteString("\r\n");
    // Through the console, so the 1-23 region scrolls at its bottom.
    console::Write("\r\n");
    if (s.CursorRow >= 23) {
      s.CursorRow = 23;
      if (!s.LocalMode) ComWriteString("\r\n");
    } else {
      ++s.CursorRow;
    }
  }
  s.CursorCol = 1;
}

}  // namespace vantrel::detail
