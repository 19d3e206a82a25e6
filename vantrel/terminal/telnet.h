// Telnet on a caller's TCP socket, spoken passively.
//
// The door never starts a negotiation: some boards strip telnet before the
// door and would hand our commands to the caller as text. What the peer
// sends is taken apart byte by byte in a state machine that can stop and
// resume at any byte (a command may be split across reads): data bytes come
// out, commands are consumed, and a request is answered only when it would
// change the option's state, so two endpoints can never loop. We offer
// BINARY, SUPPRESS-GO-AHEAD and ECHO on our side, accept BINARY and
// SUPPRESS-GO-AHEAD on the peer's, and refuse everything else.
// Subnegotiations are skipped. Line ends are left alone (the kit folds them).
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel::detail {

namespace telnet {

inline constexpr uint8_t kSe = 240, kNop = 241, kGa = 249, kSb = 250,
                         kWill = 251, kWont = 252, kDo = 253, kDont = 254,
                         kIac = 255;
inline constexpr uint8_t kBinary = 0, kEcho = 1, kSuppressGoAhead = 3,
                         kTerminalType = 24, kNaws = 31;

// A subnegotiation longer than this is not telnet any more (no client sends
// one near it): it is abandoned so that a lost IAC SE cannot swallow the call.
inline constexpr size_t kMaxSubnegotiation = 4096;

}  // namespace telnet

class TelnetDecoder {
 public:
  // Takes received bytes: the data they carry is appended to data, the
  // answers owed to the peer to replies (to be sent as they are).
  void Feed(std::string_view bytes, std::string& data, std::string& replies);

  // Whether an option is on, on our side (we do it) or on the peer's.
  bool OursOn(uint8_t option) const { return ours_[option]; }
  bool TheirsOn(uint8_t option) const { return theirs_[option]; }

 private:
  enum class State : uint8_t {
    kData,        // plain data
    kCommand,     // after IAC
    kOption,      // after IAC WILL/WONT/DO/DONT: the option byte is next
    kSub,         // inside IAC SB ... (skipped)
    kSubCommand,  // after IAC inside a subnegotiation
  };

  void Command(uint8_t byte, std::string& data);
  void Negotiate(uint8_t option, std::string& replies);

  State state_ = State::kData;
  uint8_t verb_ = 0;         // the WILL/WONT/DO/DONT waiting for its option
  size_t subLength_ = 0;     // bytes skipped in the current subnegotiation
  std::bitset<256> ours_;    // options we have agreed to do
  std::bitset<256> theirs_;  // options the peer has been allowed to do
};

// Text for the wire: each 255 byte doubled.
std::string TelnetEscape(std::string_view text);
// The same, appended to an output buffer in runs between 255 bytes.
void AppendTelnetEscaped(std::string& out, std::string_view text);

}  // namespace vantrel::detail
