// The passive telnet state machine: one step per received byte.
#include "vantrel/terminal/telnet.h"

namespace vantrel::detail {

namespace {

using namespace telnet;

// What we agree to do when asked (DO), and let the peer do (WILL).
bool WeOffer(uint8_t option) {
  return option == kBinary || option == kSuppressGoAhead || option == kEcho;
}

bool WeAllow(uint8_t option) {
  return option == kBinary || option == kSuppressGoAhead;
}

void Reply(std::string& replies, uint8_t verb, uint8_t option) {
  replies += static_cast<char>(kIac);
  replies += static_cast<char>(verb);
  replies += static_cast<char>(option);
}

}  // namespace

void TelnetDecoder::Feed(std::string_view bytes, std::string& data,
                         std::string& replies) {
  for (char c : bytes) {
    const uint8_t byte = static_cast<uint8_t>(c);
    switch (state_) {
      case State::kData:
        if (byte == kIac) {
          state_ = State::kCommand;
        } else {
          data += c;
        }
        break;
      case State::kCommand:
        Command(byte, data);
        break;
      case State::kOption:
        Negotiate(byte, replies);
        state_ = State::kData;
        break;
      case State::kSub:
        if (byte == kIac) {
          state_ = State::kSubCommand;
        } else if (++subLength_ > kMaxSubnegotiation) {
          state_ = State::kData;
        }
        break;
      case State::kSubCommand:
        if (byte == kSe) {
          state_ = State::kData;
        } else if (byte == kIac) {  // a 255 inside the subnegotiation
          state_ =
              ++subLength_ > kMaxSubnegotiation ? State::kData : State::kSub;
        } else {
          // IAC and a command inside a subnegotiation: the peer has left
          // it without IAC SE; the command counts as it stands.
          Command(byte, data);
        }
        break;
    }
  }
}

// The byte after an IAC.
void TelnetDecoder::Command(uint8_t byte, std::string& data) {
  switch (byte) {
    case kIac:
      data += static_cast<char>(kIac);
      state_ = State::kData;
      break;
    case kWill:
    case kWont:
    case kDo:
    case kDont:
      verb_ = byte;
      state_ = State::kOption;
      break;
    case kSb:
      subLength_ = 0;
      state_ = State::kSub;
      break;
    default:  // NOP, GA, AYT, SE out of place, or not a command at all
      state_ = State::kData;
      break;
  }
}

// A request is answered only when it would change the option's state.
void TelnetDecoder::Negotiate(uint8_t option, std::string& replies) {
  switch (verb_) {
    case kDo:
      if (ours_[option]) return;
      if (WeOffer(option)) {
        ours_.set(option);
        Reply(replies, kWill, option);
      } else {
        Reply(replies, kWont, option);
      }
      break;
    case kDont:
      if (!ours_[option]) return;
      ours_.reset(option);
      Reply(replies, kWont, option);
      break;
    case kWill:
      if (theirs_[option]) return;
      if (WeAllow(option)) {
        theirs_.set(option);
        Reply(replies, kDo, option);
      } else {
        Reply(replies, kDont, option);
      }
      break;
    case kWont:
      if (!theirs_[option]) return;
      theirs_.reset(option);
      Reply(replies, kDont, option);
      break;
  }
}

std::string TelnetEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendTelnetEscaped(out, text);
  return out;
}

void AppendTelnetEscaped(std::string& out, std::string_view text) {
  const char iac = static_cast<char>(kIac);
  for (;;) {
    size_t at = text.find(iac);
    if (at == std::string_view::npos) {
      out.append(text);
      return;
    }
    out.append(text.substr(0, at + 1));
    out += iac;
    text.remove_prefix(at + 1);
  }
}

}  // namespace vantrel::detail
