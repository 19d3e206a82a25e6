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
#include "vantrel/dropfile/session.h"
#include "vantrel/platform/descriptor.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/locations.h"
#include "vantrel/platform/context.h"

namespace vantrel::detail {

using namespace dropfile;

namespace {

enum CommType { kLocal = 0, kSerial = 1, kTelnet = 2 };

}  // namespace

void ReadDoor32() {
  SessionRecord& s = Session;
  BeginReading(DropKind::Door32);
  Lines f = ReadTextLines(s.DropFilePath);

  int16_t type = ParseInt(Text(f, 1));     // 0 local, 1 serial, 2 telnet
  int32_t handle = ParseLong(Text(f, 2));  // the link's descriptor
  s.BaudText = Text(f, 3);
  s.DropBbsName = Text(f, 4);
  s.UserRecord = ParseInt(Text(f, 5));
  s.UserName = Text(f, 6);
  s.UserAlias = Text(f, 7);
  s.SecurityLevel = ParseLong(Text(f, 8));
  s.MinutesLeft = ParseInt(Text(f, 9));
  // 0 ASCII, 1 ANSI, 2 Avatar, 3 RIP, 4 and up richer still: all of them
  // ANSI. The caller's terminal is still asked (terminal detection).
  int16_t emulation = ParseInt(Text(f, 10));
  s.AnsiMode = s.ColorMode = emulation >= 1 ? -1 : 0;
  s.NodeNumber = ParseInt(Text(f, 11));
  if (s.NodeNumber < 1) s.NodeNumber = 1;

  s.CommType = type;
  bool open = DescriptorIsOpen(handle);
  bool remote = type == kSerial || type == kTelnet ||
                (open && DescriptorIsSocket(handle));
  if (TheDoor().useFossil) {
    // The board's connection: VANTREL_COM1 when the sysop named one, else
    // standard input and output (kit.h).
    s.CallerLinkSpec.clear();
    s.LinkTelnet = -1;
    s.ComPort = 1;
  } else if (remote) {
    // The link opens on this, not on the VANTREL_COM<n> of the port.
    s.CallerLinkSpec = open ? "fd:" + std::to_string(handle) : "stdio";
    // A serial line carries bytes as they are; otherwise a TCP socket
    // speaks telnet unless the sysop turned that off.
    s.LinkTelnet = type == kSerial ? 0 : -1;
    s.ComPort = 1;
  } else {
    s.ComPort = 0;
    s.BaudText = "LOCAL";
    s.LocalMode = 1;
  }
  s.LockedSpeedText = s.BaudText;

  s.LocalDisplay = -1;
  SetCallTime(HourMinuteText());
  s.TimesOn = 1;
  s.LastCallDate = "01-01-80";
}

}  // namespace vantrel::detail
