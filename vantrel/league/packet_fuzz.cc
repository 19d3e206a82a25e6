// League packets, ledgers and members files from anywhere: never a crash;
// a packet that decodes says the same when encoded again (but for its
// signature), and a ledger that parses prints back as it was read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "vantrel/league/ledger.h"
#include "vantrel/league/packet.h"

using namespace vantrel::detail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  league::Decoded d;
  if (league::DecodePacket(input, d) == league::Refusal::None) {
    static const league::KeyPair keys = league::MakeKeyPair();
    league::Decoded again;
    if (league::DecodePacket(league::EncodePacket(d.packet, keys.secretKey),
                             again) != league::Refusal::None ||
        again.packet.payload != d.packet.payload ||
        again.packet.sequence != d.packet.sequence ||
        again.packet.board != d.packet.board)
      std::abort();
    if (!league::VerifyPacket(again, keys.publicKey)) std::abort();
  }
  league::Ledger ledger;
  if (league::ParseLedger(input, ledger)) {
    league::Ledger back;
    if (!league::ParseLedger(league::LedgerText(ledger), back) ||
        league::LedgerText(back) != league::LedgerText(ledger))
      std::abort();
  }
  std::vector<std::string> problems;
  league::ParseMembers(input, "MEMBERS", problems);
  league::Role role{"VOKRINA", {2, 250, 1, 0}, {2, 250, 1, 0}, {}};
  league::Ledger empty;
  if (league::Merge(empty, role, input) == league::Refusal::None) std::abort();
  return 0;
}
