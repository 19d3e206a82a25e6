/*
 * Runs a format's table of rows both ways: lines into the rows' readers, and the rows' writers
 * into lines.
 */
#include "vantrel/dropfile/lines.h"

namespace vantrel::detail {

namespace dropfile {

void ReadLines(const Lines& f, std::span<const LineRule> rules, When every) {
  for (size_t i = 0; i < rules.size(); ++i) {
    const LineRule& rule = rules[i];
    if (!rule.read) continue;
    const int n = static_cast<int>(i + 1);
    // A row's own condition wins, but one marked Always yields to the caller's.
    const When when = rule.when == When::Always ? every : rule.when;
    std::string line = rule.raw ? dropfile::Raw(f, n) : Text(f, n);
    if (when == When::Reached && !Has(f, n)) continue;
    if (when == When::NotBlank && Trim(line).empty()) continue;
    rule.read(line);
  }
}

Lines WriteLines(std::span<const LineRule> rules, size_t count) {
  Lines lines;
  // A row without a writer still gives an empty line, so later lines keep their numbers.
  for (size_t i = 0; i < count && i < rules.size(); ++i)
    lines.push_back(rules[i].write ? rules[i].write() : std::string());
  return lines;
}

}  // namespace dropfile

}  // namespace vantrel::detail
