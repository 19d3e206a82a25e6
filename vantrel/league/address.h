// FidoNet-technology addresses (ZONE:NET/NODE or ZONE:NET/NODE.POINT) and
// where a Binkley-style outbound keeps a node's files.
#pragma once

#include <optional>
#include <string>

namespace vantrel::detail {

namespace league {

struct Address {
  int zone = 0, net = 0, node = 0, point = 0;
  bool operator==(const Address&) const = default;
  auto operator<=>(const Address&) const = default;
};

// "2:250/1" or "2:250/1.3" (an optional "@domain" is ignored); nullopt for
// anything else, a number out of range too (zone 1..4095, net and node
// 0..65535, point 0..65535).
std::optional<Address> ParseAddress(const std::string& text);
// "2:250/1", with ".3" for a point.
std::string AddressText(const Address& a);

// Where the flow and busy files of node a are, for an outbound whose
// default zone is defaultZone: the directory (OUTBOUND, OUTBOUND.ZZZ for
// another zone, NNNNnnnn.pnt under it for a point) and the base name
// (NNNNnnnn, or 0000PPPP for a point), hexadecimal in lower case.
struct OutboundPlace {
  std::string dir;
  std::string base;
};
OutboundPlace OutboundFor(const std::string& outbound, int defaultZone,
                          const Address& a);

}  // namespace league

}  // namespace vantrel::detail
