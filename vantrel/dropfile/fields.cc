/*
 * Converts between what drop files hold and the values the door works with. The text helpers count
 * lines from 1 and answer a missing line with an empty string. The binary helpers count bytes from
 * 0 and go through Check first, so a field that doesn't fit is error 62. The Put functions
 * overwrite in place and keep the record's length, so a record needs its full size before the
 * first one.
 */
#include "vantrel/dropfile/fields.h"

#include <algorithm>

#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"

namespace vantrel::detail {

namespace dropfile {

namespace {

// Raw returns a reference, so its empty answer has to be an object that outlives the call.
const std::string kNoLine;

// Every field lies inside its record; a shorter record is input past end.
void Check(const std::string& record, size_t at, size_t width) {
  // Comparing width with what remains avoids at + width, which could wrap; the first test keeps
  // the subtraction from going below zero. In 10 bytes, a field at 8 may be 2 wide but not 3.
  if (at > record.size() || width > record.size() - at)
    Fail(62, "field at " + std::to_string(at) + " outside a record of " +
                 std::to_string(record.size()) + " bytes");
}

}  // namespace

const std::string& Raw(const Lines& lines, int n) {
  if (n < 1 || static_cast<size_t>(n) > lines.size()) return kNoLine;
  return lines[static_cast<size_t>(n) - 1];
}

std::string Text(const Lines& lines, int n) { return Trim(Raw(lines, n)); }

bool Has(const Lines& lines, int n) {
  return n >= 1 && static_cast<size_t>(n) <= lines.size();
}

std::string Number(int64_t value) { return std::to_string(value); }

std::string BlankNumber(int64_t value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

int16_t PortNumber(const std::string& portLine) {
  // Without this test substr(3) would throw std::out_of_range. Exactly three characters pass and
  // hand ParseInt an empty string.
  if (portLine.size() < 3) Fail(5, "port line too short: " + portLine);
  return ParseInt(portLine.substr(3));
}

int16_t Int16(int value) { return static_cast<int16_t>(value); }

bool Contains(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

std::string Mid(const std::string& text, size_t from, size_t count) {
  return from >= text.size() ? std::string() : text.substr(from, count);
}

std::string Right(const std::string& text, size_t count) {
  return text.size() <= count ? text : text.substr(text.size() - count);
}

uint8_t GetByte(const std::string& record, size_t at) {
  Check(record, at, 1);
  return static_cast<uint8_t>(record[at]);
}

int16_t GetInt(const std::string& record, size_t at) {
  Check(record, at, 2);
  // Each byte goes through uint8_t because a signed char of 0x80 or more would spread its sign
  // over the other byte. Bytes 34 12 give 0x1234, or 4660.
  uint16_t v = static_cast<uint16_t>(static_cast<uint8_t>(record[at]) |
                                     static_cast<uint8_t>(record[at + 1]) << 8);
  return static_cast<int16_t>(v);
}

int32_t GetLong(const std::string& record, size_t at) {
  Check(record, at, 4);
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(record[at + i])) << (8 * i);
  return static_cast<int32_t>(v);
}

std::string GetText(const std::string& record, size_t at, size_t width) {
  Check(record, at, width);
  return record.substr(at, width);
}

void PutByte(std::string& record, size_t at, int32_t value) {
  Check(record, at, 1);
  record[at] = static_cast<char>(std::clamp<int32_t>(value, 0, 255));
}

void PutInt(std::string& record, size_t at, int32_t value) {
  Check(record, at, 2);
  // Higher bits are dropped, not clamped as in PutByte: 40000 is stored as 40 9C, which GetInt
  // reads back as -25536.
  uint32_t v = static_cast<uint32_t>(value);
  record[at] = static_cast<char>(v & 0xff);
  record[at + 1] = static_cast<char>(v >> 8 & 0xff);
}

void PutLong(std::string& record, size_t at, int32_t value) {
  Check(record, at, 4);
  uint32_t v = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i)
    record[at + i] = static_cast<char>(v >> (8 * i) & 0xff);
}

void PutText(std::string& record, size_t at, size_t width,
             const std::string& text) {
  Check(record, at, width);
  // Cut before the comparison, so a name too long for the field still matches its stored,
  // shortened form.
  std::string field = text.substr(0, width);
  // A field that already holds the text (blank or NUL padding around it
  // aside) keeps the board's bytes: a write-back changes only what the door
  // changed.
  auto unpadded = [](const std::string& t) {
    // The length 2 is needed: built from the literal alone, the set would end at the NUL and hold
    // only the blank.
    size_t b = t.find_first_not_of(std::string(" \0", 2));
    if (b == std::string::npos) return std::string();
    return t.substr(b, t.find_last_not_of(std::string(" \0", 2)) - b + 1);
  };
  // A field of ANN and two NULs keeps its NULs when the text is ANN; BOB replaces it padded with
  // two blanks.
  if (unpadded(record.substr(at, width)) == unpadded(field)) return;
  field.resize(width, ' ');
  record.replace(at, width, field);
}

}  // namespace dropfile

}  // namespace vantrel::detail
