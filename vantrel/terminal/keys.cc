#include "vantrel/terminal/keys.h"

#include <ostream>

namespace vantrel::detail {

namespace {

constexpr uint8_t kEsc = 0x1B;

// A sequence's final byte and first parameter (1 when none was given) and
// the key it names. Modifier parameters after the first are not looked at.
struct SequenceKey {
  char final;
  int param;
  KeyName key;
};

using K = KeyName;

constexpr SequenceKey kCsiKeys[] = {
    {'A', 1, K::kUp},   {'B', 1, K::kDown}, {'C', 1, K::kRight},
    {'D', 1, K::kLeft}, {'H', 1, K::kHome}, {'F', 1, K::kEnd},
    {'V', 1, K::kPgUp}, {'U', 1, K::kPgDn}, {'@', 1, K::kIns},
    {'P', 1, K::kF1},   {'Q', 1, K::kF2},   {'R', 1, K::kF3},
    {'S', 1, K::kF4},   {'~', 1, K::kHome}, {'~', 2, K::kIns},
    {'~', 3, K::kDel},  {'~', 4, K::kEnd},  {'~', 5, K::kPgUp},
    {'~', 6, K::kPgDn}, {'~', 7, K::kHome}, {'~', 8, K::kEnd},
    {'~', 11, K::kF1},  {'~', 12, K::kF2},  {'~', 13, K::kF3},
    {'~', 14, K::kF4},  {'~', 15, K::kF5},  {'~', 17, K::kF6},
    {'~', 18, K::kF7},  {'~', 19, K::kF8},  {'~', 20, K::kF9},
    {'~', 21, K::kF10}, {'~', 23, K::kF11}, {'~', 24, K::kF12},
};

// ESC O (application cursor and keypad mode).
constexpr SequenceKey kSs3Keys[] = {
    {'A', 1, K::kUp},   {'B', 1, K::kDown}, {'C', 1, K::kRight},
    {'D', 1, K::kLeft}, {'H', 1, K::kHome}, {'F', 1, K::kEnd},
    {'P', 1, K::kF1},   {'Q', 1, K::kF2},   {'R', 1, K::kF3},
    {'S', 1, K::kF4},
};

// ESC [ [ A..E on the Linux console.
constexpr SequenceKey kFunctionKeys[] = {
    {'A', 1, K::kF1}, {'B', 1, K::kF2}, {'C', 1, K::kF3},
    {'D', 1, K::kF4}, {'E', 1, K::kF5},
};

struct Named {
  KeyName key;
  const char* text;
};

constexpr Named kNames[] = {
    {K::kUp, "Up"},     {K::kDown, "Down"}, {K::kLeft, "Left"},
    {K::kRight, "Right"}, {K::kHome, "Home"}, {K::kEnd, "End"},
    {K::kPgUp, "PgUp"}, {K::kPgDn, "PgDn"}, {K::kIns, "Ins"},
    {K::kDel, "Del"},   {K::kF1, "F1"},     {K::kF2, "F2"},
    {K::kF3, "F3"},     {K::kF4, "F4"},     {K::kF5, "F5"},
    {K::kF6, "F6"},     {K::kF7, "F7"},     {K::kF8, "F8"},
    {K::kF9, "F9"},     {K::kF10, "F10"},   {K::kF11, "F11"},
    {K::kF12, "F12"},
};

bool IsLetter(uint8_t byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

}  // namespace

std::string KeyText(Key key) {
  switch (key.name) {
    case K::kNone:
      return "(none)";
    case K::kChar:
      if (key.ch < 0x20) return std::string("^") + static_cast<char>(key.ch + '@');
      return std::string(1, static_cast<char>(key.ch));
    case K::kAlt:
      return std::string("Alt-") + static_cast<char>(key.ch);
    default:
      for (const Named& n : kNames)
        if (n.key == key.name) return n.text;
      return "?";
  }
}

void PrintTo(const Key& key, std::ostream* out) { *out << KeyText(key); }

void KeyDecoder::Feed(const std::string& bytes, int64_t nowMs) {
  Tick(nowMs);
  for (char c : bytes) {
    const int byte = lineEnds_.Fold(static_cast<uint8_t>(c));
    if (byte >= 0) Byte(static_cast<uint8_t>(byte), nowMs);
  }
}

void KeyDecoder::Tick(int64_t nowMs) {
  if (EscapeWaiting() && nowMs - escapeAt_ >= kEscapeWaitMs) {
    keys_.push_back(Key(kEsc));
    escapes_.Reset();
  }
}

Key KeyDecoder::Next() {
  if (keys_.empty()) return Key();
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::Byte(uint8_t byte, int64_t nowMs) {
  using Kind = EscapeToken::Kind;
  const bool afterEscape = EscapeWaiting();
  const bool printable = byte >= 0x20 && byte < 0x7F;
  if (afterEscape && byte == kEsc) {  // the first ESC was the key itself
    keys_.push_back(Key(kEsc));
    escapeAt_ = nowMs;
    return;
  }
  if (afterEscape && !printable) {
    // ESC and a control or a glyph name no key: both are dropped.
    escapes_.Reset();
    return;
  }
  if (escapes_.InSequence() && !printable && byte != kEsc) {
    // Not part of any key's sequence: drop what came so far, take the byte
    // anew.
    escapes_.Reset();
  }
  const EscapeToken token = escapes_.Feed(byte);
  switch (token.kind) {
    case Kind::kPart:
      if (byte == kEsc) escapeAt_ = nowMs;
      break;
    case Kind::kText:
    case Kind::kControl:
      Character(byte);
      break;
    case Kind::kEscFinal:
      if (IsLetter(byte)) keys_.push_back(Key::Alt(static_cast<char>(byte)));
      // Anything else after ESC names no key we know: both bytes are dropped.
      break;
    case Kind::kSequence:
      Finish(byte);
      break;
    case Kind::kDropped:
      break;
  }
}

void KeyDecoder::Character(uint8_t byte) {
  if (byte == 0) return;  // would read as the start of an extended key
  keys_.push_back(Key(byte == 127 ? uint8_t{8} : byte));
}

void KeyDecoder::Finish(uint8_t final) {
  const EscapeSequence& seq = escapes_.Sequence();
  if (!seq.Plain() || seq.count > kMaxParams) return;
  for (int i = 0; i < seq.count; ++i)
    if (seq.params[i] > kMaxParamValue) return;
  const int param = seq.Param(0, 1);
  auto find = [&](const auto& table) {
    for (const SequenceKey& key : table)
      if (key.final == final && key.param == param) return key.key;
    return K::kNone;
  };
  KeyName key = K::kNone;
  switch (seq.introducer) {
    case EscapeSequence::Introducer::kCsi:
      key = find(kCsiKeys);
      break;
    case EscapeSequence::Introducer::kSs3:
      key = find(kSs3Keys);
      break;
    case EscapeSequence::Introducer::kFunctionKey:
      key = find(kFunctionKeys);
      break;
  }
  if (key != K::kNone) keys_.push_back(Key(key));
}

}  // namespace vantrel::detail
