// Run-time errors and the end of the program.
//
// The door never recovers from a run-time error: a failing file, device or
// arithmetic operation throws RunTimeError with its error number; main()
// catches it and hands it with the last location passed to ReportError.
// Every end of the program (ExitDoor, ReportError, the early start-up
// failures) throws DoorEnd, which only main() and tests catch, so nothing
// calls exit() deep inside.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vantrel::detail {

struct RunTimeError {
  int16_t number;    // error number: 53 file not found, 62 input past end...
  std::string what;  // host detail for debugging; never shown to the caller
};

struct DoorEnd {
  int code = 0;      // process exit code: 0 once the door has started
};

// The exit codes of a door that could not start: a failure before the
// caller's link was open, and a command line without any argument.
constexpr int kStartFailed = 1;
constexpr int kNoArguments = 2;

// Where the program is: each operation and start-up step records its
// location number here before it acts (table in locations.h).
extern int16_t ErrorLocation;

inline void At(int16_t location) { ErrorLocation = location; }

[[noreturn]] inline void Fail(int16_t number, std::string what = {}) {
  throw RunTimeError{number, std::move(what)};
}

}  // namespace vantrel::detail
