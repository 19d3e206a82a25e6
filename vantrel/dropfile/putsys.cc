// Writing the drop file back at exit with the writer of the kind that was
// read, as the table of formats gives it. GTUSER.BBS and DOOR32.SYS are read
// only: nothing to write, and no error either.
#include "vantrel/dropfile/putsys.h"

#include "vantrel/dropfile/formats.h"

namespace vantrel::detail {

bool WriteDropFile() {
  const dropfile::DropFormat* row = dropfile::FormatOf(dropfile::KindRead());
  if (!row || row->kind == DropKind::None) return false;
  if (row->write) {
    dropfile::BeginWriting(row->kind);
    row->write();
  }
  return true;
}

}  // namespace vantrel::detail
