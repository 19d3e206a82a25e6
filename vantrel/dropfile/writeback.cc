/*
 * Cuts a text drop file into lines, line ends and a tail, and joins them again around the lines a
 * writer gives. ReadBoardText puts the bytes and their kind in Session, KeepAsRead adds the
 * writer's version of the same lines, and WriteBoardText compares new lines with those before it
 * replaces the file. KeepAsRead has to follow ReadBoardText, which clears the kept lines.
 */
#include "vantrel/dropfile/writeback.h"

#include <algorithm>
#include <string>
#include <vector>

#include "vantrel/dropfile/session.h"
#include "vantrel/platform/dos.h"

namespace vantrel::detail {

namespace dropfile {

BoardText CutText(const std::string& bytes) {
  BoardText t;
  size_t eof = bytes.find('\x1a');
  // Without a Ctrl-Z eof is npos, which as a length takes all the bytes, so the tail stays empty.
  std::string text = bytes.substr(0, eof);
  if (eof != std::string::npos) t.tail = bytes.substr(eof);
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    size_t end = lf == std::string::npos ? text.size() : lf;
    std::string line = text.substr(start, end - start);
    std::string ending = lf == std::string::npos ? "" : "\n";
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      ending = "\r" + ending;
    }
    t.lines.push_back(line);
    t.ends.push_back(ending);
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  return t;
}

Lines ReadBoardText(DropKind kind, const std::string& path) {
  SessionRecord& s = Session;
  s.BoardText = ReadFileBytes(path);
  s.BoardTextKind = kind;
  s.BoardTextAsRead.clear();
  return CutText(s.BoardText).lines;
}

void KeepAsRead(DropKind kind, const Lines& lines) {
  if (Session.BoardTextKind == kind)
    Session.BoardTextAsRead = lines;
}

void WriteBoardText(DropKind kind, const Lines& lines,
                    std::initializer_list<int> own) {
  const SessionRecord& s = Session;
  BoardText board;
  Lines asRead;
  if (s.BoardTextKind == kind) {
    // Without this match board stays empty: every line goes out as given, with CR LF and no tail.
    board = CutText(s.BoardText);
    asRead = s.BoardTextAsRead;
  }
  // The board's own line end for lines it did not write; CR LF by default.
  std::string newEnd = "\r\n";
  for (const std::string& e : board.ends)
    if (!e.empty() && e != "\r") {
      newEnd = e;
      break;
    }
  Lines out = lines;
  for (size_t i = 0; i < out.size() && i < board.lines.size(); ++i) {
    bool mine = std::find(own.begin(), own.end(), static_cast<int>(i + 1)) != own.end();
    if (!mine && i < asRead.size() && out[i] == asRead[i]) out[i] = board.lines[i];
  }
  for (size_t i = out.size(); i < board.lines.size(); ++i)
    out.push_back(board.lines[i]);
  std::string bytes;
  for (size_t i = 0; i < out.size(); ++i) {
    bool last = i + 1 == out.size();
    std::string end = i < board.ends.size() ? board.ends[i] : newEnd;
    // For a board file "A\r\nB" and three lines out, B has no end of its own and gets CR LF here;
    // otherwise the third line would run on from B.
    if ((end.empty() || end == "\r") && !last) end = newEnd;  // one follows
    // A line that ends in CR keeps it only before CR LF: a bare LF after it
    // would read back as one CR LF.
    if (end == "\n" && !out[i].empty() && out[i].back() == '\r') end = "\r\n";
    bytes += out[i] + end;
  }
  ReplaceFile(s.DropFilePath, bytes + board.tail);
}

}  // namespace dropfile

}  // namespace vantrel::detail
