// The fake NFS host against rpcinfo and plain libtirpc clients.
#include <netinet/in.h>
#include <signal.h>
#include <rpc/rpc.h>
#include <sys/socket.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <fstream>

#include <gtest/gtest.h>

#include "fake_host.h"
#include "mount1.h"
#include "nfs2.h"
#include "pcnfsd.h"

namespace testservers {
namespace {

// Stands in for the argument or result of procedures that have none: it moves no bytes and reports
// success.
bool_t xdr_nothing(XDR*, void*) { return TRUE; }

// Scrambles a name or password the way the PCNFSD protocol sends it: XOR with 0x5b, kept to 7
// bits. "bob" becomes "949", since 0x62 ^ 0x5b = 0x39 and 0x6f ^ 0x5b = 0x34. Applying it twice
// gives ASCII text back. The input must not contain '[' (0x5b), which would turn into NUL and end
// the C string early.
std::string scramble(const std::string& s) {
  std::string out;
  for (unsigned char c : s) out += static_cast<char>((c ^ 0x5b) & 0x7f);
  return out;
}

// status may be null for callers that look at the text alone; otherwise it gets the exit status,
// or -1 when rpcinfo could not run or did not end in time.
std::string rpcinfo(const std::vector<std::string>& args, int* status = nullptr) {
  std::vector<std::string> argv = {"/usr/sbin/rpcinfo"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string out;
  int rc = run_program(argv, out);
  if (status) *status = rc;
  return out;
}

// Whether rpcinfo -p lists program/version/proto at port.
bool listed(const std::string& table, int program, int version, const char* proto, unsigned port) {
  // The columns are program, version, protocol and port. The heading line fails at the first
  // number and is skipped without special handling.
  std::istringstream in(table);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    long p = 0, v = 0;
    std::string pr;
    unsigned po = 0;
    if (w >> p >> v >> pr >> po && p == program && v == version && pr == proto && po == port)
      return true;
  }
  return false;
}

// Leaves the port out, for checks that a registration is absent, where an entry at whatever port
// would be wrong.
bool listed_any(const std::string& table, int program, int version, const char* proto) {
  std::istringstream in(table);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    long p = 0, v = 0;
    std::string pr;
    if (w >> p >> v >> pr && p == program && v == version && pr == proto) return true;
  }
  return false;
}

// Fills config_ with a small host that the tests share: two users, two exports, two printers and
// two jobs on lp0, one job for each user. A test changes config_ before it starts host_, since the
// configuration is written out at that moment. The expected ids, counts and names in the tests
// below depend on these values.
class FakeHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = make_server_dir("fake-host-test");
    ASSERT_FALSE(root_.empty());
    std::filesystem::create_directories(root_ + "/home");
    std::filesystem::create_directories(root_ + "/spool");
    // The last field is an octal umask. Alice's three groups are the ones the version 2 AUTH test
    // counts.
    config_.users.push_back({"alice", "wonderland", 1001, 100, {100, 200, 300}, "/home/alice", 022});
    config_.users.push_back({"bob", "builder", 1002, 101, {}, "", 077});
    config_.exports.push_back({"/export/home", root_ + "/home", {"eng"}});
    config_.exports.push_back({"/export/spool", root_ + "/spool", {}});
    config_.spool_path = "/export/spool";
    config_.spool_local_dir = root_ + "/spool";
    config_.printers.push_back({"lp0", "lp", "printhost", "first floor", true, false});
    config_.printers.push_back({"lp1", "lp1", "", "", false, true});
    // Ids 41 and 42 make 43 the id the tests expect for the next job that is started.
    config_.jobs.push_back({"lp0", "41", "1024", "printing", "alice", "pc1", "a.prn", ""});
    config_.jobs.push_back({"lp0", "42", "2048", "queued", "bob", "pc2", "b.prn", ""});
  }
  void TearDown() override {
    // The host serves directories below root_, so it has to end before they are removed. Stopping
    // here is harmless when the test has already stopped it: stop() then finds no child.
    host_.stop();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Uses EXPECT because ASSERT needs a function that returns void; callers assert that the handle
  // is not null before they use it, and destroy it themselves.
  CLIENT* client(rpcprog_t program, rpcvers_t version, const char* netid) {
    CLIENT* c = clnt_create("127.0.0.1", program, version, netid);
    EXPECT_NE(c, nullptr) << clnt_spcreateerror("clnt_create");
    return c;
  }

  std::string root_;
  HostConfig config_;
  FakeHost host_;
  // Five seconds for one whole RPC call, used by the tests unless they expect no answer.
  timeval timeout_{5, 0};
};

// Compares two independent views: the ports in the host's ready line and the table rpcbind hands
// to rpcinfo. After a stop the same programs must be gone from that table.
TEST_F(FakeHostTest, RegistersEveryProgramAndRemovesThemOnStop) {
  ASSERT_TRUE(host_.start(config_)) << host_.error();
  std::string table = rpcinfo({"-p", "127.0.0.1"});
  struct Reg { const char* name; int program; int version; };
  const Reg regs[] = {{"pcnfsd", 150001, 1}, {"pcnfsd", 150001, 2}, {"mount", 100005, 1},
                      {"nfs", 100003, 2}, {"nlm", 100021, 3}};
  for (const auto& r : regs)
    for (const char* proto : {"udp", "tcp"}) {
      // The ready line has one port for a program and transport, so both pcnfsd versions are
      // looked up under the same key and must be registered at the same port.
      unsigned port = host_.port(r.name, proto);
      EXPECT_NE(port, 0u) << r.name << " " << proto;
      EXPECT_TRUE(listed(table, r.program, r.version, proto, port))
          << r.program << " " << r.version << " " << proto << " " << port << "\n" << table;
    }
  // stop() returns after the child has ended, so the table read next shows what the host left
  // behind.
  EXPECT_TRUE(host_.stop());
  table = rpcinfo({"-p", "127.0.0.1"});
  for (const auto& r : regs)
    for (const char* proto : {"udp", "tcp"})
      EXPECT_FALSE(listed_any(table, r.program, r.version, proto)) << r.program << "\n" << table;
}

TEST_F(FakeHostTest, RpcinfoReachesNullOfEveryVersionOnBothTransports) {
  ASSERT_TRUE(host_.start(config_)) << host_.error();
  const char* programs[][2] = {{"150001", "1"}, {"150001", "2"}, {"100005", "1"},
                               {"100003", "2"}, {"100021", "3"}};
  // For each version UDP is asked before TCP; the order of the log entries checked at the end
  // rests on this.
  for (const auto& p : programs)
    for (const char* flag : {"-u", "-t"}) {
      int status = -1;
      std::string out = rpcinfo({flag, "127.0.0.1", p[0], p[1]}, &status);
      EXPECT_EQ(status, 0) << flag << " " << p[0] << " " << p[1] << ": " << out;
      EXPECT_NE(out.find("ready and waiting"), std::string::npos) << out;
    }
  // nlm is asked last, so once its two entries are in the log the earlier ones can be counted.
  ASSERT_TRUE(host_.wait_for_calls("nlm", "NULL", 2));
  auto nulls = host_.calls("pcnfsd", "NULL");
  // Two versions over two transports make four calls. The first two belong to version 1, first
  // over UDP and then over TCP.
  ASSERT_EQ(nulls.size(), 4u);
  EXPECT_EQ(nulls[0].transport, "udp");
  EXPECT_EQ(nulls[1].transport, "tcp");
}

TEST_F(FakeHostTest, FixedNfsPortAnswersNullAndIsWhatRpcbindGives) {
  // The member pointer names the field that receives the picked port, so the same helper could fix
  // the port of another program.
  ASSERT_TRUE(host_.start_at_free_port(config_, &HostConfig::nfs_port)) << host_.error();
  const unsigned fixed = host_.port("nfs", "udp");
  EXPECT_GE(fixed, kFreePortLowest);
  EXPECT_LE(fixed, kFreePortHighest);
  EXPECT_EQ(host_.port("nfs", "tcp"), fixed);
  // The others stay ephemeral.
  EXPECT_NE(host_.port("mount", "udp"), fixed);
  // Needed beside the check above, which would also pass with 0, the value for a program that is
  // not served.
  EXPECT_NE(host_.port("mount", "udp"), 0u);

  std::string table = rpcinfo({"-p", "127.0.0.1"});
  EXPECT_TRUE(listed(table, 100003, 2, "udp", fixed)) << fixed << "\n" << table;
  EXPECT_TRUE(listed(table, 100003, 2, "tcp", fixed)) << fixed << "\n" << table;
  // NULL at that port without asking rpcbind, on both transports.
  for (const char* flag : {"-u", "-t"}) {
    int status = -1;
    std::string out = rpcinfo({"-n", std::to_string(fixed), flag, "127.0.0.1", "100003", "2"}, &status);
    EXPECT_EQ(status, 0) << flag << ": " << out;
    EXPECT_NE(out.find("ready and waiting"), std::string::npos) << out;
  }
  ASSERT_TRUE(host_.wait_for_calls("nfs", "NULL", 2));
  auto nulls = host_.calls("nfs", "NULL");
  EXPECT_EQ(nulls[0].transport, "udp");
  EXPECT_EQ(nulls[1].transport, "tcp");
}

// Takes the port with a plain socket first, so the host has to fail at making its transport and
// say so through its exit status.
TEST_F(FakeHostTest, FixedPortTakenElsewhereFailsToStart) {
  const uint16_t port = pick_free_port();
  ASSERT_NE(port, 0);
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in sin{};
  sin.sin_family = AF_INET;
  sin.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sin.sin_port = htons(port);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&sin), sizeof sin), 0);
  // The socket holds the UDP side alone, so this also shows that a port free on just one transport
  // does not count as free.
  EXPECT_FALSE(port_is_free(port));
  config_.nfs_port = port;
  // The status 768 expected in the message is 3 * 256: a wait status keeps the exit status in its
  // second byte.
  EXPECT_FALSE(host_.start(config_, 5000));
  // Exit status 3: the transport could not be made.
  EXPECT_NE(host_.error().find("(wait status 768)"), std::string::npos) << host_.error();
  // A closed UDP socket gives its port back at once, so the port must count as free again right
  // away.
  close(fd);
  EXPECT_TRUE(port_is_free(port));
}

TEST(FreePort, BelowTheNfsLimitAndFreeOnBothTransports) {
  for (int i = 0; i < 5; ++i) {
    uint16_t port = pick_free_port();
    ASSERT_GE(port, kFreePortLowest);
    ASSERT_LE(port, kFreePortHighest);
    EXPECT_TRUE(port_is_free(port));
  }
  // Binding to port 0 makes the kernel choose some free port and would succeed, so 0 needs an
  // answer of its own.
  EXPECT_FALSE(port_is_free(0));
}

// Tries a right password, a wrong one and an unknown user on one connection, then checks the log
// for the same three calls in the same order.
TEST_F(FakeHostTest, Version2AuthAnswersTheUsersIdentity) {
  ASSERT_TRUE(host_.start(config_)) << host_.error();
  CLIENT* c = client(PCNFSDPROG, PCNFSDV2, "udp");
  ASSERT_NE(c, nullptr);
  struct Case { std::string user, password; arstat stat; };
  const Case cases[] = {{"alice", "wonderland", AUTH_RES_OK},
                        {"alice", "wrong", AUTH_RES_FAIL},
                        {"nosuch", "x", AUTH_RES_FAIL}};
  for (const auto& k : cases) {
    // The argument structure holds bare pointers, so these strings have to outlive the call.
    std::string u = scramble(k.user), p = scramble(k.password);
    std::string system = "pc1", comment = "Halcyra  Skerryvane 4.00  08/10/95 02:50";
    v2_auth_args args{system.data(), u.data(), p.data(), comment.data()};
    // Zeroed because XDR allocates memory for a string or array when it decodes into a null
    // pointer; a stray value would be written through instead.
    v2_auth_results res{};
    ASSERT_EQ(clnt_call(c, PCNFSD2_AUTH, (xdrproc_t)xdr_v2_auth_args, (char*)&args,
                        (xdrproc_t)xdr_v2_auth_results, (char*)&res, timeout_),
              RPC_SUCCESS);
    EXPECT_EQ(res.stat, k.stat) << k.user;
    if (k.stat == AUTH_RES_OK) {
      EXPECT_EQ(res.uid, 1001u);
      EXPECT_EQ(res.gid, 100u);
      // Fatal, because the next line reads the third element.
      ASSERT_EQ(res.gids.gids_len, 3u);
      EXPECT_EQ(res.gids.gids_val[2], 300u);
      EXPECT_STREQ(res.home, "/home/alice");
      EXPECT_EQ(res.def_umask, 022);
    }
    // Gives back what decoding allocated. This is done for refused logins too, as their reply can
    // carry strings as well.
    xdr_free((xdrproc_t)xdr_v2_auth_results, (char*)&res);
  }
  clnt_destroy(c);
  auto calls = host_.calls("pcnfsd", "AUTH");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].version, 2);
  EXPECT_EQ(calls[0].get("auth"), "none");
  EXPECT_EQ(calls[0].get("system"), "pc1");
  EXPECT_EQ(calls[0].get("user"), "alice");
  EXPECT_EQ(calls[0].get("password"), "match");
  // The double blanks must come back unchanged, so the log has to keep blanks inside a value.
  EXPECT_EQ(calls[0].get("comment"), "Halcyra  Skerryvane 4.00  08/10/95 02:50");
  EXPECT_EQ(calls[1].get("password"), "nomatch");
  // The log gives the status as a number. An unknown user gets the same status as a wrong
  // password, so the reply does not tell which of the two was wrong.
  EXPECT_EQ(calls[2].get("status"), "2");
  // The password never reaches the log.
  for (const auto& call : host_.calls()) EXPECT_EQ(call.line.find("wonder"), std::string::npos);
}

// Covers both sides of a host without version 2: version 1 still authenticates, and a version 2
// call is turned away with the range of versions that is served.
TEST_F(FakeHostTest, Version1OnlyHostRefusesVersion2) {
  config_.pcnfsd_v2 = false;
  ASSERT_TRUE(host_.start(config_)) << host_.error();
  std::string table = rpcinfo({"-p", "127.0.0.1"});
  EXPECT_TRUE(listed_any(table, 150001, 1, "udp"));
  EXPECT_FALSE(listed_any(table, 150001, 2, "udp"));
  CLIENT* c = client(PCNFSDPROG, PCNFSDVERS, "udp");
  ASSERT_NE(c, nullptr);
  std::string u = scramble("bob"), p = scramble("builder");
  // Version 1 sends just the user and the password, both scrambled; it has no system name or
  // comment.
  auth_args args{u.data(), p.data()};
  auth_results res{};
  ASSERT_EQ(clnt_call(c, PCNFSD_AUTH, (xdrproc_t)xdr_auth_args, (char*)&args,
                      (xdrproc_t)xdr_auth_results, (char*)&res, timeout_),
            RPC_SUCCESS);
  EXPECT_EQ(res.stat, AUTH_RES_OK);
  EXPECT_EQ(res.uid, 1002u);
  EXPECT_EQ(res.gid, 101u);
  clnt_destroy(c);
  // rpcbind hands out the address of any version; the call itself is refused.
  c = client(PCNFSDPROG, PCNFSDV2, "udp");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(clnt_call(c, PCNFSD2_NULL, (xdrproc_t)xdr_nothing, nullptr, (xdrproc_t)xdr_nothing,
                      nullptr, timeout_),
            RPC_PROGVERSMISMATCH);
  // The details of the error belong to the last call on this handle, so they are read before the
  // handle is destroyed. Low and high are both 1, because version 1 is the one version served.
  rpc_err err{};
  clnt_geterr(c, &err);
  EXPECT_EQ(err.re_vers.low, 1u);
  EXPECT_EQ(err.re_vers.high, 1u);
  clnt_destroy(c);
}

// Also turns TCP off, to check that a transport that is not served has port 0 and no entry in
// rpcbind.
TEST_F(FakeHostTest, SilentVersion2LogsButNeverAnswers) {
  config_.pcnfsd_v2_silent = true;
  config_.tcp = false;
  ASSERT_TRUE(host_.start(config_)) << host_.error();
  EXPECT_EQ(host_.port("mount", "tcp"), 0u);
  EXPECT_FALSE(listed_any(rpcinfo({"-p", "127.0.0.1"}), 100005, 1, "tcp"));
  CLIENT* c = client(PCNFSDPROG, PCNFSDV2, "udp");
  ASSERT_NE(c, nullptr);
  // This call is meant to run out, so it gets one second instead of the five of timeout_.
  timeval short_wait{1, 0};
  EXPECT_EQ(clnt_call(c, PCNFSD2_NULL, (xdrproc_t)xdr_nothing, nullptr, (xdrproc_t)xdr_nothing,
                      nullptr, short_wait),
            RPC_TIMEDOUT);
  clnt_destroy(c);
  // At least one, because a UDP client may send the call again while it waits.
  EXPECT_GE(host_.calls("pcnfsd", "NULL").size(), 1u);
}

// A client's resend (the same xid from the same caller, right after the
// call) is served and logged once; the same xid from another caller, or a
// new xid, is a call of its own.
TEST_F(FakeHostTest, AResendOfTheCallJustServedIsServedAndLoggedOnce) {
  config_.tcp = false;
  ASSERT_TRUE(host_.start(config_)) << host_.error();
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(static_cast<uint16_t>(host_.port("pcnfsd", "udp")));
  // Builds the call by hand because the test has to choose the xid, which a libtirpc client picks
  // for itself. The ten words go out in network byte order as 40 bytes.
  auto null_call = [](uint32_t xid) {
    // xid, CALL, RPC 2, pcnfsd 2 NULL, AUTH_NONE credential and verifier.
    const uint32_t words[10] = {xid, 0, 2, PCNFSDPROG, PCNFSDV2, PCNFSD2_NULL, 0, 0, 0, 0};
    std::vector<uint32_t> call;
    for (uint32_t w : words) call.push_back(htonl(w));
    return call;
  };
  // Neither socket is bound, so the kernel gives each a source port of its own on its first send.
  // To the host they are two different callers.
  int a = socket(AF_INET, SOCK_DGRAM, 0), b = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  // A missing reply makes recv fail after ten seconds instead of hanging the test; reply_xid then
  // gives 0, which matches none of the xids used.
  timeval wait{10, 0};
  for (int fd : {a, b}) ASSERT_EQ(setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait), 0);
  auto send_call = [&](int fd, uint32_t xid) {
    auto call = null_call(xid);
    const size_t bytes = call.size() * sizeof call[0];
    return sendto(fd, call.data(), bytes, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == static_cast<ssize_t>(bytes);
  };
  // The xid is the first word of a reply, so four bytes are enough to tell which call was
  // answered.
  auto reply_xid = [](int fd) {
    uint32_t reply[16];
    ssize_t n = recv(fd, reply, sizeof reply, 0);
    return n >= 4 ? ntohl(reply[0]) : 0u;
  };
  ASSERT_TRUE(send_call(a, 7));
  ASSERT_TRUE(send_call(a, 7));  // the resend
  ASSERT_TRUE(send_call(a, 8));
  ASSERT_TRUE(send_call(b, 8));  // another caller's own call
  EXPECT_EQ(reply_xid(a), 7u);
  // If the resend were answered as well, its reply with xid 7 would arrive here in place of 8.
  EXPECT_EQ(reply_xid(a), 8u);
  EXPECT_EQ(reply_xid(b), 8u);  // the host has read every call before it
  close(a);
  close(b);
  // Four datagrams make three calls: 7 and 8 from the first socket and 8 from the second.
  EXPECT_EQ(host_.calls("pcnfsd", "NULL").size(), 3u);
}

// Follows the path of a real client on each transport: mount gives a file handle, and NFS must
// accept that handle and describe the directory behind it. A changed handle must be refused.
TEST_F(FakeHostTest, MountHandsOutHandlesThatNfsAnswersFor) {
  ASSERT_TRUE(host_.start(config_)) << host_.error();
  for (const char* netid : {"udp", "tcp"}) {
    CLIENT* m = client(MOUNTPROG, MOUNTVERS, netid);
    ASSERT_NE(m, nullptr);
    // The XDR types want char*, but encoding only reads the text, so casting away const on a
    // literal does no harm.
    mnt1_dirpath path = const_cast<char*>("/export/home");
    mnt1_fhstatus fhs{};
    ASSERT_EQ(clnt_call(m, MOUNTPROC_MNT, (xdrproc_t)xdr_mnt1_dirpath, (char*)&path,
                        (xdrproc_t)xdr_mnt1_fhstatus, (char*)&fhs, timeout_),
              RPC_SUCCESS);
    ASSERT_EQ(fhs.fhs_status, 0u);
    // An unknown path is reported in the status of the reply; the RPC call itself still succeeds.
    mnt1_dirpath unknown = const_cast<char*>("/export/none");
    mnt1_fhstatus missing{};
    ASSERT_EQ(clnt_call(m, MOUNTPROC_MNT, (xdrproc_t)xdr_mnt1_dirpath, (char*)&unknown,
                        (xdrproc_t)xdr_mnt1_fhstatus, (char*)&missing, timeout_),
              RPC_SUCCESS);
    EXPECT_EQ(missing.fhs_status, 2u);
    // The reply is a linked list that XDR allocates node by node. It comes in the order of the
    // configuration, so /export/home is first, with its group, and /export/spool follows.
    mnt1_exports exports = nullptr;
    ASSERT_EQ(clnt_call(m, MOUNTPROC_EXPORT, (xdrproc_t)xdr_nothing, nullptr,
                        (xdrproc_t)xdr_mnt1_exports, (char*)&exports, timeout_),
              RPC_SUCCESS);
    ASSERT_NE(exports, nullptr);
    EXPECT_STREQ(exports->ex_dir, "/export/home");
    ASSERT_NE(exports->ex_groups, nullptr);
    EXPECT_STREQ(exports->ex_groups->gr_name, "eng");
    ASSERT_NE(exports->ex_next, nullptr);
    EXPECT_STREQ(exports->ex_next->ex_dir, "/export/spool");
    xdr_free((xdrproc_t)xdr_mnt1_exports, (char*)&exports);
    clnt_destroy(m);

    CLIENT* n = client(NFS_PROGRAM, NFS_VERSION, netid);
    ASSERT_NE(n, nullptr);
    nfs2_fh fh;
    // The handle lies inside fhs as a plain array, so it can still be used after the mount client
    // is gone.
    std::memcpy(fh.data, fhs.mnt1_fhstatus_u.fhs_fhandle, NFS_FHSIZE);
    nfs2_attrstat attr{};
    ASSERT_EQ(clnt_call(n, NFSPROC_GETATTR, (xdrproc_t)xdr_nfs2_fh, (char*)&fh,
                        (xdrproc_t)xdr_nfs2_attrstat, (char*)&attr, timeout_),
              RPC_SUCCESS);
    struct stat st{};
    // The local directory is the reference for the attributes the host must report.
    ASSERT_EQ(stat((root_ + "/home").c_str(), &st), 0);
    ASSERT_EQ(attr.status, NFS_OK);
    EXPECT_EQ(attr.nfs2_attrstat_u.attributes.type, NFDIR);
    // Compares the full st_mode, so the file type bits have to be sent along with the permissions.
    EXPECT_EQ(attr.nfs2_attrstat_u.attributes.mode, st.st_mode);
    // The file id has 32 bits in NFS version 2, so a longer inode number is cut in the same way
    // here: 0x100000005 would be compared as 5.
    EXPECT_EQ(attr.nfs2_attrstat_u.attributes.fileid, static_cast<u_int>(st.st_ino));
    nfs2_statfsres fs{};
    ASSERT_EQ(clnt_call(n, NFSPROC_STATFS, (xdrproc_t)xdr_nfs2_fh, (char*)&fh,
                        (xdrproc_t)xdr_nfs2_statfsres, (char*)&fs, timeout_),
              RPC_SUCCESS);
    ASSERT_EQ(fs.status, NFS_OK);
    EXPECT_EQ(fs.nfs2_statfsres_u.info.tsize, 8192u);
    EXPECT_GT(fs.nfs2_statfsres_u.info.blocks, 0u);
    fh.data[5] ^= 1;  // another run's cookie
    ASSERT_EQ(clnt_call(n, NFSPROC_GETATTR, (xdrproc_t)xdr_nfs2_fh, (char*)&fh,
                        (xdrproc_t)xdr_nfs2_attrstat, (char*)&attr, timeout_),
              RPC_SUCCESS);
    EXPECT_EQ(attr.status, NFSERR_STALE);
    clnt_destroy(n);
  }
  auto mnts = host_.calls("mount", "MNT");
  // Two MNT calls per transport: entries 0 and 1 came over UDP, 2 and 3 over TCP. Entry 1 is the
  // unknown path.
  ASSERT_EQ(mnts.size(), 4u);
  EXPECT_EQ(mnts[0].get("path"), "/export/home");
  EXPECT_EQ(mnts[0].transport, "udp");
  EXPECT_EQ(mnts[2].transport, "tcp");
  EXPECT_EQ(mnts[1].get("status"), "2");
}

TEST_F(FakeHostTest, StatusKnobAndUnixCredentialAreHonoured) {
  // Forces status 13 on MNT for a path that the mount test above gets with 0, so the 13 can come
  // only from this setting.
  config_.statuses.push_back({"mount", 1, "MNT", 13});
  ASSERT_TRUE(host_.start(config_)) << host_.error();
  CLIENT* m = client(MOUNTPROG, MOUNTVERS, "udp");
  ASSERT_NE(m, nullptr);
  gid_t groups[] = {7, 8};
  // Replaces the credential of the handle with a Unix one. 0xFFFFFFFE is -2 as a signed number,
  // and the log has to show it unsigned as 4294967294.
  m->cl_auth = authunix_create(const_cast<char*>("pc1"), 0xFFFFFFFE, 0xFFFFFFFE, 2, groups);
  mnt1_dirpath path = const_cast<char*>("/export/home");
  mnt1_fhstatus fhs{};
  ASSERT_EQ(clnt_call(m, MOUNTPROC_MNT, (xdrproc_t)xdr_mnt1_dirpath, (char*)&path,
                      (xdrproc_t)xdr_mnt1_fhstatus, (char*)&fhs, timeout_),
            RPC_SUCCESS);
  EXPECT_EQ(fhs.fhs_status, 13u);
  // clnt_destroy does not free the credential, so it is destroyed by hand while the handle that
  // points to it still exists.
  auth_destroy(m->cl_auth);
  clnt_destroy(m);
  auto mnts = host_.calls("mount", "MNT");
  ASSERT_EQ(mnts.size(), 1u);
  EXPECT_EQ(mnts[0].get("auth"), "unix");
  EXPECT_EQ(mnts[0].get("cred_machine"), "pc1");
  EXPECT_EQ(mnts[0].get("cred_uid"), "4294967294");
  EXPECT_EQ(mnts[0].get("cred_gids"), "7,8");
}

// Walks the queue lp0 through one sequence that changes it, so the order of the calls matters: a
// job is started, the queue is read, then jobs are cancelled. The expected lengths and ids depend
// on the steps before them.
TEST_F(FakeHostTest, PrintQueueProceduresWorkOnTheConfiguredQueues) {
  {
    // Each temporary stream closes at the end of its statement, so the host finds finished files:
    // one of 5 bytes and an empty one.
    std::ofstream(root_ + "/spool/job.prn") << "hello";
    std::ofstream(root_ + "/spool/empty.prn");
  }
  ASSERT_TRUE(host_.start(config_)) << host_.error();
  CLIENT* c = client(PCNFSDPROG, PCNFSDV2, "udp");
  ASSERT_NE(c, nullptr);
  // Writable arrays because the argument structures take char*; empty fills the comment and option
  // fields.
  char empty[] = "", pc[] = "pc1", lp0[] = "lp0", alice[] = "alice";

  v2_pr_list_results list{};
  ASSERT_EQ(clnt_call(c, PCNFSD2_PR_LIST, (xdrproc_t)xdr_nothing, nullptr,
                      (xdrproc_t)xdr_v2_pr_list_results, (char*)&list, timeout_),
            RPC_SUCCESS);
  ASSERT_NE(list.printers, nullptr);
  EXPECT_STREQ(list.printers->pn, "lp0");
  EXPECT_STREQ(list.printers->remhost, "printhost");
  // The list must hold exactly the two configured printers, so the second node ends it.
  ASSERT_NE(list.printers->pr_next, nullptr);
  EXPECT_EQ(list.printers->pr_next->pr_next, nullptr);
  xdr_free((xdrproc_t)xdr_v2_pr_list_results, (char*)&list);

  v2_pr_init_args init{pc, lp0, empty};
  v2_pr_init_results init_res{};
  ASSERT_EQ(clnt_call(c, PCNFSD2_PR_INIT, (xdrproc_t)xdr_v2_pr_init_args, (char*)&init,
                      (xdrproc_t)xdr_v2_pr_init_results, (char*)&init_res, timeout_),
            RPC_SUCCESS);
  EXPECT_EQ(init_res.stat, PI_RES_OK);
  // The reply names the directory as a client would mount it, not the local folder that the host
  // works in.
  EXPECT_STREQ(init_res.dir, "/export/spool");
  xdr_free((xdrproc_t)xdr_v2_pr_init_results, (char*)&init_res);

  struct StartCase { const char* file; psrstat stat; };
  // A missing file, an empty file and a name that leads out of the spool directory are refused
  // with three different results. Only the first case adds a job.
  for (auto k : {StartCase{"job.prn", PS_RES_OK}, StartCase{"gone.prn", PS_RES_NO_FILE},
                 StartCase{"empty.prn", PS_RES_NULL}, StartCase{"../x", PS_RES_FAIL}}) {
    v2_pr_start_args start{pc, lp0, alice, const_cast<char*>(k.file), empty, 1, empty};
    v2_pr_start_results res{};
    ASSERT_EQ(clnt_call(c, PCNFSD2_PR_START, (xdrproc_t)xdr_v2_pr_start_args, (char*)&start,
                        (xdrproc_t)xdr_v2_pr_start_results, (char*)&res, timeout_),
              RPC_SUCCESS);
    EXPECT_EQ(res.stat, k.stat) << k.file;
    if (k.stat == PS_RES_OK) {
      // The configured jobs are 41 and 42, so the new one gets 43.
      EXPECT_STREQ(res.id, "43");
    }
    xdr_free((xdrproc_t)xdr_v2_pr_start_results, (char*)&res);
  }

  v2_pr_queue_args q{lp0, pc, alice, TRUE, empty};
  v2_pr_queue_results qr{};
  ASSERT_EQ(clnt_call(c, PCNFSD2_PR_QUEUE, (xdrproc_t)xdr_v2_pr_queue_args, (char*)&q,
                      (xdrproc_t)xdr_v2_pr_queue_results, (char*)&qr, timeout_),
            RPC_SUCCESS);
  // The length counts the whole queue, 41, 42 and 43, although only Alice's jobs were asked for;
  // 41 and 43 are hers, so two are shown.
  EXPECT_EQ(qr.qlen, 3);
  EXPECT_EQ(qr.qshown, 2);
  ASSERT_NE(qr.jobs, nullptr);
  EXPECT_STREQ(qr.jobs->id, "41");
  EXPECT_STREQ(qr.jobs->status, "printing");
  ASSERT_NE(qr.jobs->pr_next, nullptr);
  EXPECT_STREQ(qr.jobs->pr_next->id, "43");
  // The size of the started job is that of its file: "hello" has 5 bytes.
  EXPECT_STREQ(qr.jobs->pr_next->size, "5");
  xdr_free((xdrproc_t)xdr_v2_pr_queue_results, (char*)&qr);

  struct CancelCase { const char* printer; const char* id; pcrstat stat; };
  // The order of the cases matters. Job 42 belongs to Bob and stays; 41 can be cancelled once, and
  // the same request again then finds no such job.
  for (auto k : {CancelCase{"lp0", "42", PC_RES_NOT_OWNER}, CancelCase{"lp0", "99", PC_RES_NO_SUCH_JOB},
                 CancelCase{"lpx", "41", PC_RES_NO_SUCH_PRINTER}, CancelCase{"lp0", "41", PC_RES_OK},
                 CancelCase{"lp0", "41", PC_RES_NO_SUCH_JOB}}) {
    v2_pr_cancel_args a{const_cast<char*>(k.printer), pc, alice, const_cast<char*>(k.id), empty};
    v2_pr_cancel_results r{};
    ASSERT_EQ(clnt_call(c, PCNFSD2_PR_CANCEL, (xdrproc_t)xdr_v2_pr_cancel_args, (char*)&a,
                        (xdrproc_t)xdr_v2_pr_cancel_results, (char*)&r, timeout_),
              RPC_SUCCESS);
    EXPECT_EQ(r.stat, k.stat) << k.printer << " " << k.id;
    xdr_free((xdrproc_t)xdr_v2_pr_cancel_results, (char*)&r);
  }

  // lp1 was configured with false and true in its last two fields, which come back as not
  // available and needing an operator. It has no jobs.
  v2_pr_status_args sa{const_cast<char*>("lp1"), empty};
  v2_pr_status_results sr{};
  ASSERT_EQ(clnt_call(c, PCNFSD2_PR_STATUS, (xdrproc_t)xdr_v2_pr_status_args, (char*)&sa,
                      (xdrproc_t)xdr_v2_pr_status_results, (char*)&sr, timeout_),
            RPC_SUCCESS);
  EXPECT_EQ(sr.stat, PI_RES_OK);
  EXPECT_FALSE(sr.avail);
  EXPECT_TRUE(sr.needs_operator);
  EXPECT_EQ(sr.qlen, 0);
  xdr_free((xdrproc_t)xdr_v2_pr_status_results, (char*)&sr);
  clnt_destroy(c);

  auto queue_calls = host_.calls("pcnfsd", "PR_QUEUE");
  ASSERT_EQ(queue_calls.size(), 1u);
  EXPECT_EQ(queue_calls[0].get("just_mine"), "true");
  EXPECT_EQ(host_.calls("pcnfsd", "PR_START").at(0).get("copies"), "1");
}

// The queue as the published protocol gives it: every job keeps its place in
// the whole queue when only one user's jobs are shown; a requeue moves a job
// and a negative place is refused; the spool directory lies in an export, so
// PR_START finds the file there without a directory of its own configured.
TEST_F(FakeHostTest, QueuePositionsRequeueAndTheSpoolDirectoryOfAnExport) {
  config_.spool_local_dir.clear();
  // Adds a second job for Alice behind Bob's, so a list of her jobs alone has a gap in the middle.
  config_.jobs.push_back({"lp0", "43", "10", "queued", "alice", "pc1", "c.prn", ""});
  std::ofstream(root_ + "/spool/job.prn") << "hello";
  ASSERT_TRUE(host_.start(config_)) << host_.error();
  CLIENT* c = client(PCNFSDPROG, PCNFSDV2, "udp");
  ASSERT_NE(c, nullptr);
  char empty[] = "", pc[] = "pc1", lp0[] = "lp0", alice[] = "alice";
  // Returns the queue as pairs of position and id. The ids are copied into strings because freeing
  // the reply releases the list they come from.
  auto positions = [&](bool_t mine) {
    v2_pr_queue_args q{lp0, pc, alice, mine, empty};
    v2_pr_queue_results qr{};
    std::vector<std::pair<int, std::string>> seen;
    EXPECT_EQ(clnt_call(c, PCNFSD2_PR_QUEUE, (xdrproc_t)xdr_v2_pr_queue_args, (char*)&q,
                        (xdrproc_t)xdr_v2_pr_queue_results, (char*)&qr, timeout_),
              RPC_SUCCESS);
    for (pr_queue j = qr.jobs; j; j = j->pr_next) seen.emplace_back(j->position, j->id);
    EXPECT_EQ(qr.qlen, 3);
    EXPECT_EQ(qr.qshown, static_cast<int>(seen.size()));
    xdr_free((xdrproc_t)xdr_v2_pr_queue_results, (char*)&qr);
    return seen;
  };
  using Jobs = std::vector<std::pair<int, std::string>>;
  // Alice's second job is shown at position 2, not 1, because Bob's job still holds place 1.
  EXPECT_EQ(positions(TRUE), (Jobs{{0, "41"}, {2, "43"}}));
  EXPECT_EQ(positions(FALSE), (Jobs{{0, "41"}, {1, "42"}, {2, "43"}}));

  struct RequeueCase { int qpos; pcrstat stat; };
  // The refused request goes first. The order checked after the loop has 43 moved to the front and
  // the other two pushed back by one, which is the effect of the second request alone.
  for (auto k : {RequeueCase{-1, PC_RES_FAIL}, RequeueCase{0, PC_RES_OK}}) {
    v2_pr_requeue_args a{lp0, pc, alice, const_cast<char*>("43"), k.qpos, empty};
    v2_pr_requeue_results r{};
    ASSERT_EQ(clnt_call(c, PCNFSD2_PR_REQUEUE, (xdrproc_t)xdr_v2_pr_requeue_args, (char*)&a,
                        (xdrproc_t)xdr_v2_pr_requeue_results, (char*)&r, timeout_),
              RPC_SUCCESS);
    EXPECT_EQ(r.stat, k.stat) << k.qpos;
    xdr_free((xdrproc_t)xdr_v2_pr_requeue_results, (char*)&r);
  }
  EXPECT_EQ(positions(FALSE), (Jobs{{0, "43"}, {1, "41"}, {2, "42"}}));

  v2_pr_start_args start{pc, lp0, alice, const_cast<char*>("job.prn"), empty, 1, empty};
  v2_pr_start_results res{};
  ASSERT_EQ(clnt_call(c, PCNFSD2_PR_START, (xdrproc_t)xdr_v2_pr_start_args, (char*)&start,
                      (xdrproc_t)xdr_v2_pr_start_results, (char*)&res, timeout_),
            RPC_SUCCESS);
  EXPECT_EQ(res.stat, PS_RES_OK);
  // Freeing through XDR also sets the string pointers back to null, so res can take the reply to
  // the next call.
  xdr_free((xdrproc_t)xdr_v2_pr_start_results, (char*)&res);
  start.file = const_cast<char*>("gone.prn");
  ASSERT_EQ(clnt_call(c, PCNFSD2_PR_START, (xdrproc_t)xdr_v2_pr_start_args, (char*)&start,
                      (xdrproc_t)xdr_v2_pr_start_results, (char*)&res, timeout_),
            RPC_SUCCESS);
  EXPECT_EQ(res.stat, PS_RES_NO_FILE);
  xdr_free((xdrproc_t)xdr_v2_pr_start_results, (char*)&res);
  clnt_destroy(c);
  // The first requeue logged is the refused one; its arguments are recorded as sent, sign
  // included.
  EXPECT_EQ(host_.calls("pcnfsd", "PR_REQUEUE").at(0).get("qpos"), "-1");
}

// A spool directory whose directory is gone cannot take jobs: PR_INIT fails.
TEST_F(FakeHostTest, InitFailsWhenTheSpoolDirectoryIsGone) {
  config_.spool_local_dir.clear();
  // The path lies inside the export, but the local folder behind that export has no directory
  // called missing.
  config_.spool_path = "/export/spool/missing";
  ASSERT_TRUE(host_.start(config_)) << host_.error();
  CLIENT* c = client(PCNFSDPROG, PCNFSDV2, "udp");
  ASSERT_NE(c, nullptr);
  char empty[] = "", pc[] = "pc1", lp0[] = "lp0";
  v2_pr_init_args init{pc, lp0, empty};
  v2_pr_init_results res{};
  ASSERT_EQ(clnt_call(c, PCNFSD2_PR_INIT, (xdrproc_t)xdr_v2_pr_init_args, (char*)&init,
                      (xdrproc_t)xdr_v2_pr_init_results, (char*)&res, timeout_),
            RPC_SUCCESS);
  // The RPC call succeeds; the failure is reported inside the reply.
  EXPECT_EQ(res.stat, PI_RES_FAIL);
  xdr_free((xdrproc_t)xdr_v2_pr_init_results, (char*)&res);
  clnt_destroy(c);
}

// A refused procedure answers PROC_UNAVAIL, and INFO says it is not offered.
TEST_F(FakeHostTest, RefusedProcedureIsListedAsNotOfferedByInfo) {
  config_.refused.push_back({"pcnfsd", 2, "PR_ADMIN", 0});
  ASSERT_TRUE(host_.start(config_)) << host_.error();
  CLIENT* c = client(PCNFSDPROG, PCNFSDV2, "udp");
  ASSERT_NE(c, nullptr);
  char empty[] = "", pc[] = "pc1", lp0[] = "lp0", alice[] = "alice";
  v2_pr_admin_args a{pc, alice, lp0, empty};
  v2_pr_admin_results r{};
  EXPECT_EQ(clnt_call(c, PCNFSD2_PR_ADMIN, (xdrproc_t)xdr_v2_pr_admin_args, (char*)&a,
                      (xdrproc_t)xdr_v2_pr_admin_results, (char*)&r, timeout_),
            RPC_PROCUNAVAIL);
  char version[] = "pc1";
  v2_info_args ia{version, empty};
  v2_info_results ir{};
  ASSERT_EQ(clnt_call(c, PCNFSD2_INFO, (xdrproc_t)xdr_v2_info_args, (char*)&ia,
                      (xdrproc_t)xdr_v2_info_results, (char*)&ir, timeout_),
            RPC_SUCCESS);
  // The facilities are indexed by procedure number, so entry i speaks for procedure i. The refused
  // PR_ADMIN has -1 and the others 100.
  ASSERT_EQ(ir.facilities.facilities_len, 15u);
  for (u_int i = 0; i < ir.facilities.facilities_len; ++i)
    EXPECT_EQ(ir.facilities.facilities_val[i], i == PCNFSD2_PR_ADMIN ? -1 : 100) << i;
  xdr_free((xdrproc_t)xdr_v2_info_results, (char*)&ir);
  clnt_destroy(c);
  auto admin = host_.calls("pcnfsd", "PR_ADMIN");
  // A refused call is logged too, marked as refused, so a test can tell that the client tried it.
  ASSERT_EQ(admin.size(), 1u);
  EXPECT_EQ(admin[0].get("refused"), "yes");
}

// pcnfsd 2 AUTH arguments that break off after the first two strings: the
// host has allocated those when the password's length turns out too long.
bool_t auth_args_broken_off(XDR* x, void*) {
  char system[] = "pc1", id[] = "alice";
  char* s = system;
  char* i = id;
  // Goes out as the length word of the password, with no bytes after it. The host therefore fails
  // at the third string, when the first two are already decoded.
  u_int too_long = 1000;
  // Has the shape of an XDR routine so that clnt_call can use it to encode the arguments; the
  // second parameter is not used, and the caller passes null for it.
  return xdr_string(x, &s, 64) && xdr_string(x, &i, 64) && xdr_u_int(x, &too_long);
}

// A call whose arguments fail to decode part-way is answered GARBAGE_ARGS
// and leaks nothing: under the leak checker the host still stops with 0.
TEST_F(FakeHostTest, ArgumentsThatBreakOffAreFreed) {
  ASSERT_TRUE(host_.start(config_)) << host_.error();
  for (const char* netid : {"udp", "tcp"}) {
    CLIENT* c = client(PCNFSDPROG, PCNFSDV2, netid);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(clnt_call(c, PCNFSD2_AUTH, (xdrproc_t)auth_args_broken_off, nullptr, (xdrproc_t)xdr_nothing, nullptr,
                        timeout_),
              RPC_CANTDECODEARGS)
        << netid;
    clnt_destroy(c);
  }
  // One call per transport; waiting for both keeps the loop below from passing on an empty log.
  ASSERT_TRUE(host_.wait_for_calls("pcnfsd", "AUTH", 2));
  for (const auto& call : host_.calls("pcnfsd", "AUTH")) EXPECT_EQ(call.get("garbage"), "yes");
  EXPECT_TRUE(host_.stop()) << "the host did not end cleanly (a leak under the sanitizers)";
}

// A host that has stopped answering loses its programs to a newer host;
// when the old one ends at last, the newer one's registrations stay.
TEST_F(FakeHostTest, AnOldHostThatEndsLeavesTheNewerHostsRegistrations) {
  ASSERT_TRUE(host_.start(config_)) << host_.error();
  // SIGSTOP cannot be caught: the old host stays alive with its registrations in place but answers
  // nothing.
  ASSERT_EQ(kill(host_.pid(), SIGSTOP), 0);
  FakeHost newer;
  // The result is kept and checked after SIGCONT. A fatal failure here would leave the old host
  // frozen, and a frozen process does not act on the SIGTERM that stop() sends.
  const bool started = newer.start(config_);
  kill(host_.pid(), SIGCONT);
  ASSERT_TRUE(started) << newer.error();
  // The old host must still end with status 0 although its programs now belong to another.
  EXPECT_TRUE(host_.stop());
  const std::string table = rpcinfo({"-p", "127.0.0.1"});
  struct Reg { const char* name; int program; int version; };
  const Reg regs[] = {{"pcnfsd", 150001, 2}, {"mount", 100005, 1}, {"nfs", 100003, 2}, {"nlm", 100021, 3}};
  // Looks for the ports of the newer host, so an entry left over from the old one would not pass.
  for (const auto& r : regs)
    for (const char* proto : {"udp", "tcp"})
      EXPECT_TRUE(listed(table, r.program, r.version, proto, newer.port(r.name, proto)))
          << r.name << " " << proto << "\n" << table;
  EXPECT_TRUE(newer.stop());
}

// A registration that cannot be made (a live host holds the programs) ends
// the host with its documented status 3, also under the leak checker.
TEST_F(FakeHostTest, AFailedRegistrationExitsWithStatus3) {
  ASSERT_TRUE(host_.start(config_)) << host_.error();
  FakeHost second;
  // The first host is running and answers, unlike the frozen one in the test above, so the second
  // must give way. 30000 is an upper bound; the wait ends sooner when the child exits.
  EXPECT_FALSE(second.start(config_, 30000));
  EXPECT_NE(second.error().find("(wait status 768)"), std::string::npos) << second.error();
}

// Uses no fixture, since no host gets as far as serving. run_program returns the exit status
// itself, so 2 is compared directly and not as a wait status.
TEST(FakeHostProgram, RefusesABadConfiguration) {
  std::string dir = make_server_dir("fake-host-bad");
  ASSERT_FALSE(dir.empty());
  // The first line gives a user without the remaining fields; the second exports a local directory
  // that does not exist.
  for (const char* text : {"user alice\n", "export /x /nonexistent/dir/here\n"}) {
    // The stream closes at the end of the statement, so the text is complete when the program
    // reads it; trunc drops the previous case.
    std::ofstream(dir + "/bad.conf", std::ios::trunc) << text;
    std::string out;
    EXPECT_EQ(run_program({fake_nfshost_path(), "--config", dir + "/bad.conf"}, out), 2) << text;
  }
  std::string out;
  // Leaving out --config altogether ends with the same status as a bad file.
  EXPECT_EQ(run_program({fake_nfshost_path()}, out), 2);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace testservers
