/*
 * Turns packets into signed text and back, and handles the keys for it with libsodium.
 * EncodePacket writes the header and cleaned payload, signs those bytes and appends the signature.
 * DecodePacket takes the same layout apart strictly in order and keeps the signed bytes as they
 * came, which VerifyPacket then tests against a public key. Decoding alone proves nothing about
 * the sender, so a caller must do both. Functions that call libsodium go through Sodium first.
 */
#include "vantrel/league/packet.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace vantrel::detail {

namespace league {

namespace {

// The blank at the end is part of it: the version follows directly, up to the line feed.
const char kMagic[] = "VANTREL LEAGUE ";
const char kVersion[] = "1";

// The static is set once, on the first call. sodium_init gives 1 when the library was already
// started, so only a negative result is a failure; after one, each later call throws too.
void Sodium() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium could not start");
}

const struct {
  Refusal refusal;
  const char* text;
} kRefusals[] = {
    {Refusal::None, "merged"},
    {Refusal::Oversized, "oversized (over 64 KB)"},
    {Refusal::NotPacket, "not a league packet"},
    {Refusal::Version, "a packet version this program does not know"},
    {Refusal::Damaged, "damaged"},
    {Refusal::NotPlainText, "a name that is not plain text"},
    {Refusal::WrongLeague, "for another league"},
    {Refusal::NotMember, "from a board not in the members list"},
    {Refusal::BadSignature, "bad signature"},
    {Refusal::WrongKind, "not meant for this board"},
    {Refusal::AlreadyMerged, "already merged"},
    {Refusal::Older, "older than one already merged"},
};

// One "key value" header line at at; advances past its line feed.
bool HeaderLine(const std::string& bytes, size_t& at, const std::string& key,
                std::string& value) {
  size_t end = bytes.find('\n', at);
  if (end == std::string::npos) return false;
  std::string line = bytes.substr(at, end - at);
  // Compares the key with its blank, so "seq 5" gives "5" for "seq". The value may be empty or
  // hold blanks; on false, at has not moved.
  if (line.compare(0, key.size() + 1, key + " ") != 0) return false;
  value = line.substr(key.size() + 1);
  at = end + 1;
  return true;
}

// A decimal number of at most 18 digits (no sign, no blanks).
bool Whole(const std::string& text, int64_t& value) {
  // 18 digits stay below the int64_t limit of about 9.2 * 10^18, so the sum below can't overflow.
  // Leading zeros pass: "007" is 7.
  if (text.empty() || text.size() > 18) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

const char* KindText(Kind kind) {
  // DecodePacket and ParseLedger compare with these same words, so a change here must be made
  // there too.
  return kind == Kind::Table ? "table" : "result";
}

const char* RefusalText(Refusal refusal) {
  for (const auto& r : kRefusals)
    if (r.refusal == refusal) return r.text;
  return "refused";
}

KeyPair MakeKeyPair() {
  Sodium();
  unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(pk, sk);
  // Built with explicit lengths because raw keys may hold zero bytes.
  KeyPair keys{std::string(reinterpret_cast<char*>(pk), sizeof pk),
               std::string(reinterpret_cast<char*>(sk), sizeof sk)};
  // Wipes only the local copy; the returned KeyPair still holds the secret key.
  sodium_memzero(sk, sizeof sk);
  return keys;
}

std::string KeyText(const std::string& key) {
  Sodium();
  // The length from the macro includes the closing zero, so the buffer can be returned as a C
  // string. Signatures are printed this way too.
  std::vector<char> text(
      sodium_base64_ENCODED_LEN(key.size(), sodium_base64_VARIANT_ORIGINAL));
  sodium_bin2base64(text.data(), text.size(),
                    reinterpret_cast<const unsigned char*>(key.data()),
                    key.size(), sodium_base64_VARIANT_ORIGINAL);
  return text.data();
}

std::string KeyFromText(const std::string& text, size_t size) {
  Sodium();
  // libsodium's decoder reads a byte with its top bit set as the character
  // without it: only the alphabet itself is a key's text.
  for (char c : text) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
              (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
    if (!ok) return "";
  }
  // One byte more than wanted: a text one byte too long still decodes and then fails on length,
  // and a longer one runs out of room.
  std::vector<unsigned char> key(size + 1);
  size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, the decoder may stop early and still report success, so end must be the
  // end of the text.
  if (sodium_base642bin(key.data(), key.size(), text.data(), text.size(),
                        nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size() || length != size)
    return "";
  return std::string(reinterpret_cast<char*>(key.data()), length);
}

// libsodium's secret key carries the public key in its second half, which is copied out here; ""
// for a key of the wrong size.
std::string PublicKeyOf(const std::string& secretKey) {
  Sodium();
  if (secretKey.size() != kSecretKeySize) return "";
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  crypto_sign_ed25519_sk_to_pk(
      pk, reinterpret_cast<const unsigned char*>(secretKey.data()));
  return std::string(reinterpret_cast<char*>(pk), sizeof pk);
}

bool PlainName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  if (name.front() == ' ' || name.back() == ' ') return false;
  for (char c : name) {
    // Where char is signed, bytes over 127 are negative and fail the first test; where it is not,
    // they fail the second.
    if (c < 32 || c > 126 || c == '/' || c == '\\') return false;
  }
  return true;
}

// Cleaning twice changes nothing more, which lets DecodePacket test a payload by comparing it with
// its cleaned self.
std::string Clean(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if ((c >= 32 && c <= 126) || c == '\t' || c == '\n') out += c;
  }
  return out;
}

// Tests only the key's size. A packet numbered 0, over 64 KB or with a bad league name is still
// encoded, and it is DecodePacket that refuses it.
std::string EncodePacket(const Packet& p, const std::string& secretKey) {
  Sodium();
  if (secretKey.size() != kSecretKeySize)
    throw std::invalid_argument("not a secret key");
  // Cleaned before the size is written, or size would not match the bytes that follow.
  const std::string payload = Clean(p.payload);
  std::string bytes = std::string(kMagic) + kVersion + "\n";
  bytes += "league " + p.league + "\n";
  bytes += "board " + AddressText(p.board) + "\n";
  bytes += std::string("kind ") + KindText(p.kind) + "\n";
  bytes += "seq " + std::to_string(p.sequence) + "\n";
  bytes += "time " + std::to_string(p.time) + "\n";
  bytes += "size " + std::to_string(payload.size()) + "\n\n";
  bytes += payload;
  unsigned char sig[crypto_sign_BYTES];
  crypto_sign_detached(
      sig, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()),
      bytes.size(), reinterpret_cast<const unsigned char*>(secretKey.data()));
  bytes += "sig " +
           KeyText(std::string(reinterpret_cast<char*>(sig), sizeof sig)) +
           "\n";
  return bytes;
}

// On a refusal d may be partly filled: number, time and payload are set before the league, address
// and kind are judged.
Refusal DecodePacket(const std::string& bytes, Decoded& d) {
  if (bytes.size() > kMaxPacket) return Refusal::Oversized;
  const size_t magic = sizeof kMagic - 1;
  if (bytes.compare(0, magic, kMagic) != 0) return Refusal::NotPacket;
  size_t at = magic;
  size_t end = bytes.find('\n', at);
  if (end == std::string::npos) return Refusal::Damaged;
  // The whole rest of the line must match, so "10" is another version too.
  if (bytes.substr(at, end - at) != kVersion) return Refusal::Version;
  at = end + 1;

  std::string league, board, kind, seq, time, size;
  // The order is fixed, since each call goes on where the last one stopped.
  if (!HeaderLine(bytes, at, "league", league) ||
      !HeaderLine(bytes, at, "board", board) ||
      !HeaderLine(bytes, at, "kind", kind) ||
      !HeaderLine(bytes, at, "seq", seq) ||
      !HeaderLine(bytes, at, "time", time) ||
      !HeaderLine(bytes, at, "size", size))
    return Refusal::Damaged;
  if (at >= bytes.size() || bytes[at] != '\n') return Refusal::Damaged;
  ++at;
  Packet& p = d.packet;
  int64_t length = 0;
  if (!Whole(seq, p.sequence) || !Whole(time, p.time) || !Whole(size, length) ||
      p.sequence == 0)
    return Refusal::Damaged;
  // Whole lets no negative through, and at is within bytes, so both sides are valid unsigned
  // values.
  if (static_cast<uint64_t>(length) > bytes.size() - at)
    return Refusal::Damaged;
  p.payload = bytes.substr(at, static_cast<size_t>(length));
  at += static_cast<size_t>(length);
  // Taken before the "sig" line is read, because that call moves at past the signature.
  d.signedPart = bytes.substr(0, at);
  std::string sigText;
  // Nothing may follow the signature's line feed; such bytes would not be covered by it.
  if (!HeaderLine(bytes, at, "sig", sigText) || at != bytes.size())
    return Refusal::Damaged;
  d.signature = KeyFromText(sigText, crypto_sign_BYTES);
  if (d.signature.empty()) return Refusal::Damaged;

  // Stray bytes are refused here rather than removed, as the signature covers the payload as it
  // was sent.
  if (!PlainName(league) || Clean(p.payload) != p.payload)
    return Refusal::NotPlainText;
  p.league = league;
  auto address = ParseAddress(board);
  // Only the printed form of an address is accepted: "2:250/1@fidonet" parses but prints as
  // "2:250/1", so it is Damaged.
  if (!address || AddressText(*address) != board) return Refusal::Damaged;
  p.board = *address;
  if (kind == "result")
    p.kind = Kind::Result;
  else if (kind == "table")
    p.kind = Kind::Table;
  else
    return Refusal::Damaged;
  return Refusal::None;
}

bool VerifyPacket(const Decoded& d, const std::string& publicKey) {
  Sodium();
  // libsodium reads fixed lengths from bare pointers, so both sizes must be right before the call.
  if (publicKey.size() != kPublicKeySize ||
      d.signature.size() != crypto_sign_BYTES)
    return false;
  return crypto_sign_verify_detached(
             reinterpret_cast<const unsigned char*>(d.signature.data()),
             reinterpret_cast<const unsigned char*>(d.signedPart.data()),
             d.signedPart.size(),
             reinterpret_cast<const unsigned char*>(publicKey.data())) == 0;
}

}  // namespace league

}  // namespace vantrel::detail
