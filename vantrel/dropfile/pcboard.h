// The PCBoard records that PCBOARD.SYS (kind 1) and USERS.SYS (kind 2)
// share: the 128-byte PCBOARD.SYS record and the caller's 400-byte record in
// the board's user file. Each kind takes and puts its own set of fields; the
// session's DropFileKind says which.
#pragma once

#include <string>

namespace vantrel::detail {

namespace pcboard {

constexpr int kSysLength = 128;   // PCBOARD.SYS, record 1
constexpr int kUserLength = 400;  // the user file, record UserRecord

// The connect and locked speeds; an empty connect speed ends the program at
// once (nothing shown, nothing written), as the board expects of a door
// started without a caller.
void TakeSpeeds(const std::string& record);
// The other PCBOARD.SYS fields of the kind, in offset order; keeps the record.
void TakeSys(const std::string& record);
// The fields the kind's writer replaces, into a copy of the kept record.
void PutSys(std::string& record);

// Reads record UserRecord of UsersFilePath, takes the kind's fields from it
// and keeps it.
void ReadUserRecord();

// A user-file record is the caller's when its name (offset 0) is the
// caller's UserName, blanks, NUL padding and case aside. Any other record is
// never taken nor written: error 63 (bad record number), saying whose it is.
void CheckCallersRecord(const std::string& record);

}  // namespace pcboard

}  // namespace vantrel::detail
