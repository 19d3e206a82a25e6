// A text drop file as a table of lines: each row says how its line goes
// into the session record (or into the format's kept slots) and what the
// writer gives back for it, so that a format's reader and writer cannot
// disagree about a line. The widths of a board's numbers (16 or 32 bits)
// are said here, row by row.
#pragma once

#include <span>
#include <string>
#include <type_traits>

#include "vantrel/dropfile/fields.h"
#include "vantrel/dropfile/formats.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/platform/dos.h"

namespace vantrel::detail {

namespace dropfile {

// Which lines a row reads: every line (past the end of the file, an empty
// one), only a line the file reaches, or only a line that is not blank.
enum class When { Always, Reached, NotBlank };

struct LineRule {
  void (*read)(const std::string& line);
  std::string (*write)();
  When when = When::Always;
  bool raw = false;  // the line exactly as read; else trimmed at both ends
};

constexpr LineRule Only(LineRule rule, When when) {
  rule.when = when;
  return rule;
}
constexpr LineRule Raw(LineRule rule) {
  rule.raw = true;
  return rule;
}

template <typename C, typename M>
C OwnerOf(M C::*);

// The field a row names, for the reader: the record's own, or a kept slot
// of a format.
template <auto Field>
auto& Slot() {
  using Owner = decltype(OwnerOf(Field));
  if constexpr (std::is_same_v<Owner, SessionRecord>)
    return Session.*Field;
  else
    return Kept<Owner>().*Field;
}
// Its value, for the writer.
template <auto Field>
auto Value() {
  using Owner = decltype(OwnerOf(Field));
  if constexpr (std::is_same_v<Owner, SessionRecord>)
    return Session.*Field;
  else
    return KeptCopy<Owner>().*Field;
}

// A line kept as read.
template <auto Field>
constexpr LineRule kText = {[](const std::string& line) { Slot<Field>() = line; },
                            [] { return std::string(Value<Field>()); }};
// A number in a board's 16 bits (clamped into them as read), written
// without blanks.
template <auto Field>
constexpr LineRule kNumber16 = {
    [](const std::string& line) { Slot<Field>() = ParseInt(line); },
    [] { return Number(Int16(Value<Field>())); }};
// A number in a board's 32 bits.
template <auto Field>
constexpr LineRule kNumber32 = {
    [](const std::string& line) { Slot<Field>() = ParseLong(line); },
    [] { return Number(Value<Field>()); }};
// "Y" is true, anything else false.
template <auto Field>
constexpr LineRule kYesNo = {[](const std::string& line) { Slot<Field>() = line == "Y"; },
                             [] { return std::string(Value<Field>() ? "Y" : "N"); }};

// Reads f through rules, row i taking line i + 1, in the rows' order; every
// row reads when (a row's own condition aside).
void ReadLines(const Lines& f, std::span<const LineRule> rules,
               When every = When::Always);
// What the rows give for the record as it is, the first count of them.
Lines WriteLines(std::span<const LineRule> rules, size_t count);
inline Lines WriteLines(std::span<const LineRule> rules) {
  return WriteLines(rules, rules.size());
}

}  // namespace dropfile

}  // namespace vantrel::detail
