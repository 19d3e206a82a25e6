// Writing the drop file back at exit, by the kind that was read.
#pragma once

namespace vantrel::detail {

// Runs the writer of Session.DropFileKind. False when no drop file was read
// (kind outside the table): the caller shows "Error writing System File!!".
bool WriteDropFile();

}  // namespace vantrel::detail
