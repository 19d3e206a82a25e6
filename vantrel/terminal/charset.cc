#include "vantrel/terminal/charset.h"

#include <array>
#include <cstring>

namespace vantrel::detail {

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

constexpr uint8_t kEsc = 0x1B;

// Every code's glyph UTF-8 encoded once, so that the output to a UTF-8
// caller copies bytes rather than encoding each character anew.
struct Encoded {
  char bytes[3];
  uint8_t size;
};

constexpr std::array<Encoded, 256> EncodeAll() {
  std::array<Encoded, 256> all{};
  for (int code = 0; code < 256; ++code) {
    const char32_t c = kCp437[code];
    Encoded& e = all[static_cast<size_t>(code)];
    if (c < 0x80) {
      e = {{static_cast<char>(c), 0, 0}, 1};
    } else if (c < 0x800) {
      e = {{static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F)),
            0},
           2};
    } else {
      e = {{static_cast<char>(0xE0 | c >> 12),
            static_cast<char>(0x80 | (c >> 6 & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))},
           3};
    }
  }
  return all;
}

constexpr std::array<Encoded, 256> kUtf8 = EncodeAll();

// Bytes that pass unchanged and leave a terminal's parser on plain text
// when it stands there: printable ASCII and the controls but ESC.
bool PlainInGround(uint8_t byte) { return byte < 0x7F && byte != kEsc; }

}  // namespace

char32_t Cp437ToUnicode(uint8_t ch) { return kCp437[ch]; }

void AppendCp437Utf8(std::string& out, uint8_t ch) {
  const Encoded& e = kUtf8[ch];
  out.append(e.bytes, e.size);
}

std::string Cp437ToUtf8(uint8_t ch) {
  std::string out;
  AppendCp437Utf8(out, ch);
  return out;
}

// --- Output -------------------------------------------------------------------

std::string Cp437ToUtf8Text(std::string_view text, Utf8OutState& state) {
  std::string out;
  AppendCp437AsUtf8(out, text, state);
  return out;
}

namespace {

// One slice of AppendCp437AsUtf8, written in place after what out holds: no
// byte becomes more than three.
void AppendSlice(std::string& out, std::string_view text,
                 Utf8OutState& state) {
  const size_t held = out.size();
  out.resize(held + text.size() * 3);
  char* to = out.data() + held;
  auto glyph = [&to](uint8_t code) {
    const Encoded& e = kUtf8[code];
    std::memcpy(to, e.bytes, 3);
    to += e.size;
  };
  EscapeState parser = state.parser;
  for (size_t at = 0; at < text.size(); ++at) {
    if (parser == EscapeState::kGround) {  // a run of plain text, copied whole
      size_t end = at;
      while (end < text.size() && PlainInGround(static_cast<uint8_t>(text[end])))
        ++end;
      std::memcpy(to, text.data() + at, end - at);
      to += end - at;
      at = end;
      if (at == text.size()) break;
    }
    const char c = text[at];
    const uint8_t byte = static_cast<uint8_t>(c);
    // The terminal's parser, stepped as the console's own interpreter steps
    // it: what that one shows (DEL and 128-255 as text, in a sequence or
    // out of one) goes as its glyph, all else as it is.
    const EscapeCell& cell = kScreenEscapes[static_cast<int>(parser)][byte];
    parser = cell.next;
    if (byte >= 0x7F && (cell.action == EscapeAction::kPrint ||
                         cell.action == EscapeAction::kAbort)) {
      glyph(byte);
    } else {
      *to++ = c;
    }
  }
  state.parser = parser;
  out.resize(static_cast<size_t>(to - out.data()));
}

}  // namespace

void AppendCp437AsUtf8(std::string& out, std::string_view text,
                       Utf8OutState& state) {
  // In slices, so that the room made for the worst case (three bytes a
  // byte, filled before it is written) stays small and in the cache however
  // long the text.
  constexpr size_t kSlice = 1024;
  for (size_t at = 0; at < text.size(); at += kSlice)
    AppendSlice(out, text.substr(at, kSlice), state);
}

// --- Input --------------------------------------------------------------------

int UnicodeToCp437Key(char32_t c) {
  if (c < 0x80) return -1;
  for (int code = 0x80; code <= 0xFF; ++code)
    if (kCp437[code] == c) return code;
  return -1;
}

int Utf8KeyDecoder::Feed(uint8_t byte) {
  if (byte >= 0x80 && byte < 0xC0) {  // a continuation byte
    if (need_ == 0) return kNothing;  // stray: dropped
    code_ = code_ << 6 | (byte & 0x3F);
    if (--need_ != 0) return kNothing;
    bool valid = code_ >= least_ && code_ <= 0x10FFFF &&
                 !(code_ >= 0xD800 && code_ <= 0xDFFF);
    int key = valid ? UnicodeToCp437Key(code_) : -1;
    return key < 0 ? kNothing : key;
  }
  // Anything else ends a character still incomplete, which is dropped.
  need_ = 0;
  return Begin(byte);
}

std::string Utf8KeyDecoder::Keys(std::string_view bytes) {
  std::string keys;
  for (char c : bytes) {
    const int key = Feed(static_cast<uint8_t>(c));
    if (key != kNothing) keys += static_cast<char>(key);
  }
  return keys;
}

int Utf8KeyDecoder::Begin(uint8_t byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC2 && byte <= 0xDF) {
    code_ = byte & 0x1F;
    least_ = 0x80;
    need_ = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    code_ = byte & 0x0F;
    least_ = 0x800;
    need_ = 2;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    code_ = byte & 0x07;
    least_ = 0x10000;
    need_ = 3;
  }
  // C0, C1 (overlong by themselves) and F5-FF begin nothing valid: their
  // continuation bytes are dropped as strays.
  return kNothing;
}

// --- The probe's answer -------------------------------------------------------

bool CursorAnswerReader::Feed(uint8_t byte, std::string* other) {
  if (byte == kEsc) {  // a new answer begins; what came before was none
    Spill(other);
  } else if (!escapes_.InSequence()) {
    if (other) *other += static_cast<char>(byte);
    return false;
  }
  held_ += static_cast<char>(byte);
  const EscapeToken token = escapes_.Feed(byte);
  // ESC [, then only digits and ';' (a value too large spoils it), then R.
  const bool part = token.kind == EscapeToken::Kind::kPart &&
                    (byte == kEsc || byte == '[' ||
                     (byte >= '0' && byte <= '9') || byte == ';') &&
                    escapes_.State() != EscapeState::kCsiIgnore;
  if (part && (byte != '[' || held_.size() == 2)) return false;
  const EscapeSequence& seq = escapes_.Sequence();
  if (token.kind == EscapeToken::Kind::kSequence && byte == 'R' &&
      seq.introducer == EscapeSequence::Introducer::kCsi && seq.Plain() &&
      seq.count == 2 && held_.find("[;") == std::string::npos &&
      held_.find(";R") == std::string::npos) {  // each number has a digit
    row_ = seq.params[0];
    col_ = seq.params[1];
    held_.clear();
    return true;
  }
  Spill(other);
  return false;
}

void CursorAnswerReader::Spill(std::string* other) {
  if (other) *other += held_;
  held_.clear();
  escapes_.Reset();
}

}  // namespace vantrel::detail
