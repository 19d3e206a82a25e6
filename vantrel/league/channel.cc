/*
 * Carries a board's results and the league's table between the door and the mailer, with the spool
 * directory as the memory between runs. SendOut makes a packet of the newest RESULT record and
 * queues it for the coordinator; TakeIn merges packets into the ledger, clears their files away
 * and publishes the newest table. On the coordinating board both also build a table from the
 * ledger's results. Both read the role, take the spool's LOCK, load the state, and save it before
 * they attach queued packets to flow files. Record and NewestTable work without that lock.
 */
#include "vantrel/league/channel.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "vantrel/league/address.h"
#include "vantrel/league/packet.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/spool.h"

namespace vantrel::detail {

namespace league {

namespace {

// The most that is read of LEDGER and of RESULT.
constexpr size_t kLedgerLimit = 64u << 20;
// The most that is read of the key file, and the size past which RESULT is cut back to one record.
constexpr size_t kSmallFile = 64u << 10;

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// A text file's lines, each without its CR LF or LF.
std::vector<std::string> TextLines(const std::string& text) {
  // A final LF does not start another line: "a\r\nb\n" gives "a" and "b", and an empty text gives
  // no lines.
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    std::string line =
        text.substr(at, end == std::string::npos ? end : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

// Gives a directory Join can use in each case: "." for a bare name, "/" for a file in the root,
// else what stands before the last slash.
std::string DirOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name from outside (a file name, a payload line) as the log shows it:
// bytes a terminal could act on written as \xNN.
std::string Shown(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    // The backslash is escaped as well, so a name that itself contains the four characters \x41
    // cannot be taken for an escaped byte: it shows as \x5cx41.
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

bool EndsWithPacketSuffix(const std::string& name) {
  // Five characters at least, so that ".vkl" alone, with nothing before the suffix, does not
  // count. The suffix is compared in lower case, as file names may arrive in capitals.
  if (name.size() < 5) return false;
  std::string tail = Lower(name.substr(name.size() - 4));
  return tail == ".vkl";
}

// Everything a run needs, read once.
struct Run {
  // The three references belong to the caller and must outlive the Run. The commands set only
  // these; role is filled by ReadRole, and ledger and lastSequence by LoadState, so methods that
  // use them have to come after those calls.
  const Config& config;
  std::string& out;
  std::string& err;
  Role role;
  Ledger ledger;
  int64_t lastSequence = 0;

  std::string SpoolPath(const std::string& name) const {
    return Join(config.spool, name);
  }

  void Log(const std::string& line) {
    char stamp[32];
    std::time_t now = static_cast<std::time_t>(CalendarSeconds());
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S",
                  std::localtime(&now));
    std::string error;
    // A failed append is dropped on purpose of the call order: Problem itself logs, so reporting
    // the failure through Problem would call back into here without end.
    AppendSpoolFile(config.log, std::string(stamp) + " " + line + "\n", error);
  }

  // A fault is told on standard error and in the log, where a sysop whose
  // cron throws the output away finds it.
  bool Problem(const std::string& text) {
    err += "league: " + text + "\n";
    Log("error: " + text);
    // False for every caller, so a method can report and fail in one return statement.
    return false;
  }

  // The settings a command needs, and the members list.
  bool ReadRole(bool needOutbound, bool needInbound) {
    // Each message names the settings file and section, so the reader knows where to put the value
    // right.
    const std::string where = config.settingsName + " [league] ";
    if (config.league.empty()) {  // no league: no file of one either
      err += "league: no league is set (" + where + "league = NAME)\n";
      return false;
    }
    if (!PlainName(config.league))
      return Problem(where + "league = " + Shown(config.league) +
                     ": not a plain name");
    auto self = ParseAddress(config.address);
    if (!self)
      return Problem(where + "address = " + Shown(config.address) +
                     ": not an address like 2:250/1");
    auto coordinator = ParseAddress(config.coordinator);
    if (!coordinator)
      return Problem(where + "coordinator = " + Shown(config.coordinator) +
                     ": not an address like 2:250/1");
    if (needOutbound && config.outbound.empty())
      return Problem(where + "outbound = DIR is not set");
    // The outbound root has to be there already; only directories below or beside it are made
    // later, in Attach.
    if (needOutbound && !IsDirectoryPath(config.outbound))
      return Problem("the outbound " + Shown(config.outbound) +
                     " is not a directory");
    if (needInbound && config.inbound.empty())
      return Problem(where + "inbound = DIR is not set");
    if (config.members.empty())
      return Problem(where + "members = FILE is not set");
    std::string text, error;
    bool tooLong = false;
    if (!ReadSpoolFile(config.members, 1u << 20, text, tooLong, error))
      return Problem("the members file: " + error);
    std::vector<std::string> problems;
    role = {config.league, *self, *coordinator,
            ParseMembers(text, BaseOf(config.members), problems)};
    // Bad lines in the members file are told but do not stop the run. Only a file that cannot be
    // read or that leaves out the coordinator does.
    for (const std::string& p : problems) err += "league: " + p + "\n";
    // This board itself may be absent from the list, so a lookup of role.self can give null and
    // has to be checked.
    if (!FindMember(role.members, role.coordinator))
      return Problem("the members file does not list the coordinator " +
                     AddressText(role.coordinator));
    return true;
  }

  bool LoadState() {
    std::string error;
    if (!MakeDirectoryPath(config.spool, error)) return Problem(error);
    // Files half written by a run that was killed: every writer of them
    // holds the lock this run holds now.
    std::vector<std::string> names;
    ListSpoolDirectory(config.spool, names, error);
    for (const std::string& name : names) {
      // Takes names with digits and nothing else after ".new": LEDGER.new123 goes, while
      // LEDGER.new and LEDGER.new1a stay.
      size_t at = name.find(".new");
      if (at != std::string::npos && at + 4 < name.size() &&
          name.find_first_not_of("0123456789", at + 4) == std::string::npos)
        RemoveSpoolFile(SpoolPath(name), error);
    }
    std::string text;
    bool tooLong = false;
    // No LEDGER means a first run, which starts with an empty ledger. A damaged one has to stop
    // the run instead, because going on would let SaveState replace it with a nearly empty one.
    if (PathExists(SpoolPath("LEDGER"))) {
      if (!ReadSpoolFile(SpoolPath("LEDGER"), kLedgerLimit, text, tooLong,
                         error))
        return Problem(error);
      if (!ParseLedger(text, ledger))
        return Problem(SpoolPath("LEDGER") +
                       " is damaged (move it away to start afresh)");
    }
    if (PathExists(SpoolPath("SEQ"))) {
      if (!ReadSpoolFile(SpoolPath("SEQ"), 64, text, tooLong, error))
        return Problem(error);
      // Text without a number gives 0, as does a missing SEQ, and NextSequence then goes by the
      // clock.
      lastSequence =
          static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10));
    }
    return true;
  }

  bool SaveState() {
    std::string error;
    if (!ReplaceSpoolFile(SpoolPath("LEDGER"), LedgerText(ledger), 0644,
                          error) ||
        !ReplaceSpoolFile(SpoolPath("SEQ"), std::to_string(lastSequence) + "\n",
                          0644, error))
      return Problem(error);
    return true;
  }

  // Rising per board; from the clock, so a board whose spool was lost
  // still sends numbers above the ones already merged from it.
  int64_t NextSequence() {
    // With 1000 as the last number, a clock at 5000 gives 5000, while a clock at 1000 or set back
    // to 900 gives 1001. The result is therefore above the last number whatever the clock does.
    lastSequence = std::max(lastSequence + 1, CalendarSeconds());
    return lastSequence;
  }

  // Expects key to come in empty, since an empty key after the loop is how a file without a usable
  // one is noticed. Permissions are checked before the content is read.
  bool SecretKey(std::string& key) {
    bool open = false;
    std::string error, text;
    bool tooLong = false;
    if (!OpenToOthers(config.key, open, error))
      return Problem("the secret key: " + error +
                     " (make one with --league-keygen)");
    if (open)
      return Problem(config.key + " may be read by others: chmod 600 " +
                     config.key);
    if (!ReadSpoolFile(config.key, kSmallFile, text, tooLong, error))
      return Problem("the secret key: " + error);
    for (const std::string& line : TextLines(text)) {
      if (line.empty() || line[0] == '#') continue;
      key = KeyFromText(line, kSecretKeySize);
      // Only the first line that is neither empty nor a # comment is tried; later lines are not
      // looked at.
      break;
    }
    if (key.empty()) return Problem(config.key + " holds no secret key");
    const Member* me = FindMember(role.members, role.self);
    // A different key in the members file gives a warning and no failure, so the run goes on with
    // the key this board holds.
    if (me && me->publicKey != PublicKeyOf(key))
      err += "league: the members file lists another key for " +
             AddressText(role.self) + " than " + config.key + " holds\n";
    return true;
  }

  News NewsOf(const Packet& p) const {
    const Member* m = FindMember(role.members, p.board);
    // The name stays empty when the board is not, or is no longer, in the members file.
    return {AddressText(p.board), m ? m->name : "", p.sequence, p.time,
            p.payload};
  }

  // The newest complete record of the RESULT file the visits append to;
  // a file grown past 64 KB is cut back to that record.
  bool NewestResult(std::string& payload) {
    // SendOut calls this while it holds LOCK, and visits take only RESULT.LCK, so a visit waits at
    // most for this read and not for a whole run.
    SpoolLock lock(SpoolPath("RESULT.LCK"));
    std::string text, error;
    bool tooLong = false, found = false;
    if (!lock.Held() ||
        !ReadSpoolFile(SpoolPath("RESULT"), kLedgerLimit, text, tooLong, error))
      return false;
    size_t at = 0;
    // Walks record by record and keeps the last whole one. For "result 5\nHELLOresult 3\nBYE" the
    // first header ends at 8, its payload runs from 9 to 14, the next record starts at 14, and BYE
    // is what remains in payload.
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos || text.compare(at, 7, "result ") != 0)
        break;
      int64_t size = 0;
      const std::string number = text.substr(at + 7, end - at - 7);
      // At most nine digits, which std::stoll can always convert, so a broken header ends the walk
      // instead of throwing.
      if (number.empty() || number.size() > 9 ||
          number.find_first_not_of("0123456789") != std::string::npos)
        break;
      size = std::stoll(number);
      // A record cut short by an interrupted append claims more bytes than follow. It is passed
      // over and the one before it stands.
      if (static_cast<size_t>(size) > text.size() - end - 1) break;
      payload = text.substr(end + 1, static_cast<size_t>(size));
      found = true;
      at = end + 1 + static_cast<size_t>(size);
    }
    // Done under the same lock as the appends, so no result written by a visit is lost between the
    // read and the replacement. If it fails, the payload already read is still good.
    if (found && text.size() > kSmallFile)
      ReplaceSpoolFile(
          SpoolPath("RESULT"),
          "result " + std::to_string(payload.size()) + "\n" + payload, 0644,
          error);
    return found;
  }

  // --- The outbound ---------------------------------------------------

  std::string QueueDir(const Address& to) const {
    // One directory for each board: 2:250/1 queues in OUT/2.250.1.0. AttachAll reads the address
    // back from this name, so the two formats have to change together.
    return SpoolPath("OUT/" + std::to_string(to.zone) + "." +
                     std::to_string(to.net) + "." + std::to_string(to.node) +
                     "." + std::to_string(to.point));
  }

  // The board's own zone is the default one, so nodes in it use the plain outbound and those of
  // other zones a directory with the zone as its suffix.
  OutboundPlace Place(const Address& to) const {
    return OutboundFor(config.outbound, role.self.zone, to);
  }

  // The paths the node's flow files already attach.
  std::vector<std::string> Attached(const Address& to) {
    std::vector<std::string> paths;
    OutboundPlace place = Place(to);
    // The mailer takes files from any of these flow files, so a packet listed in one of them
    // counts as attached, whoever put it there.
    for (const char* flavour : {".flo", ".clo", ".dlo", ".hlo", ".ilo"}) {
      std::string text, error;
      bool tooLong = false;
      if (!ReadSpoolFile(Join(place.dir, place.base + flavour), 4u << 20, text,
                         tooLong, error))
        continue;
      for (std::string line : TextLines(text)) {
        // The leading mark tells the mailer what to do with the file and is not part of the path;
        // without this step no marked line would match a queued file.
        if (!line.empty() &&
            (line[0] == '^' || line[0] == '#' || line[0] == '~'))
          line.erase(0, 1);
        paths.push_back(line);
      }
    }
    return paths;
  }

  // A packet for one board: older ones that wait unattached go (the newest
  // says all they did).
  bool Queue(const Address& to, const Packet& p, const std::string& bytes) {
    const std::string dir = QueueDir(to);
    std::string error;
    if (!MakeDirectoryPath(dir, error)) return Problem(error);
    std::vector<std::string> names, attached = Attached(to);
    ListSpoolDirectory(dir, names, error);
    for (const std::string& name : names) {
      // Flow files carry absolute paths, as Attach writes them, so the queued name has to be made
      // absolute before the two can be compared. A packet the mailer has been told about must
      // stay, or its flow file would point at nothing.
      const std::string path = AbsoluteSpoolPath(Join(dir, name));
      if (std::find(attached.begin(), attached.end(), path) == attached.end())
        RemoveSpoolFile(Join(dir, name), error);
    }
    // Eight-point-three names, for mailers that want them; the number
    // and board make them differ.
    uint32_t hash = 2166136261u;
    // Address, kind and sequence all go into the hash, and its 32 bits fill exactly the eight
    // hexadecimal digits of the name.
    for (char c :
         AddressText(p.board) + KindText(p.kind) + std::to_string(p.sequence))
      hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char name[16];
    std::snprintf(name, sizeof name, "%08x.vkl", hash);
    if (!ReplaceSpoolFile(Join(dir, name), bytes, 0644, error))
      return Problem(error);
    return true;
  }

  // Attaches what waits for each board in its flow file, unless the mailer
  // (or another program) holds the node's busy flag: then it waits for the
  // next run.
  void AttachAll() {
    std::vector<std::string> nodes;
    std::string error;
    if (!ListSpoolDirectory(SpoolPath("OUT"), nodes, error)) return;
    for (const std::string& node : nodes) {
      int zone, net, number, point;
      char tail;
      if (std::sscanf(node.c_str(), "%d.%d.%d.%d%c", &zone, &net, &number,
                      &point, &tail) != 4)
        continue;
      Attach(Address{zone, net, number, point}, Join(SpoolPath("OUT"), node));
    }
  }

  // Collects the queued packets no flow file names yet and adds them to the node's .flo under its
  // busy flag. With nothing to add it returns before it makes a directory or a flag.
  void Attach(const Address& to, const std::string& dir) {
    std::vector<std::string> names, waiting;
    std::string error;
    ListSpoolDirectory(dir, names, error);
    std::vector<std::string> attached = Attached(to);
    for (const std::string& name : names) {
      const std::string path = AbsoluteSpoolPath(Join(dir, name));
      if (EndsWithPacketSuffix(name) &&
          std::find(attached.begin(), attached.end(), path) == attached.end())
        waiting.push_back(path);
    }
    if (waiting.empty()) return;
    OutboundPlace place = Place(to);
    // The directory for another zone or for a point may not be there yet, and the busy flag below
    // needs it.
    if (!MakeDirectoryPath(place.dir, error)) {
      Problem(error);
      return;
    }
    const std::string busy = Join(place.dir, place.base + ".bsy");
    bool exists = false;
    // Creating the flag is also the test for it: an existing one means somebody else is at work on
    // this node. That is no error, so it goes to the normal output and the packets stay queued.
    if (!CreateSpoolFile(busy, std::to_string(ProcessId()) + "\n", 0644, exists,
                         error)) {
      if (exists) {
        out += "league: " + AddressText(to) + " is busy (" + busy +
               "): its packets wait for the next run\n";
        return;
      }
      Problem(error);
      return;
    }
    std::string lines;
    // The ^ asks a Binkley-style mailer to delete the file once it is sent, which is what empties
    // the queue directory.
    for (const std::string& path : waiting) lines += "^" + path + "\n";
    const std::string flow = Join(place.dir, place.base + ".flo");
    if (AppendSpoolFile(flow, lines, error)) {
      out += "league: " + std::to_string(waiting.size()) + " packet(s) for " +
             AddressText(to) + " in " + flow + "\n";
      Log("attached " + std::to_string(waiting.size()) + " for " +
          AddressText(to) + " in " + flow);
    } else {
      Problem(error);
    }
    // Reached whether or not the append worked. A return added between the creation of the flag
    // and this line would leave the node busy for the mailer and for later runs.
    RemoveSpoolFile(busy, error);
  }

  // --- Making packets -------------------------------------------------

  bool Own(Kind kind, const std::string& payload, const std::string& key,
           Packet& p, std::string& bytes) {
    // Takes a new sequence number each time, even if the packet then turns out too big. Callers
    // first check that the payload has changed, so that numbers and packets are not spent on
    // repeats.
    p = {config.league,  role.self,         kind,
         NextSequence(), CalendarSeconds(), payload};
    bytes = EncodePacket(p, key);
    // The ledger's copy is the cleaned text, the form SendOut and NewTable compare a new payload
    // with.
    p.payload = Clean(payload);
    // Every board refuses a packet over 64 KB: none is made.
    if (bytes.size() > kMaxPacket)
      return Problem(std::string("the ") + KindText(kind) + " is over 64 KB");
    // Comes after the size check, so a packet too big to send never enters the ledger.
    return MergeOwn(ledger, p) == Refusal::None || Problem("no new packet");
  }

  // On the coordinator: a new table when the members' results give one that
  // differs from the last one sent. Empty key: the key is read here.
  bool NewTable(const Hooks& hooks, std::string key) {
    std::vector<News> results;
    // Goes by the members file and not by the ledger, so results come in the file's order, boards
    // without one are left out, and so are boards no longer listed.
    for (const Member& m : role.members) {
      auto it = ledger.find({m.address, Kind::Result});
      if (it != ledger.end()) results.push_back(NewsOf(it->second));
    }
    if (!hooks.table) return true;
    std::string payload;
    try {
      // The hook is the door's own code. An exception from it becomes a failed step here, and the
      // caller still gets to save its state.
      payload = Clean(hooks.table(results));
    } catch (...) {
      return Problem("the door could not make the league's table");
    }
    auto it = ledger.find({role.self, Kind::Table});
    // The same table again makes no packet and does not need the secret key, so a run that changes
    // nothing sends nothing.
    if (it != ledger.end() && it->second.payload == payload) return true;
    if (key.empty() && !SecretKey(key)) return false;
    Packet p;
    std::string bytes;
    if (!Own(Kind::Table, payload, key, p, bytes)) return false;
    // The same signed bytes go to every member but this board, which publishes the table directly
    // below instead of receiving it.
    for (const Member& m : role.members)
      if (m.address != role.self && !Queue(m.address, p, bytes)) return false;
    Log("table " + std::to_string(p.sequence) + " for " +
        std::to_string(role.members.size() - 1) + " member(s)");
    return Publish(hooks, p);
  }

  bool Publish(const Hooks& hooks, const Packet& table) {
    // A missing hook counts as success, as there is nothing to write.
    if (!hooks.published) return true;
    try {
      hooks.published(NewsOf(table));
    } catch (...) {
      return Problem("the door could not write the league's bulletins");
    }
    return true;
  }

  // --- Taking packets -------------------------------------------------

  // Moves a refused file to bad/ beside it, under a name not yet taken.
  std::string PutAside(const std::string& path) {
    // Returns the new path, or an empty string if the file could not be moved and is still where
    // it was. If bad/x.vkl is taken, x.vkl becomes bad/x.vkl.1, then .2 and so on.
    const std::string bad = Join(DirOf(path), "bad");
    std::string error;
    if (!MakeDirectoryPath(bad, error)) {
      Problem(error);
      return "";
    }
    std::string target = Join(bad, BaseOf(path));
    for (int n = 1; PathExists(target) && n < 1000; ++n)
      target = Join(bad, BaseOf(path) + "." + std::to_string(n));
    if (!MoveSpoolFile(path, target, error)) {
      Problem(error);
      return "";
    }
    return target;
  }
};

// Refuses an empty path and control characters, among them the line feed that would break a log
// line in two. Bytes from 128 up pass, so names in UTF-8 are accepted.
bool PlainPath(const std::string& path) {
  if (path.empty()) return false;
  for (unsigned char c : path)
    if (c < 32 || c == 127) return false;
  return true;
}

}  // namespace

int KeyGen(const Config& config, std::string& out, std::string& err) {
  // Serves only for Problem and Log here. No role is read, so a board can make its key before it
  // has a members file.
  Run run{config, out, err};
  auto self = ParseAddress(config.address);
  if (!self) {
    run.Problem(config.settingsName +
                " [league] address = " + Shown(config.address) +
                ": not an address like 2:250/1 (the public line names it)");
    return 1;
  }
  const std::string name =
      config.board.empty() ? AddressText(*self) : Clean(config.board);
  if (PathExists(config.key)) {
    run.Problem(config.key +
                " is there already: a board keeps its key (move it "
                "away first to make a new one)");
    return 1;
  }
  KeyPair keys = MakeKeyPair();
  // Address, key and name in one line, ready for the members file; a board without a name gives
  // its address in that place.
  const std::string publicLine =
      AddressText(*self) + " " + KeyText(keys.publicKey) + " " + name;
  bool exists = false;
  std::string error;
  // The mode is given at creation, so the secret is at no moment in a file with wider permissions.
  // SecretKey refuses a key file that others may read.
  if (!CreateSpoolFile(config.key,
                       "# the league key of " + AddressText(*self) +
                           ": secret, mode 0600\n" + KeyText(keys.secretKey) +
                           "\n",
                       0600, exists, error)) {
    run.Problem(error);
    return 1;
  }
  out += "The secret key is in " + config.key +
         " (mode 0600: keep it so). Send this line to the league's "
         "coordinator for its members file:\n" +
         publicLine + "\n";
  run.Log("made a key pair: " + publicLine);
  return 0;
}

int SendOut(const Config& config, const Hooks& hooks, std::string& out,
            std::string& err) {
  Run run{config, out, err};
  if (!run.ReadRole(true, false)) return 1;
  std::string error;
  // The spool has to exist before its LOCK can be made. The comma expression reports the fault and
  // then gives 1 as the exit code.
  if (!MakeDirectoryPath(config.spool, error)) return run.Problem(error), 1;
  SpoolLock held(run.SpoolPath("LOCK"));
  if (!held.Held()) return run.Problem(held.Error()), 1;
  // Only after the lock is held, because LoadState deletes leftover files that a running command
  // could still be writing.
  if (!run.LoadState()) return 1;

  std::string payload, key;
  bool waiting = run.NewestResult(payload);
  auto own = run.ledger.find({run.role.self, Kind::Result});
  // Compared in cleaned form with the last result in the ledger, so running the command again
  // without a new game makes no packet.
  if (waiting &&
      (own == run.ledger.end() || own->second.payload != Clean(payload))) {
    if (!run.SecretKey(key)) return 1;
    Packet p;
    std::string bytes;
    if (!run.Own(Kind::Result, payload, key, p, bytes)) return 1;
    // The coordinator sends its own result to nobody: Own has put it in the ledger, and NewTable
    // picks it up from there.
    if (!run.role.Coordinating() && !run.Queue(run.role.coordinator, p, bytes))
      return 1;
    run.Log("result " + std::to_string(p.sequence));
  }
  bool ok = true;
  // The key may have been read above and is passed on; if it is still empty, NewTable reads it
  // when it needs it. A failure here sets the exit code but does not keep the result from being
  // saved and attached.
  if (run.role.Coordinating()) ok = run.NewTable(hooks, key);
  // Before AttachAll, so a failed save ends the run with nothing handed to the mailer.
  if (!run.SaveState()) return 1;
  run.AttachAll();
  return ok ? 0 : 1;
}

int TakeIn(const Config& config, const Hooks& hooks,
           const std::vector<std::string>& files, std::string& out,
           std::string& err) {
  Run run{config, out, err};
  // The inbound setting is needed only when no files are named. The outbound is not required here,
  // as a board may take packets in without sending any.
  if (!run.ReadRole(false, files.empty())) return 1;
  std::string error;
  if (!MakeDirectoryPath(config.spool, error)) return run.Problem(error), 1;
  SpoolLock held(run.SpoolPath("LOCK"));
  if (!held.Held()) return run.Problem(held.Error()), 1;
  if (!run.LoadState()) return 1;

  std::vector<std::string> paths = files;
  if (files.empty()) {
    std::vector<std::string> names;
    if (!ListSpoolDirectory(config.inbound, names, error))
      return run.Problem(error), 1;
    // A directory listing is filtered by suffix and file type, since other mail shares the
    // inbound. Files named by the caller are all tried as they are.
    for (const std::string& name : names)
      if (EndsWithPacketSuffix(name) &&
          IsRegularFilePath(Join(config.inbound, name)))
        paths.push_back(Join(config.inbound, name));
  }
  int code = 0, merged = 0;
  const Packet* newTable = nullptr;
  Packet table;
  // A chunk of files at a time, read whole and merged together (of a
  // board's packets only the newest is verified), so that an inbound of
  // large files never needs more than 64 MB.
  constexpr size_t kChunk = 1000;
  for (size_t first = 0; first < paths.size(); first += kChunk) {
    struct Item {
      std::string path, why;
      Refusal refusal = Refusal::None;
      bool read = false;
      // The place of this file in batch, valid only if read is true. With three files of which the
      // second is too big, the first has 0 and the third has 1, so outcomes cannot be indexed by
      // the item's own position.
      size_t batch = 0;
    };
    std::vector<Item> items;
    std::vector<std::string> batch;
    for (size_t i = first; i < paths.size() && i < first + kChunk; ++i) {
      Item item{paths[i]};
      std::string bytes;
      bool tooLong = false;
      if (!PlainPath(item.path)) {
        item.refusal = Refusal::NotPlainText;
      } else if (!ReadSpoolFile(item.path, kMaxPacket, bytes, tooLong, error)) {
        if (tooLong) {
          item.refusal = Refusal::Oversized;
        } else if (!PathExists(item.path)) {
          run.Problem(Shown(error));
          code = 1;
          continue;
        } else {
          item.why = "not a regular file";
        }
      } else {
        item.read = true;
        item.batch = batch.size();
        batch.push_back(std::move(bytes));
      }
      items.push_back(std::move(item));
    }
    std::vector<Merged> outcomes = MergeAll(run.ledger, run.role, batch);
    for (const Item& item : items) {
      if (item.read && outcomes[item.batch].refusal == Refusal::None) {
        const Packet& p = outcomes[item.batch].packet;
        ++merged;
        // Merged files are deleted and refused ones moved to bad/, so the next run over the
        // inbound does not meet either again.
        RemoveSpoolFile(item.path, error);
        const std::string line =
            "merged " + Shown(BaseOf(item.path)) + ": " + KindText(p.kind) +
            " " + std::to_string(p.sequence) + " of " + AddressText(p.board);
        out += "league: " + line + "\n";
        run.Log(line);
        if (p.kind == Kind::Table &&
            (!newTable || table.sequence < p.sequence)) {
          // A copy, because outcomes ends with this chunk while the table is published after the
          // last one. Of tables 5, 9 and 7 the one with 9 is kept.
          table = p;
          newTable = &table;
        }
        continue;
      }
      std::string why = item.why;
      // A reason set while reading comes first; otherwise the refusal comes from the merge for a
      // file that was read, and from the item for one that was not.
      if (why.empty())
        why = RefusalText(item.read ? outcomes[item.batch].refusal
                                    : item.refusal);
      std::string aside = run.PutAside(item.path);
      const std::string line =
          "refused " + Shown(item.path) + ": " + why +
          (aside.empty() ? "" : " (now " + Shown(aside) + ")");
      err += "league: " + line + "\n";
      run.Log(line);
    }
  }
  bool ok = true;
  // One table after all chunks, however many packets came in, and none if nothing was merged.
  if (run.role.Coordinating() && merged > 0) ok = run.NewTable(hooks, "");
  if (!run.SaveState()) return 1;
  // Publish stands on the left of && so that it runs even if the table step failed. It comes after
  // the save, so the bulletins do not show a table the ledger on disk lacks.
  if (newTable) ok = run.Publish(hooks, *newTable) && ok;
  if (run.role.Coordinating() && IsDirectoryPath(config.outbound))
    run.AttachAll();
  return ok ? code : 1;
}

// A visit appends its result to the spool's RESULT file as one record,
// "result SIZE" and the payload, under a lock only the append and
// --league-out's read take: no rename, nothing synced, so a game's end
// waits for no directory update. The newest complete record is the one
// sent.
bool Record(const Config& config, const std::string& payload,
            std::string& error) {
  if (!MakeDirectoryPath(config.spool, error)) return false;
  SpoolLock lock(Join(config.spool, "RESULT.LCK"));
  if (!lock.Held()) {
    error = lock.Error();
    return false;
  }
  // Cleaned before it is measured, so the size in the header is that of the bytes that follow it,
  // which NewestResult relies on to find the next record.
  const std::string clean = Clean(payload);
  return AppendSpoolFile(
      Join(config.spool, "RESULT"),
      "result " + std::to_string(clean.size()) + "\n" + clean, error);
}

// Reads the saved ledger without a lock, a log line or a message, so the door can call it at any
// time; whatever goes wrong gives nullopt, as does a ledger without a table from the coordinator.
// The name in the News is empty because the members file is not read.
std::optional<News> NewestTable(const Config& config) {
  auto coordinator = ParseAddress(config.coordinator);
  if (!coordinator) return std::nullopt;
  std::string text, error;
  bool tooLong = false;
  Ledger ledger;
  if (!ReadSpoolFile(Join(config.spool, "LEDGER"), kLedgerLimit, text, tooLong,
                     error) ||
      !ParseLedger(text, ledger))
    return std::nullopt;
  auto it = ledger.find({*coordinator, Kind::Table});
  if (it == ledger.end()) return std::nullopt;
  const Packet& p = it->second;
  return News{AddressText(p.board), "", p.sequence, p.time, p.payload};
}

}  // namespace league

}  // namespace vantrel::detail
