#include "vantrel/terminal/keys.h"

#include <cctype>

namespace vantrel::detail {

namespace {

// PC scan codes of the extended keys.
enum Scan : uint8_t {
  kF1 = 0x3B,
  kF2 = 0x3C,
  kF3 = 0x3D,
  kF4 = 0x3E,
  kF5 = 0x3F,
  kF6 = 0x40,
  kF7 = 0x41,
  kF8 = 0x42,
  kF9 = 0x43,
  kF10 = 0x44,
  kF11 = 0x85,
  kF12 = 0x86,
  kHome = 0x47,
  kUp = 0x48,
  kPgUp = 0x49,
  kLeft = 0x4B,
  kRight = 0x4D,
  kEnd = 0x4F,
  kDown = 0x50,
  kPgDn = 0x51,
  kIns = 0x52,
  kDel = 0x53,
};

// A sequence's final byte and first parameter (1 when none was given) and
// the key it names. Modifier parameters after the first are not looked at.
struct SequenceKey {
  char final;
  int param;
  uint8_t scan;
};

constexpr SequenceKey kCsiKeys[] = {
    {'A', 1, kUp},   {'B', 1, kDown}, {'C', 1, kRight}, {'D', 1, kLeft},
    {'H', 1, kHome}, {'F', 1, kEnd},  {'V', 1, kPgUp},  {'U', 1, kPgDn},
    {'@', 1, kIns},  {'P', 1, kF1},   {'Q', 1, kF2},    {'R', 1, kF3},
    {'S', 1, kF4},   {'~', 1, kHome}, {'~', 2, kIns},   {'~', 3, kDel},
    {'~', 4, kEnd},  {'~', 5, kPgUp}, {'~', 6, kPgDn},  {'~', 7, kHome},
    {'~', 8, kEnd},  {'~', 11, kF1},  {'~', 12, kF2},   {'~', 13, kF3},
    {'~', 14, kF4},  {'~', 15, kF5},  {'~', 17, kF6},   {'~', 18, kF7},
    {'~', 19, kF8},  {'~', 20, kF9},  {'~', 21, kF10},  {'~', 23, kF11},
    {'~', 24, kF12},
};

// ESC O (application cursor and keypad mode).
constexpr SequenceKey kSs3Keys[] = {
    {'A', 1, kUp},   {'B', 1, kDown}, {'C', 1, kRight}, {'D', 1, kLeft},
    {'H', 1, kHome}, {'F', 1, kEnd},  {'P', 1, kF1},    {'Q', 1, kF2},
    {'R', 1, kF3},   {'S', 1, kF4},
};

// ESC [ [ A..E on the Linux console.
constexpr uint8_t kLinuxF[] = {kF1, kF2, kF3, kF4, kF5};

// Alt with a letter, sent by terminals as ESC and the letter: the PC scan
// code of the letter key. ESC O is the start of a sequence, so Alt-O is not
// here.
constexpr uint8_t kAltLetter[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,  // A-I
    0x24, 0x25, 0x26, 0x32, 0x31, 0x00, 0x19, 0x10, 0x13,  // J-R
    0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,        // S-Z
};

}  // namespace

void KeyDecoder::Feed(const std::string& bytes, int64_t nowMs) {
  Tick(nowMs);
  for (char c : bytes) Byte(static_cast<uint8_t>(c), nowMs);
}

void KeyDecoder::Tick(int64_t nowMs) {
  if (state_ == State::kEscape && nowMs - escapeAt_ >= kEscapeWaitMs) {
    keys_.push_back("\x1b");
    state_ = State::kGround;
  }
}

std::string KeyDecoder::Next() {
  if (keys_.empty()) return "";
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void KeyDecoder::Byte(uint8_t byte, int64_t nowMs) {
  switch (state_) {
    case State::kGround:
      Ground(byte, nowMs);
      break;
    case State::kEscape:
      Escape(byte, nowMs);
      break;
    case State::kCsi:
    case State::kCsiBracket:
    case State::kSs3:
      Sequence(byte, nowMs);
      break;
  }
}

void KeyDecoder::Ground(uint8_t byte, int64_t nowMs) {
  bool wasCr = afterCr_;
  afterCr_ = false;
  switch (byte) {
    case 0:
      break;  // would read as the start of an extended key
    case 0x1B:
      state_ = State::kEscape;
      escapeAt_ = nowMs;
      break;
    case '\r':
      keys_.push_back("\r");
      afterCr_ = true;
      break;
    case '\n':
      if (!wasCr) keys_.push_back("\r");
      break;
    case 8:
    case 127:
      keys_.push_back("\b");
      break;
    default:
      keys_.push_back(std::string(1, static_cast<char>(byte)));
      break;
  }
}

void KeyDecoder::Escape(uint8_t byte, int64_t nowMs) {
  if (byte == '[') return StartSequence(State::kCsi);
  if (byte == 'O') return StartSequence(State::kSs3);
  if (byte == 0x1B) {  // the first ESC was the key itself
    keys_.push_back("\x1b");
    escapeAt_ = nowMs;
    return;
  }
  state_ = State::kGround;
  if (std::isalpha(byte) && kAltLetter[std::toupper(byte) - 'A'] != 0)
    Extended(kAltLetter[std::toupper(byte) - 'A']);
  // Anything else after ESC names no key we know: both bytes are dropped.
}

void KeyDecoder::StartSequence(State state) {
  state_ = state;
  paramCount_ = 0;
  spoiled_ = false;
}

void KeyDecoder::Sequence(uint8_t byte, int64_t nowMs) {
  if (byte < 0x20 || byte >= 0x7F) {
    // Not part of any sequence: drop what came so far, take the byte anew.
    state_ = State::kGround;
    Ground(byte, nowMs);
    return;
  }
  if (state_ == State::kCsiBracket) {
    state_ = State::kGround;
    if (byte >= 'A' && byte <= 'E') Extended(kLinuxF[byte - 'A']);
    return;
  }
  if (byte == '[' && state_ == State::kCsi && paramCount_ == 0 && !spoiled_) {
    state_ = State::kCsiBracket;
    return;
  }
  if (byte >= '0' && byte <= '9') {
    if (paramCount_ == 0) params_[paramCount_++] = 0;
    int& value = params_[paramCount_ - 1];
    value = value * 10 + (byte - '0');
    if (value > kMaxParamValue) {
      spoiled_ = true;
      value = 0;
    }
    return;
  }
  if (byte == ';') {
    if (paramCount_ == 0) params_[paramCount_++] = 0;
    if (paramCount_ == kMaxParams) {
      spoiled_ = true;
    } else {
      params_[paramCount_++] = 0;
    }
    return;
  }
  if (byte < 0x40) {  // intermediates and private markers: no key of ours
    spoiled_ = true;
    return;
  }
  Finish(byte);
}

void KeyDecoder::Finish(uint8_t final) {
  bool ss3 = state_ == State::kSs3;
  state_ = State::kGround;
  if (spoiled_) return;
  int param = paramCount_ > 0 && params_[0] != 0 ? params_[0] : 1;
  auto find = [&](const auto& table) {
    for (const SequenceKey& key : table)
      if (key.final == final && key.param == param) return key.scan;
    return uint8_t{0};
  };
  uint8_t scan = ss3 ? find(kSs3Keys) : find(kCsiKeys);
  if (scan != 0) Extended(scan);
}

void KeyDecoder::Extended(uint8_t scan) {
  std::string key(1, '\0');
  key += static_cast<char>(scan);
  keys_.push_back(std::move(key));
}

}  // namespace vantrel::detail
