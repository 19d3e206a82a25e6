// The door context: the one owner of everything the door changes while it
// runs that is not the board's data (that is the session record). Each
// module keeps its part's type to itself; the context holds the parts, and
// Reset puts the whole door back to its start (tests run many sessions).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace vantrel::detail {

// A module's state whose type only that module knows: made at its first use
// (Get, called only in the module's own file, where T is complete) and
// dropped by the context's Reset.
template <class T>
class Part {
 public:
  constexpr Part() = default;
  Part(const Part&) = delete;
  Part& operator=(const Part&) = delete;
  Part& operator=(Part&& other) noexcept {
    std::swap(p_, other.p_);
    std::swap(drop_, other.drop_);
    return *this;
  }
  ~Part() {
    if (p_) drop_(p_);
  }

  T& Get() {
    if (!p_) {
      p_ = new T;
      drop_ = [](T* t) { delete t; };
    }
    return *p_;
  }

 private:
  T* p_ = nullptr;
  void (*drop_)(T*) = nullptr;  // made where T is complete
};

// The parts, each defined in its own module's file.
struct Kit;             // the serial-port kit (kit.cc)
struct Console;         // the local console's model and terminal (console.cc)
struct ViewerList;      // the viewers attached to the node socket (viewers.cc)
struct NodeSocket;      // the listening node socket (nodes-posix.cc)
struct InputHolds;      // what one input leaves for the next (input.cc)
struct SpelledNames;    // names as the sysop spelled them (files-posix.cc)
class RemoteKeyDecoder; // the caller's keys (remotekeys.h)

struct Door {
  Part<Kit> kit;
  Part<Console> console;
  Part<ViewerList> viewers;
  Part<NodeSocket> node;
  Part<InputHolds> input;
  Part<SpelledNames> spelledNames;
  Part<RemoteKeyDecoder> callerKeys;

  // --- The session layer's state (the board told us none of it) ---------
  bool consoleKeysTrusted = true;  // see trust.h
  int keyViewer = -1;              // the viewer whose key was read last;
                                   // -1: the console's (or none)
  int publishedNode = 0;           // the node number the socket was asked for
  bool arrowKeys = false;          // arrow keys end an input as words
  bool keyHelpShown = false;       // key help occupies rows 24-25
  bool chatActive = false;         // sysop chat runs
  bool suppressMarkup = false;     // the next DisplayText shows markers
  int32_t lastKeyTime = 0;         // seconds since midnight of the last key
  int keyTimeoutSeconds = 0;       // allowed idleness; below 60 means 300
  int32_t statusMark = -1;         // the 30-second mark of the input's last
                                   // refresh: seconds / 30; -1 before any
  bool linkOpen = false;           // the caller link is open
  bool starting = false;           // start-up runs, until the link is open
                                   // (or the session found local)
  bool useFossil = false;          // link through the board's connection
  int comIrq = 0;                  // interrupt line from the command line
  // The door as the program names it.
  std::string title;               // shown on the status line and farewell
  std::string name;                // base name of the door's own files
  std::string version;             // shown after the title on the status line
  bool detectTerminal = true;      // Start asks the caller's terminal for ANSI

  // The whole door back to its start: the viewers told the session ended,
  // the node socket closed, every part dropped, the session record and
  // every field above as new.
  void Reset();
};

// The one door of this run.
Door& TheDoor();

}  // namespace vantrel::detail
