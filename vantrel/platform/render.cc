/*
 * Turns the in-memory screen into the fewest terminal bytes that bring a real terminal up to date.
 * Frame compares each cell with what it last sent and, for a changed one, moves the cursor, sets
 * the colours and writes the glyph. The Renderer remembers the terminal's cursor, attribute and
 * cursor visibility between frames, so each helper sends nothing when the terminal is already
 * there. This holds only while every returned string reaches the terminal, in order. Glyphs go out
 * as UTF-8 or as raw CP437 bytes.
 */
#include "vantrel/platform/render.h"

namespace {

// CP437 as the PC's character generator draws it, code by code.
constexpr char16_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// For terminals that take raw bytes, the control-range glyphs cannot be
// sent as they are (the terminal would act on them): a look-alike instead.
constexpr char kRawControlGlyph[33] = " oo****oooooo***><|!PS_|^v><L-^v";

// PC colour numbers 0-7 to ANSI colour numbers (the map is its own inverse).
constexpr char kPcToAnsi[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

// Stops at three bytes, enough for kCp437, whose entries all lie below 0x10000. For example 0x2588
// becomes E2 96 88: the top 4 bits, then 6, then 6.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

// Codes below 32 give the PC's pictures, not control characters: 0x0D is a music note, not a
// carriage return.
char32_t Cp437ToUnicode(uint8_t ch) { return kCp437[ch]; }

std::string Cp437ToUtf8(uint8_t ch) {
  std::string out;
  AppendUtf8(out, kCp437[ch]);
  return out;
}

// Returns the bytes to send, empty when the screen's generation has not moved since the last
// frame. The first call clears the terminal and draws every cell, since nothing is known of what
// was there.
std::string Renderer::Frame(const Screen& screen) {
  std::string out;
  bool everything = !started_;
  if (everything) {
    out = "\x1b[0m\x1b[2J\x1b[H";
    shown_.fill(kUnknown);  // a cleared terminal matches no cell: draw all
    termRow_ = termCol_ = 1;
    // -1 matches no attribute and, below, no visibility, so the first use of each is sent.
    termAttr_ = -1;
    termVisible_ = -1;
    started_ = true;
  } else if (screen.Generation() == shownGeneration_) {
    return out;
  }

  bool visible = screen.CursorVisible();
  if (!visible && termVisible_ != 0) {  // hide it before it runs about
    out += "\x1b[?25l";
    termVisible_ = 0;
  }
  for (int row = 1; row <= kScreenRows; ++row) {
    // Generations only need comparing: a row last touched at or before the previous frame holds
    // nothing new, and its 80 cells are not looked at.
    if (!everything && screen.RowGeneration(row) <= shownGeneration_) continue;
    uint32_t* shown = &shown_[(row - 1) * kScreenCols];
    for (int col = 1; col <= kScreenCols; ++col) {
      uint16_t cell = screen.Cell(row, col);
      if (shown[col - 1] == cell) continue;
      MoveTo(out, row, col);
      SetAttr(out, static_cast<uint8_t>(cell >> 8));
      PutGlyph(out, static_cast<uint8_t>(cell & 0xFF));
      shown[col - 1] = cell;
      // Past column 80 the terminal's cursor waits to wrap: place it anew.
      termCol_ = col < kScreenCols ? col + 1 : 0;
    }
  }
  // Drawing leaves the cursor after the last changed cell, so it is put where the screen has it
  // before it is shown again.
  MoveTo(out, screen.CursorRow(), screen.CursorCol());
  if (visible && termVisible_ != 1) {
    out += "\x1b[?25h";
    termVisible_ = 1;
  }
  shownGeneration_ = screen.Generation();
  return out;
}

// Picks the shorter sequence. On the same row from column 5, column 6 takes ESC[C and column 10
// takes ESC[5C; moves left or to another row give the full position. A termCol_ of 0 means the
// column is not known, which forces the full form.
void Renderer::MoveTo(std::string& out, int row, int col) {
  if (termRow_ == row && termCol_ == col) return;
  if (termRow_ == row && termCol_ != 0 && col > termCol_) {
    int gap = col - termCol_;
    out += gap == 1 ? "\x1b[C" : "\x1b[" + std::to_string(gap) + "C";
  } else {
    out += "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
  }
  termRow_ = row;
  termCol_ = col;
}

// Starts from a reset each time, because blink and bright colours would otherwise linger. Bits 0-3
// are the foreground, 4-6 the background, 7 blink. For 0x9E the foreground is 14, bright, giving
// 93; the background is 1, giving 44; the result is ESC[0;5;93;44m.
void Renderer::SetAttr(std::string& out, uint8_t attr) {
  if (termAttr_ == attr) return;
  int fg = attr & 15, bg = attr >> 4 & 7;
  out += "\x1b[0;";
  if (attr & 0x80) out += "5;";
  out += fg < 8 ? '3' : '9';
  out += kPcToAnsi[fg & 7];
  out += ";4";
  out += kPcToAnsi[bg];
  out += 'm';
  termAttr_ = attr;
}

// On a raw terminal 127 is replaced as well as the codes below 32, since it is a control code
// there. Codes from 128 up are sent as they are, so the terminal must use CP437 itself.
void Renderer::PutGlyph(std::string& out, uint8_t ch) {
  if (utf8_) {
    AppendUtf8(out, kCp437[ch]);
  } else if (ch < 32) {
    out += kRawControlGlyph[ch];
  } else if (ch == 127) {
    out += '^';
  } else {
    out += static_cast<char>(ch);
  }
}

// Resets the colours, shows the cursor and goes to row 25; the line end then gives whatever prints
// next a fresh line on a 25-row terminal.
std::string TerminalRestoreBytes() { return "\x1b[0m\x1b[?25h\x1b[25;1H\r\n"; }
