// The league packet: what one board tells the others, versioned and signed
// with the board's Ed25519 key. On the wire it is text:
//
//     VANTREL LEAGUE 1
//     league NAME
//     board ZONE:NET/NODE
//     kind result|table
//     seq N
//     time SECONDS-SINCE-1970
//     size N
//     (an empty line, then size bytes of payload)
//     sig BASE64-OF-THE-64-BYTE-SIGNATURE
//
// The signature covers every byte before "sig ". A packet is at most
// 64 KB. The payload is the door's, as text lines; what a packet may carry
// is limited to printable ASCII, tabs and line feeds (Clean below).
#pragma once

#include <cstdint>
#include <string>

#include "vantrel/league/address.h"

namespace vantrel::detail {

namespace league {

constexpr size_t kMaxPacket = 65536;

// What a packet is: a board's newest results (to the coordinator), or the
// league's table (from the coordinator to every member).
enum class Kind { Result, Table };
const char* KindText(Kind kind);

struct Packet {
  std::string league;
  Address board;
  Kind kind = Kind::Result;
  int64_t sequence = 0;  // per board, rising
  int64_t time = 0;      // when the board made it
  std::string payload;
};

// Why a packet is not merged. The texts go into the league log.
enum class Refusal {
  None,
  Oversized,
  NotPacket,
  Version,
  Damaged,
  NotPlainText,
  WrongLeague,
  NotMember,
  BadSignature,
  WrongKind,
  AlreadyMerged,
  Older,
};
const char* RefusalText(Refusal refusal);

// Ed25519 keys as raw bytes (32 public, 64 secret).
struct KeyPair {
  std::string publicKey, secretKey;
};
KeyPair MakeKeyPair();
// Keys as text (base64) and back; "" when the text is not a key of size bytes.
std::string KeyText(const std::string& key);
std::string KeyFromText(const std::string& text, size_t size);
constexpr size_t kPublicKeySize = 32;
constexpr size_t kSecretKeySize = 64;
// The public key a secret key holds.
std::string PublicKeyOf(const std::string& secretKey);

// A name a packet may carry (the league's): 1 to 64 printable ASCII
// characters, no blanks at the ends, no "/" or "\".
bool PlainName(const std::string& name);
// Text as a packet may carry it: printable ASCII, tabs and line feeds;
// every other byte (controls, escape sequences' ESC, DEL, bytes over 126)
// is removed.
std::string Clean(const std::string& text);

// The packet's bytes, signed. The payload goes as Clean leaves it.
std::string EncodePacket(const Packet& packet, const std::string& secretKey);

// Reads a packet's bytes without checking the signature: Refusal::None and
// packet filled, or why the bytes are no packet. signedPart and signature
// are what VerifyPacket needs.
struct Decoded {
  Packet packet;
  std::string signedPart, signature;
};
Refusal DecodePacket(const std::string& bytes, Decoded& decoded);
bool VerifyPacket(const Decoded& decoded, const std::string& publicKey);

}  // namespace league

}  // namespace vantrel::detail
