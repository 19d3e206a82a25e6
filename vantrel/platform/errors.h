// Run-time errors and the end of the program.
//
// The door never recovers from a run-time error: a failing file, device or
// arithmetic operation throws RunTimeError with its error number; main()
// catches it and hands it with the last location passed to ReportError.
// Every end of the program (ExitDoor, ReportError, the early start-up
// failures) throws DoorEnd, which only main() and tests catch, so nothing
// calls exit() deep inside.
#pragma once

#include <exception>
#include <string>

namespace vantrel::detail {

struct RunTimeError {
  int number;        // error number: 53 file not found, 62 input past end...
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
extern int ErrorLocation;

inline void At(int location) { ErrorLocation = location; }

// The location of an operation that others call in the middle of their own
// steps: recorded for as long as the object lives, the caller's put back
// when it goes. Not while an error unwinds the call: the report names the
// operation the error happened in.
class ScopedLocation {
 public:
  explicit ScopedLocation(int location)
      : outer_(ErrorLocation), unwinding_(std::uncaught_exceptions()) {
    ErrorLocation = location;
  }
  ~ScopedLocation() {
    if (std::uncaught_exceptions() == unwinding_) ErrorLocation = outer_;
  }
  ScopedLocation(const ScopedLocation&) = delete;
  ScopedLocation& operator=(const ScopedLocation&) = delete;

 private:
  int outer_;
  int unwinding_;
};

[[noreturn]] inline void Fail(int number, std::string what = {}) {
  throw RunTimeError{number, std::move(what)};
}

}  // namespace vantrel::detail
