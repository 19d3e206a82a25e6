/*
 * Reads and writes FidoNet addresses and works out the outbound directory and base name for one.
 * ParseAddress goes through the text with a single position that Number and Take move forward, and
 * gives up at the first part that does not fit.
 */
#include "vantrel/league/address.h"

#include <cstdio>

namespace vantrel::detail {

namespace league {

namespace {

// Digits only, at most limit; advances at.
std::optional<int> Number(const std::string& text, size_t& at, int limit) {
  size_t start = at;
  long value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    value = value * 10 + (text[at] - '0');
    // Checked after each digit, so value never exceeds limit * 10 + 9 and a long run of digits
    // cannot overflow.
    if (value > limit) return std::nullopt;
    ++at;
  }
  if (at == start) return std::nullopt;
  return static_cast<int>(value);
}

bool Take(const std::string& text, size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

std::string Hex(int value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*x", digits, value);
  return buffer;
}

}  // namespace

std::optional<Address> ParseAddress(const std::string& text) {
  std::string t = text.substr(0, text.find('@'));
  size_t at = 0;
  Address a;
  auto zone = Number(t, at, 4095);
  if (!zone || *zone == 0 || !Take(t, at, ':')) return std::nullopt;
  auto net = Number(t, at, 65535);
  if (!net || !Take(t, at, '/')) return std::nullopt;
  auto node = Number(t, at, 65535);
  if (!node) return std::nullopt;
  a.zone = *zone;
  a.net = *net;
  a.node = *node;
  if (Take(t, at, '.')) {
    auto point = Number(t, at, 65535);
    if (!point) return std::nullopt;
    a.point = *point;
  }
  // Anything left over refuses the whole text, so "2:250/1x" is no address.
  if (at != t.size()) return std::nullopt;
  return a;
}

std::string AddressText(const Address& a) {
  std::string text = std::to_string(a.zone) + ":" + std::to_string(a.net) +
                     "/" + std::to_string(a.node);
  if (a.point) text += "." + std::to_string(a.point);
  return text;
}

OutboundPlace OutboundFor(const std::string& outbound, int defaultZone,
                          const Address& a) {
  std::string dir = outbound;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (a.zone != defaultZone) dir += "." + Hex(a.zone, 3);
  // With default zone 1 and outbound "out", 2:250/1 gives directory out.002 and base 00fa0001; its
  // point 3 gives out.002/00fa0001.pnt and 00000003.
  std::string node = Hex(a.net, 4) + Hex(a.node, 4);
  if (a.point) return {dir + "/" + node + ".pnt", Hex(a.point, 8)};
  return {dir, node};
}

}  // namespace league

}  // namespace vantrel::detail
