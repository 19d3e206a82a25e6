// The league commands on disk: a coordinator and a member board in a
// temporary directory, their mailer's outbound and inbound, busy flags
// and refused packets.
#include "vantrel/league/channel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vantrel/league/packet.h"

using namespace vantrel::detail;

namespace fs = std::filesystem;

namespace vantrel::detail::league {
namespace {

// A file that is absent reads as an empty string, because the stream fails quietly, so a check
// that needs the file to exist must ask for that itself. Binary mode keeps CR LF as written.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// bytes are on disk before the next call looks for them.
void Write(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// Sorted, since a directory is walked in no fixed order and the tests compare whole lists.
// Subdirectories are listed too, and a directory that does not exist gives the same empty list as
// an empty one.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  if (!fs::exists(dir)) return names;
  for (const auto& e : fs::directory_iterator(dir))
    names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// GoogleTest builds a new fixture for each test, so no test sees another's keys, spool or recorded
// hook calls. The order of the members matters: Board() uses root while hub and member are being
// initialised, so root must stay declared first.
struct ChannelTest : ::testing::Test {
  // The process id and the test's name keep runs going on at the same time out of each other's
  // directories.
  fs::path root =
      fs::temp_directory_path() /
      ("vantrel-channel-" + std::to_string(::getpid()) + "-" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Config hub = Board("hub", "2:250/1"), member = Board("alpha", "2:250/2");
  // One entry for each call of the table hook, holding the results it was given.
  std::vector<std::vector<News>> tablesAsked;
  // Both boards share the hooks, so tables published by hub and member land in this one list; a
  // test clears it before it checks one board alone.
  std::vector<News> published;
  Hooks hooks;

  ChannelTest() {
    // Joins the results in the order they are handed over, so an expected payload also pins that
    // order.
    hooks.table = [this](const std::vector<News>& results) {
      tablesAsked.push_back(results);
      std::string t;
      for (const News& n : results) t += n.boardName + ":" + n.payload;
      return t;
    };
    hooks.published = [this](const News& n) { published.push_back(n); };
  }
  // Symbolic links are removed without being followed, so the link to /etc/passwd made in one test
  // does not touch its target.
  ~ChannelTest() override { fs::remove_all(root); }

  // Makes the directories the mailer would own, but no key and no members file: Keys() must run
  // before a board can sign or verify.
  Config Board(const std::string& name, const std::string& address) {
    fs::path d = root / name;
    fs::create_directories(d / "out");
    fs::create_directories(d / "in");
    Config c;
    c.league = "TESTLEAGUE";
    c.address = address;
    // The same for both boards, so the one whose own address is 2:250/1 acts as the coordinator.
    c.coordinator = "2:250/1";
    c.outbound = d / "out";
    c.inbound = d / "in";
    // One list directly under root, shared by both boards.
    c.members = root / "MEMBERS";
    c.key = d / "LEAGUE.KEY";
    c.spool = d / "LEAGUE";
    c.log = d / "LEAGUE.LOG";
    c.board = name + " BBS";
    c.settingsName = "VOKRINA.INI";
    return c;
  }

  // Both boards' keys, and the members list of both.
  void Keys() {
    std::string lines;
    for (Config* c : {&hub, &member}) {
      std::string out, err;
      ASSERT_EQ(KeyGen(*c, out, err), 0) << err;
      // Takes the last line of the output, the public one. The search starts at size - 2 to step
      // over the final newline: in "a\nb\n" it starts at 2, finds the newline at 1 and yields
      // "b\n". With a single line rfind gives npos, and npos + 1 is 0, so the whole text is taken.
      lines += out.substr(out.rfind('\n', out.size() - 2) + 1);
    }
    Write(root / "MEMBERS", lines);
  }

  // Returns the exit code. What was said is output and errors joined, so a test can look for a
  // message without caring which of the two carried it.
  int Out(const Config& c, std::string* said = nullptr) {
    std::string out, err;
    int code = SendOut(c, hooks, out, err);
    if (said) *said = out + err;
    return code;
  }

  // With no files named, the packets are looked for in the board's inbound; otherwise the named
  // ones are taken, as from the mailer's hook.
  int In(const Config& c, const std::vector<std::string>& files = {},
         std::string* said = nullptr) {
    std::string out, err;
    int code = TakeIn(c, hooks, files, out, err);
    if (said) *said = out + err;
    return code;
  }

  // The files the flow file attaches, without their "^".
  std::vector<std::string> Flow(const Config& c, const std::string& base) {
    // The base name is the receiver's net and node, four hex digits each: 2:250/1 gives 00fa0001,
    // as 250 is 0xfa. A flow file that is not there gives an empty list.
    std::vector<std::string> files;
    std::istringstream lines(Read(fs::path(c.outbound) / (base + ".flo")));
    for (std::string line; std::getline(lines, line);) {
      EXPECT_EQ(line[0], '^') << line;
      files.push_back(line.substr(1));
    }
    return files;
  }

  // What the member sends, delivered to the hub's inbound by the mailer.
  std::string Deliver(const Config& from, const std::string& base,
                      const Config& to) {
    // Picks the last entry, the one attached most recently. The packet is copied, not moved, so
    // the same one can be delivered a second time.
    std::vector<std::string> files = Flow(from, base);
    EXPECT_FALSE(files.empty());
    fs::path target = fs::path(to.inbound) / fs::path(files.back()).filename();
    fs::copy_file(files.back(), target, fs::copy_options::overwrite_existing);
    return target;
  }
};

TEST_F(ChannelTest, KeyGenMakesAPrivateKeyOnce) {
  std::string out, err;
  ASSERT_EQ(KeyGen(member, out, err), 0) << err;
  struct stat st;
  ASSERT_EQ(::stat(member.key.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string line = out.substr(out.rfind('\n', out.size() - 2) + 1);
  ASSERT_EQ(line.rfind("2:250/2 ", 0), 0u) << out;
  // The tail " alpha BBS\n" is 11 characters long.
  EXPECT_EQ(line.substr(line.size() - 11), " alpha BBS\n");
  // "2:250/2 " fills columns 0 to 7, so the key's text starts at 8.
  EXPECT_EQ(KeyFromText(line.substr(8, 44), kPublicKeySize).size(),
            kPublicKeySize);

  // Kept for comparison: a second run must fail and leave these bytes alone, or the public line
  // already handed out would no longer match the secret key.
  const std::string key = Read(member.key);
  out.clear();
  EXPECT_EQ(KeyGen(member, out, err), 1);
  EXPECT_NE(err.find("is there already"), std::string::npos) << err;
  EXPECT_EQ(Read(member.key), key);
}

TEST_F(ChannelTest, ASecretKeyOthersCanReadIsRefused) {
  Keys();
  std::string error;
  ASSERT_TRUE(Record(member, "10\tJoe\n", error)) << error;
  ::chmod(member.key.c_str(), 0640);
  std::string said;
  EXPECT_EQ(Out(member, &said), 1);
  EXPECT_NE(said.find("may be read by others: chmod 600"), std::string::npos)
      << said;
  // The refusal has to come before anything is attached.
  EXPECT_FALSE(fs::exists(fs::path(member.outbound) / "00fa0001.flo"));
}

// No result is recorded here, so the settings alone must make the command fail, even with nothing
// to send.
TEST_F(ChannelTest, SettingsThatAreMissingOrWrongAreNamed) {
  struct Case {
    const char* what;
    void (*change)(Config&);
    const char* said;
  } cases[] = {
      {"no league", [](Config& c) { c.league.clear(); }, "no league is set"},
      {"bad address", [](Config& c) { c.address = "2:250"; },
       "VOKRINA.INI [league] address = 2:250: not an address like 2:250/1"},
      {"no outbound", [](Config& c) { c.outbound.clear(); },
       "[league] outbound = DIR is not set"},
      {"no members file", [](Config& c) { c.members += ".missing"; },
       "the members file: "},
      {"league with a path", [](Config& c) { c.league = "../x"; },
       "not a plain name"},
  };
  Keys();
  for (const Case& c : cases) {
    // A fresh copy for each case, so one wrong setting does not carry over and hide the next.
    Config config = member;
    c.change(config);
    std::string said;
    EXPECT_EQ(Out(config, &said), 1) << c.what;
    EXPECT_NE(said.find(c.said), std::string::npos) << c.what << ": " << said;
  }
}

TEST_F(ChannelTest, OutAttachesTheNewestResultOnceAndHonoursBusyFlags) {
  Keys();
  std::string error;
  ASSERT_TRUE(Record(member, "10\tJoe\n", error)) << error;
  ASSERT_EQ(Out(member), 0);
  std::vector<std::string> first = Flow(member, "00fa0001");
  ASSERT_EQ(first.size(), 1u);
  // The mailer need not run in this program's working directory, so a relative path could lead it
  // nowhere.
  EXPECT_TRUE(fs::path(first[0]).is_absolute());
  EXPECT_EQ(fs::path(first[0]).extension(), ".vkl");
  // Nothing new: nothing more attached.
  ASSERT_EQ(Out(member), 0);
  EXPECT_EQ(Flow(member, "00fa0001"), first);

  // The mailer is in a session with the coordinator: the flow file is left
  // alone, and of two results made meanwhile only the newer waits.
  const fs::path busy = fs::path(member.outbound) / "00fa0001.bsy";
  Write(busy, "mailer\n");
  ASSERT_TRUE(Record(member, "20\tJoe\n", error));
  std::string said;
  // A busy coordinator is no failure: the packet waits and the exit code stays 0.
  ASSERT_EQ(Out(member, &said), 0);
  EXPECT_NE(said.find("is busy"), std::string::npos) << said;
  ASSERT_TRUE(Record(member, "30\tJoe\n", error));
  ASSERT_EQ(Out(member), 0);
  EXPECT_EQ(Flow(member, "00fa0001"), first);
  // The flag belongs to the mailer, so it must be neither rewritten nor removed.
  EXPECT_EQ(Read(busy), "mailer\n");
  // Two packets, not three: the attached one with 10 and the waiting one with 30, which took the
  // place of 20.
  EXPECT_EQ(Names(fs::path(member.spool) / "OUT" / "2.250.1.0").size(), 2u);

  fs::remove(busy);
  // No new Record is needed; this run attaches the packet that was waiting, after the first.
  ASSERT_EQ(Out(member), 0);
  std::vector<std::string> now = Flow(member, "00fa0001");
  ASSERT_EQ(now.size(), 2u);
  EXPECT_NE(Read(now[1]).find("30\tJoe"), std::string::npos);
  // A flag left behind by our own run would hold up later sessions and runs.
  EXPECT_FALSE(fs::exists(busy));
}

TEST_F(ChannelTest, ResultsTravelToTheCoordinatorAndTheTableBack) {
  Keys();
  std::string error;
  ASSERT_TRUE(Record(member, "120\tJoe\n", error));
  ASSERT_TRUE(Record(hub, "90\tAnn\n", error));
  ASSERT_EQ(Out(member), 0);
  ASSERT_EQ(Out(hub), 0);  // the hub's own result makes a first table
  ASSERT_EQ(published.size(), 1u);
  // The member's packet is still in its own outbound, so the first table knows the hub alone.
  EXPECT_EQ(published[0].payload, "hub BBS:90\tAnn\n");

  const std::string packet = Deliver(member, "00fa0001", hub);
  std::string said;
  // No Out follows on the hub before its table is delivered below, so this call must also attach
  // the new table for the member.
  ASSERT_EQ(In(hub, {}, &said), 0) << said;
  EXPECT_FALSE(fs::exists(packet));
  ASSERT_FALSE(tablesAsked.empty());
  EXPECT_EQ(tablesAsked.back().size(), 2u);
  ASSERT_EQ(published.size(), 2u);
  EXPECT_EQ(published[1].payload, "hub BBS:90\tAnn\nalpha BBS:120\tJoe\n");

  // The table waits for the member in the hub's outbound; the member
  // takes it in through the mailer's hook.
  published.clear();
  const std::string table = Deliver(hub, "00fa0002", member);
  ASSERT_EQ(In(member, {table}, &said), 0) << said;
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(published[0].payload, "hub BBS:90\tAnn\nalpha BBS:120\tJoe\n");
  EXPECT_EQ(published[0].board, "2:250/1");
  auto newest = NewestTable(member);
  ASSERT_TRUE(newest);
  EXPECT_EQ(newest->payload, published[0].payload);

  // The same table again (a mailer that sent it twice): refused, nothing
  // published, the file aside in bad/ and the reason in the log.
  published.clear();
  const std::string again = Deliver(hub, "00fa0002", member);
  // A refused packet is not an error, so the exit code is still 0.
  ASSERT_EQ(In(member, {again}, &said), 0);
  EXPECT_TRUE(published.empty());
  EXPECT_NE(said.find("already merged"), std::string::npos) << said;
  EXPECT_EQ(Names(fs::path(member.inbound) / "bad").size(), 1u);
  EXPECT_NE(Read(member.log).find("already merged"), std::string::npos);
}

TEST_F(ChannelTest, WhatIsRefusedGoesToBadWithItsReason) {
  Keys();
  const fs::path in = hub.inbound;
  Write(in / "garbage.vkl", "hello\n");
  // One byte over the limit, the smallest size that must be refused.
  Write(in / "huge.vkl", std::string(kMaxPacket + 1, 'x'));
  fs::create_symlink("/etc/passwd", in / "link.vkl");
  Write(in / "other.txt", "not a packet's name: left alone");
  std::string said;
  EXPECT_EQ(In(hub, {}, &said), 0) << said;
  // "bad" is the directory itself, made by the refusals; the file without a packet's name stays
  // where it was.
  EXPECT_EQ(Names(in), (std::vector<std::string>{"bad", "other.txt"}));
  EXPECT_EQ(Names(in / "bad"),
            (std::vector<std::string>{"garbage.vkl", "huge.vkl", "link.vkl"}));
  const std::string log = Read(hub.log);
  EXPECT_NE(log.find("garbage.vkl: not a league packet"), std::string::npos)
      << log;
  EXPECT_NE(log.find("huge.vkl: oversized (over 64 KB)"), std::string::npos)
      << log;
  EXPECT_NE(log.find("link.vkl: not a regular file"), std::string::npos) << log;
  // The link itself was moved, not a copy of what it points to.
  EXPECT_TRUE(fs::is_symlink(in / "bad" / "link.vkl"));
  EXPECT_TRUE(tablesAsked.empty());

  // A file the hook names that is not there is an error, not a refusal; a
  // name with control bytes is logged escaped.
  Write(in / "evil\x1b[2J.vkl", "x");
  // The absent file sets the exit code to 1, yet the other name is still handled, as its log line
  // below shows.
  EXPECT_EQ(
      In(hub,
         {(in / "missing.vkl").string(), (in / "evil\x1b[2J.vkl").string()},
         &said),
      1);
  // A raw escape byte could drive the terminal of whoever reads the log.
  EXPECT_EQ(Read(hub.log).find('\x1b'), std::string::npos);
  EXPECT_NE(Read(hub.log).find("evil\\x1b[2J.vkl"), std::string::npos);
}

}  // namespace
}  // namespace vantrel::detail::league

namespace vantrel::detail::league {
namespace {

TEST_F(ChannelTest, OutSendsTheNewestWholeRecordOfTheVisits) {
  Keys();
  std::string error;
  const std::string others = "\tJoe\n10\tAnn\n10\tBob\n10\tCal\n10\tDee\n";
  // The last payload is 37 bytes, "3000" and the 33 of the fixed part; with its "result 37" line a
  // record takes 47. All 3000 records come to 139,893 bytes, well past 64 KB.
  for (int i = 1; i <= 3000; ++i)
    ASSERT_TRUE(Record(member, std::to_string(i) + others, error)) << error;
  // A visit cut off in the middle of its record.
  {
    // The header promises 40 bytes but 6 follow, so this record is not whole and Out must fall
    // back to the one before it, number 3000.
    std::ofstream(fs::path(member.spool) / "RESULT", std::ios::app)
        << "result 40\n99\tHal";
  }
  ASSERT_EQ(Out(member), 0);
  std::vector<std::string> sent = Flow(member, "00fa0001");
  ASSERT_EQ(sent.size(), 1u);
  // The leading newline and the "sig " right behind the payload show that it was sent whole, with
  // nothing of the cut record after it.
  EXPECT_NE(Read(sent[0]).find("\n3000" + others + "sig "), std::string::npos);
  // The file grown past 64 KB is cut back to the record sent.
  const std::string left = Read(fs::path(member.spool) / "RESULT");
  ASSERT_LT(left.size(), 100u);
  // The kept record is still whole, header and all, and the torn tail is gone.
  EXPECT_EQ(left, "result 37\n3000" + others);
}

}  // namespace
}  // namespace vantrel::detail::league

namespace vantrel::detail::league {
namespace {

TEST_F(ChannelTest, AFlowFileTheMailerEditedStillCountsAsAttached) {
  Keys();
  std::string error;
  ASSERT_TRUE(Record(member, "10\tJoe\n", error)) << error;
  ASSERT_EQ(Out(member), 0);
  const fs::path flow = fs::path(member.outbound) / "00fa0001.flo";
  // Taken before the edits below, since Flow() expects "^" at the start of each line.
  const std::string packet = Flow(member, "00fa0001")[0];
  // Mailers mark what they sent or skip with "~" or "#", and some write CR
  // LF: the packet is still known there and is not attached twice.
  struct Case {
    const char* what;
    std::string flow;
  } cases[] = {
      {"sent, marked ~", "~" + packet + "\r\n"},
      {"truncate-after-send #", "#" + packet + "\r\n"},
      {"another flavour only", ""},
  };
  for (const Case& c : cases) {
    Write(flow, c.flow);
    if (c.flow.empty()) {
      // Leaves the packet named in the .clo file alone, so Out must look beyond the .flo to know
      // it is attached.
      fs::remove(flow);
      Write(fs::path(member.outbound) / "00fa0001.clo", "^" + packet + "\n");
    }
    ASSERT_EQ(Out(member), 0) << c.what;
    // An absent flow file counts as "", which the last case expects: Out must not start a new .flo
    // for a packet it finds elsewhere.
    EXPECT_EQ(fs::exists(flow) ? Read(flow) : "", c.flow) << c.what;
  }
}

}  // namespace
}  // namespace vantrel::detail::league

namespace vantrel::detail::league {
namespace {

TEST_F(ChannelTest, AResultOver64KBIsNeitherMadeNorCounted) {
  Keys();
  std::string error, said;
  // Record takes the 70000 bytes without complaint; the limit of 65536 is applied when Out makes
  // the packet.
  ASSERT_TRUE(Record(member, std::string(70000, 'x'), error)) << error;
  EXPECT_EQ(Out(member, &said), 1);
  EXPECT_NE(said.find("the result is over 64 KB"), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(fs::path(member.outbound) / "00fa0001.flo"));
  // The next, smaller result goes as usual.
  ASSERT_TRUE(Record(member, "10\tJoe\n", error));
  EXPECT_EQ(Out(member), 0);
  // One entry: the oversized result left nothing behind that blocks or joins the next one.
  EXPECT_EQ(Flow(member, "00fa0001").size(), 1u);
}

}  // namespace
}  // namespace vantrel::detail::league

namespace vantrel::detail::league {
namespace {

TEST_F(ChannelTest, FilesAKilledRunHalfWroteAreCleared) {
  Keys();
  // No visit has recorded anything yet, so the spool has to be made by hand.
  fs::create_directories(member.spool);
  Write(fs::path(member.spool) / "LEDGER.new4242", "entry half");
  // Contains ".new" too, but letters follow instead of a number, so the clearing must pass it by.
  Write(fs::path(member.spool) / "notes.newest", "the sysop's");
  // Nothing waits to be sent, and the clearing must happen all the same.
  ASSERT_EQ(Out(member), 0);
  EXPECT_FALSE(fs::exists(fs::path(member.spool) / "LEDGER.new4242"));
  EXPECT_TRUE(fs::exists(fs::path(member.spool) / "notes.newest"));
}

}  // namespace
}  // namespace vantrel::detail::league
