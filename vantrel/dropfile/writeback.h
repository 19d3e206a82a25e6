// A text drop file goes back as the board wrote it but for what the door
// changed. The reader keeps the file's bytes and the lines its writer would
// give for the record just read; at exit, a line the writer still gives the
// same goes back byte for byte as the board wrote it (its blanks, its date
// form, its line end), the door's own lines (time left, time used) and the
// changed ones as the writer gives them, and lines past the writer's last
// one as the board wrote them.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "vantrel/dropfile/fields.h"
#include "vantrel/dropfile/formats.h"

namespace vantrel::detail {

namespace dropfile {

// A text drop file cut into lines as ReadTextLines cuts it, each with the
// bytes that ended it ("\r\n", "\n", a final "\r", or none for a last line
// without an end), and what followed a Ctrl-Z (from the Ctrl-Z on).
struct BoardText {
  Lines lines;
  std::vector<std::string> ends;
  std::string tail;
};

BoardText CutText(const std::string& bytes);

// Reads the text drop file at path as lines (as ReadTextLines does) and keeps
// its bytes for the write-back of kind.
Lines ReadBoardText(DropKind kind, const std::string& path);
// The reader of kind is done: lines are what its writer gives for the record
// as it was read.
void KeepAsRead(DropKind kind, const Lines& lines);
// Writes lines to DropFilePath as the writer of kind: the door's own line
// numbers always as given, every other line as the board wrote it unless
// it differs from the one kept as read (only for the kind that was read).
void WriteBoardText(DropKind kind, const Lines& lines,
                    std::initializer_list<int> own);

}  // namespace dropfile

}  // namespace vantrel::detail
