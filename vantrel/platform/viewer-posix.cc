// The viewer on POSIX: the sysop's terminal in raw mode between the node's
// socket and the keyboard, put back as found on every way out.
#include "vantrel/platform/viewer.h"

#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vantrel/platform/cmdline.h"
#include "vantrel/platform/host-posix-internal.h"
#include "vantrel/platform/nodes.h"
#include "vantrel/terminal/render.h"
#include "vantrel/platform/viewers.h"

namespace vantrel::detail {

namespace {

// Runs the --attach and --nodes commands as a client of the nodes' sockets. RunViewerCommand
// checks the arguments and calls AttachViewer or ListNodes. AttachViewer makes the terminal raw,
// then polls, passing typed bytes to the door and screen bytes to the terminal until ending holds
// a text; it then restores the terminal and prints that text. ListNodes sends each node one query
// and prints a row from the reply.
constexpr char kDetach = 0x1d;  // Ctrl-]

using posix::GetEnv;

// A field of the node list for this terminal: drop-file text is CP437 and
// hostile, so no byte of it is ever a control (C0 or, raw, C1) here.
// Cut to width characters and padded to them.
std::string ForTerminal(const std::string& field, size_t width, bool utf8) {
  // Cutting and padding count CP437 bytes, one column each, not the longer UTF-8 output: a 2-byte
  // field at width 6 gets 4 spaces.
  std::string out;
  const std::string cut = field.substr(0, width);
  for (char c : cut) {
    const auto u = static_cast<uint8_t>(c);
    if (u < 0x20 || u == 0x7f)
      out += ' ';
    else if (u < 0x80)
      out += c;
    else
      out += utf8 ? Cp437ToUtf8(u) : "?";
  }
  return out + std::string(width - cut.size(), ' ');
}

// A write may take only part, so it resumes at done. Errors other than EINTR drop the rest
// silently.
void Out(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(1, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

// Five digits at most keep atoi within int; 99999 still fails the last test. Signs and blanks are
// refused.
bool ParseNode(const char* text, int& node) {
  if (!text || !*text || std::strlen(text) > 5) return false;
  for (const char* p = text; *p; ++p)
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  node = std::atoi(text);
  return node <= 32767;
}

void Restore() { posix::RestoreAllTerminals(); }

// The program's name as the sysop typed it, without its directory.
std::string ProgramName(const char* argv0) {
  std::string name = argv0 && *argv0 ? argv0 : "door";
  size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// A mistake on a viewer's command line: what is wrong, then the usage of
// both commands. Exit code 2, as for every usage error.
int ViewerUsage(const std::string& program, const std::string& what) {
  std::fprintf(stderr, "%s: %s\nusage: %s --attach N\n       %s --nodes\n",
               program.c_str(), what.c_str(), program.c_str(), program.c_str());
  return 2;
}

const char kNotPublished[] =
    "nodes are not published here: VANTREL_NODES is none";

// The shell the door asked for, here on the viewer's terminal.
void RunShellHere(const std::string& dir, int sock) {
  Out("\x1b[0m\x1b[?25h\x1b[2J\x1b[H");
  posix::SetCooked(0, true);
  // A failed chdir is only reported; the shell then starts in the viewer's current directory.
  if (chdir(dir.c_str()) != 0)
    std::fprintf(stderr, "cannot enter %s: %s\n", dir.c_str(),
                 std::strerror(errno));
  std::string shell = GetEnv("SHELL");
  if (shell.empty()) shell = "/bin/sh";
  posix::RunShell(shell, 0, 1, {sock});
  posix::SetCooked(0, false);
}

}  // namespace

int AttachViewer(int node) {
  if (nodes::Disabled()) {
    std::fprintf(stderr, "cannot attach to node %d: %s\n", node, kNotPublished);
    return 1;
  }
  const std::string path = nodes::SocketPath(nodes::Directory(), node);
  std::string reason;
  int sock = nodes::Connect(path, reason);
  if (sock < 0) {
    std::fprintf(stderr, "cannot attach to node %d: %s\n", node,
                 reason.c_str());
    return 1;
  }
  if (!posix::IsTerminal(0) || !posix::IsTerminal(1)) {
    std::fprintf(stderr, "--attach needs a terminal\n");
    close(sock);
    return 1;
  }
  posix::InstallSignalHandlers();
  static bool registered = false;
  if (!registered) registered = std::atexit(Restore) == 0;
  posix::MakeRaw(0, posix::RawFor::kConsole);

  std::string ending;
  int code = 0;
  std::string in;
  // A door that refuses may close before the hello is sent: what it said
  // is read all the same, below.
  const char* charset = posix::LocaleIsUtf8() ? "utf8" : "raw";
  const bool greeted = nodes::SendAll(
      sock, viewers::Message(viewers::kAttach, charset), 1000);
  while (ending.empty()) {
    if (posix::HangupSeen()) {
      ending = "the viewer was told to end";
      break;
    }
    pollfd fds[3] = {{0, POLLIN, 0}, {sock, POLLIN, 0},
                     {posix::HangupWakeFd(), POLLIN, 0}};
    int count = fds[2].fd >= 0 ? 3 : 2;
    if (poll(fds, static_cast<nfds_t>(count), -1) < 0) {
      if (errno == EINTR) continue;
      ending = std::strerror(errno);
      break;
    }
    if (fds[0].revents) {
      char keys[1024];
      ssize_t n = read(0, keys, sizeof keys);
      if (n <= 0 && !(n < 0 && errno == EINTR)) {
        ending = "the terminal has gone";
        break;
      }
      std::string typed(keys, n > 0 ? static_cast<size_t>(n) : 0);
      size_t detach = typed.find(kDetach);
      std::string send = typed.substr(0, detach);
      if (!send.empty())
        nodes::SendAll(sock, viewers::Message(viewers::kKeys, send), 1000);
      if (detach != std::string::npos) {
        ending = "detached from node " + std::to_string(node);
        break;
      }
    }
    if (fds[1].revents) {
      char chunk[65536];
      int n = nodes::Receive(sock, chunk, sizeof chunk);
      if (n < 0) {
        ending = "node " + std::to_string(node) +
                 (greeted ? " has ended" : " went away");
        break;
      }
      in.append(chunk, static_cast<size_t>(n));
      char type = 0;
      std::string payload;
      bool bad = false;
      while (ending.empty() &&
             viewers::TakeMessage(in, type, payload, bad)) {
        if (type == viewers::kScreen) {
          Out(payload);
        } else if (type == viewers::kShell) {
          RunShellHere(payload, sock);
          nodes::SendAll(sock, viewers::Message(viewers::kShellDone, ""),
                         1000);
        } else if (type == viewers::kEnd) {
          ending = payload;
          if (payload.rfind("refused", 0) == 0) code = 1;
        }
      }
      if (bad) ending = "node " + std::to_string(node) + " sent nonsense";
    }
  }
  close(sock);
  Out(TerminalRestoreBytes());
  Restore();
  std::fprintf(stderr, "%s\n", ending.c_str());
  return code;
}

int ListNodes() {
  if (nodes::Disabled()) {
    std::fprintf(stderr, "%s\n", kNotPublished);
    return 1;
  }
  const std::string dir = nodes::Directory();
  std::vector<int> found;
  std::string reason;
  // A directory of another uid is closed to us: its nodes may be live.
  if (!nodes::ListSockets(dir, found, reason)) {
    std::fprintf(stderr, "%s\n", reason.c_str());
    return 1;
  }
  std::printf("%-5s %-25s %-30s %s\n", "Node", "Caller", "Door", "Left");
  const bool utf8 = posix::LocaleIsUtf8();
  int live = 0, closed = 0;
  for (int node : found) {
    bool gone = false;
    int sock = nodes::Connect(nodes::SocketPath(dir, node), reason, gone);
    if (sock < 0) {
      // A dead door's socket is no node; one we may not reach may be live.
      if (gone) continue;
      std::printf("%-5d (cannot reach it: %s)\n", node, reason.c_str());
      ++closed;
      continue;
    }
    std::string line;
    std::string in;
    if (nodes::SendAll(sock, viewers::Message(viewers::kQuery, ""), 1000)) {
      for (int tries = 0; tries < 20 && line.empty(); ++tries) {
        pollfd p{sock, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char chunk[4096];
        int n = nodes::Receive(sock, chunk, sizeof chunk);
        if (n < 0) break;
        in.append(chunk, static_cast<size_t>(n));
        char type = 0;
        std::string payload;
        bool bad = false;
        while (viewers::TakeMessage(in, type, payload, bad))
          if (type == viewers::kInfo || type == viewers::kEnd)
            line = type == viewers::kInfo ? payload : "\t(" + payload + ")";
        if (bad) break;
      }
    }
    close(sock);
    // node, caller, door, minutes left, tab-separated by the door.
    std::string field[4];
    size_t at = 0;
    for (int i = 0; i < 4; ++i) {
      size_t tab = i < 3 ? line.find('\t', at) : std::string::npos;
      field[i] = line.substr(at, tab == std::string::npos ? tab : tab - at);
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    std::printf("%-5d %s %s %s\n", node,
                ForTerminal(field[1], 25, utf8).c_str(),
                ForTerminal(field[2], 30, utf8).c_str(),
                ForTerminal(field[3], 6, utf8).c_str());
    ++live;
  }
  if (live == 0 && closed == 0)
    std::printf("(no live nodes in %s)\n", dir.c_str());
  return closed == 0 ? 0 : 1;
}

bool RunViewerCommand(int argc, char** argv, int& exitCode) {
  const std::vector<std::string> args(argv + (argc > 0), argv + argc);
  const ParsedCommandLine line = ParseCommandLine(args);
  bool attachWithoutNode = false;
  for (const std::string& word : line.unknown)
    attachWithoutNode |= word == "--attach";
  const bool attach = line.Has("attach") || attachWithoutNode;
  if (!attach && !line.Has("nodes")) return false;
  const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
  // Each is a command line of its own: beside a visit's arguments it is a
  // mistake in the board's door command (--nodes for --node), never a visit
  // that quietly lists the nodes instead.
  const size_t alone = args.size() >= 2 && args[0] == "--attach" ? 2 : 1;
  if (args.size() != alone) {
    exitCode = ViewerUsage(
        program, "--attach N and --nodes take nothing else on the command line");
    return true;
  }
  if (!attach) {
    exitCode = ListNodes();
    return true;
  }
  int node = 0;
  if (attachWithoutNode) {
    exitCode = ViewerUsage(program, "--attach needs a node number (" +
                                        program + " --nodes lists them)");
    return true;
  }
  if (!ParseNode(line.Value("attach").c_str(), node)) {
    exitCode = ViewerUsage(program, "--attach " + line.Value("attach") +
                                        ": not a node number");
    return true;
  }
  exitCode = AttachViewer(node);
  return true;
}

}  // namespace vantrel::detail
