// DOOR32.SYS (kind 11): the eleven lines today's boards write for native
// doors, read only. Line 2 is the caller's connection itself: a descriptor
// the board left open for the door. Boards disagree about lines 1 and 2, so
// the descriptor decides: a type-0 line with a live socket is still a remote
// call, and a remote type whose handle is not open (boards that write -1
// and run the door on its standard input and output) uses stdio. /FD is the
// sysop saying the caller is on standard input and output: the call is
// remote on it whatever the file says (Synchronet's standard I/O doors get
// comm type 0 and handle -1).
#include <string>

#include "vantrel/dropfile/fields.h"
#include "vantrel/dropfile/formats.h"
#include "vantrel/dropfile/getsys.h"
#include "vantrel/dropfile/lines.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/platform/descriptor.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/locations.h"
#include "vantrel/platform/context.h"

namespace vantrel::detail {

using namespace dropfile;

namespace {

struct Door32Kept : FormatKept {
  int handle = -1;  // line 2: the link's descriptor, as the board wrote it
};

using SR = SessionRecord;

// Read only: no row has a writer.
const LineRule kDoor32Lines[11] = {
    /*  1 */ {[](const std::string& line) {
                Session.CommType = static_cast<CommKind>(ParseInt(line));
              },
              nullptr},
    /*  2 */ {[](const std::string& line) { Kept<Door32Kept>().handle = ParseLong(line); },
              nullptr},
    /*  3 */ {[](const std::string& line) { Session.BaudText = line; }, nullptr},
    /*  4 */ {[](const std::string& line) { Session.DropBbsName = line; }, nullptr},
    /*  5 */ {[](const std::string& line) { Session.UserRecord = ParseInt(line); }, nullptr},
    /*  6 */ {[](const std::string& line) { Session.UserName = line; }, nullptr},
    /*  7 */ {[](const std::string& line) { Session.UserAlias = line; }, nullptr},
    /*  8 */ {[](const std::string& line) { Session.SecurityLevel = ParseLong(line); },
              nullptr},
    /*  9 */ {[](const std::string& line) { Session.MinutesLeft = ParseInt(line); }, nullptr},
    // 0 ASCII, 1 ANSI, 2 Avatar, 3 RIP, 4 and up richer still: all of them
    // ANSI. The caller's terminal is still asked (terminal detection).
    /* 10 */ {[](const std::string& line) {
                Session.AnsiMode = Session.ColorMode = ParseInt(line) >= 1;
              },
              nullptr},
    /* 11 */ {[](const std::string& line) {
                int node = ParseInt(line);
                Session.NodeNumber = node < 1 ? 1 : node;
              },
              nullptr},
};

}  // namespace

void ReadDoor32() {
  SessionRecord& s = Session;
  BeginReading(DropKind::Door32);
  Kept<Door32Kept>() = {};
  ReadLines(ReadTextLines(s.DropFilePath), kDoor32Lines);

  const CommKind type = s.CommType;
  const int handle = Kept<Door32Kept>().handle;
  bool open = DescriptorIsOpen(handle);
  bool remote = type == CommKind::Serial || type == CommKind::Telnet ||
                (open && DescriptorIsSocket(handle));
  if (TheDoor().useFossil) {
    // The board's connection: VANTREL_COM1 when the sysop named one, else
    // standard input and output (kit.h).
    s.CallerLinkSpec.clear();
    s.LinkTelnet = TelnetMode::Auto;
    s.ComPort = 1;
  } else if (remote) {
    // The link opens on this, not on the VANTREL_COM<n> of the port.
    s.CallerLinkSpec = open ? "fd:" + std::to_string(handle) : "stdio";
    // A serial line carries bytes as they are; otherwise a TCP socket
    // speaks telnet unless the sysop turned that off.
    s.LinkTelnet = type == CommKind::Serial ? TelnetMode::Off : TelnetMode::Auto;
    s.ComPort = 1;
  } else {
    s.ComPort = 0;
    s.BaudText = "LOCAL";
    s.LocalMode = true;
  }
  s.LockedSpeedText = s.BaudText;

  s.LocalDisplay = true;
  SetCallTime(HourMinuteText());
  s.TimesOn = 1;
  s.LastCallDate = "01-01-80";
}

}  // namespace vantrel::detail
