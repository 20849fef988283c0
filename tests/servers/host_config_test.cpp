/*
 * Checks the configuration reader, writer and lookups through their public functions. The tests
 * read a text with many kinds of settings, send a filled HostConfig through text and back, try
 * spool paths against a small list of exports, and feed in bad lines. Error messages are compared
 * word for word, so a change of wording in the parser has to be made here too.
 */
#include "host_config.h"

#include <gtest/gtest.h>

namespace testservers {
namespace {

TEST(HostConfig, ParsesEveryKindOfLine) {
  const char* text = R"(# a host
log /tmp/x.log
user alice "se cret" 1001 100 groups=100,200 home=/home/alice umask=027
group staff 50
export /export/home /tmp eng "all users"
spool /export/spool /tmp/spool
printer lp0 device=lp remote=hostb "comment=first floor" available=no operator=yes
job lp0 7 size=1024 status=printing user=alice system=pc1 file=f1 comment=
pcnfsd-versions 1
pcnfsd-v2 silent
tcp off
program nlm off
port nfs 2049
port mount 635
tsize 4096
status mount 1 MNT 13
delay 25
delay pcnfsd 2 AUTH 500
refuse pcnfsd 2 PR_ADMIN
)";
  HostConfig c;
  std::string error;
  ASSERT_TRUE(parse_host_config(text, c, error)) << error;
  // The size checks use ASSERT so that a missing entry ends the test before element 0 is read.
  ASSERT_EQ(c.users.size(), 1u);
  EXPECT_EQ(c.users[0].password, "se cret");
  EXPECT_EQ(c.users[0].groups, (std::vector<uint32_t>{100, 200}));
  // Both sides are octal, so the stored value is 23; reading the digits as decimal would give 27
  // and fail.
  EXPECT_EQ(c.users[0].umask, 027u);
  ASSERT_EQ(c.exports.size(), 1u);
  EXPECT_EQ(c.exports[0].groups, (std::vector<std::string>{"eng", "all users"}));
  EXPECT_EQ(c.spool_local_dir, "/tmp/spool");
  ASSERT_EQ(c.printers.size(), 1u);
  EXPECT_EQ(c.printers[0].comment, "first floor");
  EXPECT_FALSE(c.printers[0].available);
  EXPECT_TRUE(c.printers[0].needs_operator);
  ASSERT_EQ(c.jobs.size(), 1u);
  EXPECT_EQ(c.jobs[0].status, "printing");
  // Version 2 is off and still marked silent, because the two lines set separate flags.
  EXPECT_TRUE(c.pcnfsd_v1);
  EXPECT_FALSE(c.pcnfsd_v2);
  EXPECT_TRUE(c.pcnfsd_v2_silent);
  EXPECT_FALSE(c.tcp);
  EXPECT_FALSE(c.serve_nlm);
  EXPECT_EQ(c.nfs_port, 2049);
  EXPECT_EQ(c.fixed_port("nfs"), 2049);
  EXPECT_EQ(c.mount_port, 635);
  EXPECT_EQ(c.pcnfsd_port, 0);
  EXPECT_EQ(c.fixed_port("nlm"), 0);
  EXPECT_EQ(c.tsize, 4096u);
  EXPECT_EQ(c.status_for("mount", 1, "MNT", 0), 13);
  // No line sets a status for UMNT, so the fallback passed in comes back.
  EXPECT_EQ(c.status_for("mount", 1, "UMNT", -5), -5);
  EXPECT_EQ(c.delay_for("pcnfsd", 2, "AUTH"), 500);
  // Only version 2 of AUTH has its own delay; version 1 gets the global 25.
  EXPECT_EQ(c.delay_for("pcnfsd", 1, "AUTH"), 25);
  EXPECT_TRUE(c.refuses("pcnfsd", 2, "PR_ADMIN"));
  EXPECT_FALSE(c.refuses("pcnfsd", 2, "PR_STATUS"));
}

TEST(HostConfig, TextRoundTrips) {
  HostConfig c;
  c.log_path = "/tmp/a b.log";
  // The strings hold what needs quoting: a blank in the paths, a quote in the password and,
  // further down, a # in a comment.
  c.users.push_back({"bob", "pa\"ss", 2, 3, {4, 5}, "/home/b b", 022});
  c.exports.push_back({"/x", "/tmp", {"g"}});
  c.printers.push_back({"lp", "dev", "", "a # b", true, false});
  c.jobs.push_back({"lp", "9", "10", "queued", "bob", "pc", "f", ""});
  c.tcp = false;
  c.nfs_port = 2049;
  c.nlm_port = 65535;
  c.statuses.push_back({"pcnfsd", 2, "AUTH", 2});
  c.delays.push_back({"nfs", 2, "STATFS", 100});
  c.refused.push_back({"pcnfsd", 2, "MAPID", 0});
  HostConfig back;
  std::string error;
  ASSERT_TRUE(parse_host_config(c.to_text(), back, error)) << error << "\n" << c.to_text();
  // Equal texts cover what to_text writes; the checks after it look at single values, in case both
  // texts share the same mistake.
  EXPECT_EQ(back.to_text(), c.to_text());
  EXPECT_EQ(back.users[0].password, "pa\"ss");
  EXPECT_EQ(back.printers[0].comment, "a # b");
  EXPECT_EQ(back.nfs_port, 2049);
  EXPECT_EQ(back.nlm_port, 65535);
  EXPECT_EQ(back.mount_port, 0);
  EXPECT_TRUE(back.refuses("pcnfsd", 2, "MAPID"));
}

// The spool directory's host directory: the one given, else that of the
// export it lies in.
TEST(HostConfig, SpoolDirectoryLiesInAnExport) {
  HostConfig c;
  c.exports.push_back({"/export", "/srv/x", {}});
  // As plain text /exp is a prefix of /export, so the cases show that matching goes by whole path
  // parts: /exp/a/b passes over the first export, and /exportspool lies in neither.
  c.exports.push_back({"/exp", "/srv/y", {}});
  struct Case { const char* path; const char* local; const char* host_dir; };
  for (auto k : {Case{"/export/spool", "", "/srv/x/spool"}, Case{"/export", "", "/srv/x"},
                 Case{"/exportspool", "", ""}, Case{"/exp/a/b", "", "/srv/y/a/b"},
                 Case{"/elsewhere", "", ""}, Case{"/export/spool", "/tmp/s", "/tmp/s"}}) {
    c.spool_path = k.path;
    c.spool_local_dir = k.local;
    EXPECT_EQ(c.spool_dir_on_host(), k.host_dir) << k.path;
  }
}

TEST(HostConfig, BadLinesNameTheLine) {
  struct Case { const char* text; const char* error; };
  // Ids 0 to 32 make 33 groups, one above the limit. The string must outlive cases, which holds
  // only a pointer to its characters.
  std::string groups33 = "user u p 1 1 groups=";
  for (int i = 0; i < 33; ++i) groups33 += (i ? "," : "") + std::to_string(i);
  // The text that begins with a line break shows that empty lines are counted. Ports 0 and 65536
  // lie just outside the accepted range.
  const Case cases[] = {
      {"user alice pw x 1", "line 1: bad uid or gid"},
      {"\nuser alice pw 1 1 colour=red", "line 2: unknown user setting colour"},
      {groups33.c_str(), "line 1: more than 32 groups"},
      {"status mount 1 FROB 1", "line 1: unknown procedure mount 1 FROB"},
      {"status pcnfsd 3 AUTH 1", "line 1: unknown procedure pcnfsd 3 AUTH"},
      {"tcp maybe", "line 1: tcp must be on or off"},
      {"printer lp \"open", "line 1: unclosed quote"},
      {"frobnicate", "line 1: unknown or malformed setting: frobnicate"},
      {"delay -4", "line 1: bad delay"},
      {"pcnfsd-versions 3", "line 1: versions must be 1, 2 or 1,2"},
      {"port nfs 0", "line 1: bad port 0"},
      {"port nfs 65536", "line 1: bad port 65536"},
      {"port nfs -1", "line 1: bad port -1"},
      {"port nfs", "line 1: unknown or malformed setting: port"},
      {"port portmap 111", "line 1: unknown program portmap"},
      {"port nfs 2049\nport mount 2049", "line 2: port 2049 already given to nfs"},
      {"refuse pcnfsd 1 PR_QUEUE", "line 1: unknown procedure pcnfsd 1 PR_QUEUE"},
  };
  for (const auto& c : cases) {
    HostConfig out;
    // Differs from the default of 8192, so the check after the call notices a reset to defaults as
    // well as a partial result.
    out.tsize = 1;
    std::string error;
    EXPECT_FALSE(parse_host_config(c.text, out, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(out.tsize, 1u);
  }
}

}  // namespace
}  // namespace testservers
