// The table of drop-file formats: one row per format the door understands,
// with the name that selects it, its reader and writer and their location
// numbers. Start-up picks the reader here, the exit path the writer, the
// status rows ask whether the session is a PCBoard one. A new format is its
// own file (reader and writer, a table of lines for a text file, its kept
// slots) and one row: in formats.cc, or a door's own through AddFormat.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "vantrel/dropfile/kind.h"
#include "vantrel/dropfile/session.h"

namespace vantrel::detail {

namespace dropfile {

using ConfigLines = std::vector<std::string>;  // the configuration file

struct DropFormat {
  DropKind kind;
  const char* name;   // the drop file's path ends in it
  bool nameInLast12;  // or sits anywhere in its last 12 characters
  // Reads the drop file into the session record (the configuration file's
  // lines for a format that takes values from it).
  void (*read)(const ConfigLines& config);
  void (*write)();    // nullptr: the board does not take this file back
  // Locations of the reader (its existence check) and of the writer; 0:
  // the drop-file steps' own (a door's format needs no numbers).
  int16_t readAt;
  int16_t writeAt;
  bool pcboard;       // a PCBoard kind: the sysop flag shows on the status row
};

// The first row whose name the path matches; nullptr when none does.
const DropFormat* FormatNamed(const std::string& path);
// The names that select a format, in the order they are tried:
// "PCBOARD.SYS, USERS.SYS, ..., DORINFOx.DEF, ... or DOOR32.SYS".
std::string FormatNames();
// The row of a kind; nullptr for a kind no row has.
const DropFormat* FormatOf(DropKind kind);
// The kind the session read, as the enum.
DropKind KindRead();
// The session read a PCBoard kind.
bool PcboardKind();

// A row of a door's own (after the built-in ones), and its removal.
void AddFormat(const DropFormat& row);
void RemoveFormat(DropKind kind);

// The format's own struct of kept slots (derived from FormatKept) in the
// session record: made empty when the record holds another format's.
template <typename T>
T& Kept() {
  static_assert(std::is_base_of_v<FormatKept, T>);
  T* kept = dynamic_cast<T*>(Session.Kept.get());
  if (!kept) {
    auto made = std::make_shared<T>();
    kept = made.get();
    Session.Kept = std::move(made);
  }
  return *kept;
}

// What a writer gives back from: a copy of the record's slots when they are
// T's, else an empty T, so that writing another format than the one read
// leaves the record's slots alone.
template <typename T>
T KeptCopy() {
  const T* kept = dynamic_cast<const T*>(Session.Kept.get());
  return kept ? *kept : T{};
}

// What every reader does first: records its kind and location and checks
// that the drop file exists (error 53 at the reader's location when not).
void BeginReading(DropKind kind);
// What every writer does first: records its location.
void BeginWriting(DropKind kind);

}  // namespace dropfile

}  // namespace vantrel::detail
