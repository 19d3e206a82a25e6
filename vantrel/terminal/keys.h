// The local-key decoder: bytes typed at the sysop's terminal in, PC key
// strings out: one character, or a zero character followed by the scan code
// of an extended key (arrows, Home, PgUp, PgDn, Ins, Del, F-keys, Alt-letters).
//
// A resumable state machine: a sequence may arrive split across any number
// of reads. Only a lone ESC waits, for kEscapeWaitMs, to tell the Escape key
// from the start of a sequence. Backspace is 8 whether the terminal sends 8
// or 127; ENTER is a CR whether it arrives as CR, LF or CR LF. Sequences that
// name no key are dropped whole.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace vantrel::detail {

class KeyDecoder {
 public:
  static constexpr int64_t kEscapeWaitMs = 50;

  // Bytes read from the terminal at time nowMs (a monotonic clock).
  void Feed(const std::string& bytes, int64_t nowMs);
  // Nothing new arrived by nowMs: a lone ESC old enough becomes Escape.
  void Tick(int64_t nowMs);
  // The next decoded key, "" when none is ready.
  std::string Next();
  // A lone ESC is waiting to be told from a sequence.
  bool EscapeWaiting() const { return state_ == State::kEscape; }

 private:
  enum class State : uint8_t {
    kGround,
    kEscape,      // ESC
    kCsi,         // ESC [
    kCsiBracket,  // ESC [ [ (the Linux console's F1-F5)
    kSs3,         // ESC O
  };
  static constexpr int kMaxParams = 4;
  static constexpr int kMaxParamValue = 999;

  void Byte(uint8_t byte, int64_t nowMs);
  void Ground(uint8_t byte, int64_t nowMs);
  void Escape(uint8_t byte, int64_t nowMs);
  void Sequence(uint8_t byte, int64_t nowMs);  // kCsi and kSs3
  void Finish(uint8_t final);
  void Extended(uint8_t scan);
  void StartSequence(State state);

  State state_ = State::kGround;
  int64_t escapeAt_ = 0;  // when the ESC of a sequence arrived
  bool afterCr_ = false;  // the byte before was a CR (CR LF is one ENTER)
  int params_[kMaxParams] = {};
  int paramCount_ = 0;
  bool spoiled_ = false;  // the sequence can name no key: drop it whole
  std::deque<std::string> keys_;
};

}  // namespace vantrel::detail
