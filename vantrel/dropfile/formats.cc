/*
 * Keeps the table that ties a drop file's name and kind to its reader, writer and location
 * numbers. A path is matched to a row by FormatNamed; that row's reader calls BeginReading, which
 * stores the kind in the session, and KindRead and PcboardKind later answer from there. Lookups
 * run from the first row to the last, so an added row can't take over a name or kind that an
 * earlier row already answers to.
 */
#include "vantrel/dropfile/formats.h"

#include <algorithm>
#include <string>
#include <vector>

#include "vantrel/dropfile/getsys.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/locations.h"

namespace vantrel::detail {

namespace dropfile {

namespace {

// Gives a reader without parameters the signature the table's read column needs. The reader is a
// template argument, so each instance is a plain function whose address fits the pointer.
template <void (*Read)()>
void Plain(const ConfigLines&) {
  Read();
}

// The first matching row wins: the order is the order names are tried in.
std::vector<DropFormat>& Rows() {
  // Built on the first call, so AddFormat finds the built-in rows in place whenever it runs.
  static std::vector<DropFormat> rows = {
      {DropKind::PcboardSys, "PCBOARD.SYS", false, Plain<ReadPcboardSys>,
       WritePcboardSys, LocPcboardSys, LocWritePcboard, true},
      {DropKind::UsersSys, "USERS.SYS", false, Plain<ReadUsersSys>,
       WriteUsersSys, LocUsersSys, LocWriteUsersSys, true},
      {DropKind::DoorSys, "DOOR.SYS", false, Plain<ReadDoorSys>, WriteDoorSys,
       LocDoorSys, LocWriteDoorSys, false},
      {DropKind::CallInfo, "CALLINFO.BBS", false, Plain<ReadCallInfo>,
       WriteCallInfo, LocCallInfo, LocWriteCallInfo, false},
      {DropKind::DorInfo, "DORINFO", true, Plain<ReadDorInfo>, WriteDorInfo,
       LocDorInfo, LocWriteDorInfo, false},
      {DropKind::SfDoors, "SFDOORS.DAT", false, Plain<ReadSfDoors>,
       WriteSfDoors, LocSfDoors, LocWriteSfDoors, false},
      {DropKind::UserInfo, "USERINFO.DAT", false,
       Plain<ReadDoorSysAndUserInfo>, WriteUserInfo, LocUserInfo,
       LocWriteUserInfo, false},
      {DropKind::GtUser, "GTUSER.BBS", false, ReadGtUserWith, nullptr,
       LocGtUser, LocWriteDropFile, false},
      {DropKind::TriBbs, "TRIBBS.SYS", false, Plain<ReadTriBbs>, WriteTriBbs,
       LocTriBbs, LocWriteTriBbs, false},
      {DropKind::Door32, "DOOR32.SYS", false, Plain<ReadDoor32>, nullptr,
       LocDoor32, LocWriteDropFile, false},
  };
  return rows;
}

bool Matches(const DropFormat& row, const std::string& path) {
  std::string name = row.name;
  // DORINFO1.DEF is exactly 12 characters, so its number may vary while a directory further left
  // is ignored: C:\DORINFO\DOOR.SYS leaves NFO\DOOR.SYS, which doesn't match.
  if (row.nameInLast12)
    return path.substr(path.size() > 12 ? path.size() - 12 : 0).find(name) !=
           std::string::npos;
  // The comparison is case-sensitive, so the file name must already be in upper case. The size
  // test keeps the subtraction from wrapping on a short path.
  return path.size() >= name.size() &&
         path.compare(path.size() - name.size(), name.size(), name) == 0;
}

}  // namespace

const DropFormat* FormatNamed(const std::string& path) {
  for (const DropFormat& row : Rows())
    if (Matches(row, path)) return &row;
  return nullptr;
}

std::string FormatNames() {
  const std::vector<DropFormat>& rows = Rows();
  std::string names;
  for (size_t i = 0; i < rows.size(); ++i) {
    // Three names would come out as A, B or C.
    if (i > 0) names += i + 1 == rows.size() ? " or " : ", ";
    // DORINFO stands for the family DORINFO1.DEF, DORINFO2.DEF...
    const std::string name = rows[i].name;
    names += name == "DORINFO" && rows[i].nameInLast12 ? "DORINFOx.DEF" : name;
  }
  return names;
}

const DropFormat* FormatOf(DropKind kind) {
  for (const DropFormat& row : Rows())
    if (row.kind == kind) return &row;
  return nullptr;
}

DropKind KindRead() { return Session.DropFileKind; }

bool PcboardKind() {
  const DropFormat* row = FormatOf(KindRead());
  return row && row->pcboard;
}

// Growing the vector may move its rows, so a pointer from FormatNamed or FormatOf must not be kept
// across this call or RemoveFormat.
void AddFormat(const DropFormat& row) { Rows().push_back(row); }

void RemoveFormat(DropKind kind) {
  std::erase_if(Rows(), [kind](const DropFormat& row) { return row.kind == kind; });
}

void BeginReading(DropKind kind) {
  // Stored before the file is checked, so the session names the kind even when the drop file is
  // missing.
  Session.DropFileKind = kind;
  const DropFormat* row = FormatOf(kind);
  int16_t at = row && row->readAt != 0 ? row->readAt : int16_t{LocStartSelectReader};
  At(at);
  CheckDropFile(Session.DropFilePath, at);
}

// Leaves DropFileKind alone: writing another format doesn't change which kind the session read.
void BeginWriting(DropKind kind) {
  const DropFormat* row = FormatOf(kind);
  At(row && row->writeAt != 0 ? row->writeAt : int16_t{LocWriteDropFile});
}

}  // namespace dropfile

}  // namespace vantrel::detail
