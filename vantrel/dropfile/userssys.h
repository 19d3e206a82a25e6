// What USERS.SYS keeps for its own writer: the record as read and the
// fields of it no other part of the door reads, written back as they were.
#pragma once

#include <string>

#include "vantrel/dropfile/session.h"

namespace vantrel::detail {

struct UsersSysKept : FormatKept {
  std::string bytes;       // the 258- or 285-byte record
  int version = 0;         // the version word (offset 0)
  std::string dailyBytes;  // bytes 154-157, kept as read
  int word226 = 0;
  int long228 = 0, long232 = 0, long250 = 0;
  int byte236 = 0;
};

}  // namespace vantrel::detail
