// Writing the drop file back at exit with the writer of the kind that was
// read. GTUSER.BBS and DOOR32.SYS are read only: nothing to write, and no
// error either.
#include "vantrel/dropfile/putsys.h"

#include <cstdint>

#include "vantrel/dropfile/getsys.h"
#include "vantrel/dropfile/session.h"

namespace {

struct WriterRow {
  int16_t kind;
  void (*write)();  // nullptr: the board does not take this file back
};

const WriterRow kWriters[] = {
    {1, WritePcboardSys}, {2, WriteUsersSys}, {3, WriteDoorSys},
    {4, WriteCallInfo},   {6, WriteDorInfo},  {7, WriteSfDoors},
    {8, WriteUserInfo},   {9, nullptr},       {10, WriteTriBbs},
    {11, nullptr},
};

}  // namespace

bool WriteDropFile() {
  for (const WriterRow& row : kWriters) {
    if (row.kind != Session.DropFileKind) continue;
    if (row.write) row.write();
    return true;
  }
  return false;
}
