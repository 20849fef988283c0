// Test support for the fake NFS host (fake-nfshost in the build's bin
// folder): write its configuration, start it as a child, wait until it is
// registered with rpcbind, read its call log, stop it.
//
//   testservers::HostConfig cfg;
//   cfg.users.push_back({"alice", "secret", 1001, 100, {100, 200}, "/home/alice"});
//   cfg.exports.push_back({"/export/home", some_existing_dir, {}});
//   testservers::FakeHost host;
//   ASSERT_TRUE(host.start(cfg)) << host.error();
//   ... run the client ...
//   auto auth = host.calls("pcnfsd", "AUTH");
//   EXPECT_EQ(auth.at(0).get("user"), "alice");
//   host.stop();
//
// The configuration format is in host_config.h, the log line format in
// call_log.h. Fields each procedure logs (after "auth=none" or
// "auth=unix cred_machine= cred_uid= cred_gid= cred_gids="):
//   pcnfsd 1 AUTH        user password(match|nomatch) status
//   pcnfsd 2 AUTH        system user password comment status
//   pcnfsd 1|2 PR_INIT   system printer [comment] status
//   pcnfsd 1|2 PR_START  system printer user file options [copies comment] status
//   pcnfsd 2 PR_LIST     -
//   pcnfsd 2 PR_QUEUE    printer system user just_mine(true|false) comment status
//   pcnfsd 2 PR_STATUS   printer comment status
//   pcnfsd 2 PR_CANCEL|PR_HOLD|PR_RELEASE  printer system user id comment status
//   pcnfsd 2 PR_REQUEUE  printer system user id qpos comment status
//   pcnfsd 2 PR_ADMIN    system user printer comment status
//   pcnfsd 2 MAPID       comment mapN_kind mapN_id mapN_name ...
//   pcnfsd 2 ALERT       system printer user message status
//   pcnfsd 2 INFO        version comment
//   mount 1 MNT          path status;  mount 1 UMNT path;  mount 1 EXPORT -
//   nfs 2 GETATTR|STATFS fh(hex) status
//   nfs 2 SETATTR        fh mode(octal, - unchanged) status
//   nfs 2 LOOKUP|REMOVE  fh name status;  nfs 2 CREATE fh name mode status
//   nfs 2 READ|WRITE     fh offset count status
//   nfs 2 READDIR        fh cookie count entries status
//   nlm 3 FREE_ALL       name state
//   any NULL             -
// User names are logged unscrambled; passwords never, only whether they
// matched the configured one. A call whose arguments did not decode has
// garbage=yes.
#pragma once

#include <string>
#include <vector>

#include "call_log.h"
#include "child_process.h"
#include "free_port.h"
#include "host_config.h"

namespace testservers {

// Where the build put the servers.
std::string fake_nfshost_path();
std::string raw_responder_path();

class FakeHost {
 public:
  FakeHost() = default;
  ~FakeHost();  // stops the host and removes its directory
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  // Writes config (its log_path replaced by one in a fresh directory) and
  // starts the host; returns once it has printed its ready line, i.e. every
  // registration is made. False with error() set on failure.
  [[nodiscard]] bool start(const HostConfig& config, int timeout_ms = 20000);
  // start() with the port field of config (e.g. &HostConfig::nfs_port) set
  // to a port from pick_free_port() (free_port.h); picks again, up to three
  // times, when the host failed because something else took the port first.
  [[nodiscard]] bool start_at_free_port(HostConfig config, uint16_t HostConfig::*port,
                                        int timeout_ms = 20000);
  // Stops the host (SIGTERM; it removes its registrations) and waits for it.
  // Returns true when it exited with status 0.
  bool stop();

  bool running() const { return child_.running(); }
  pid_t pid() const { return child_.pid(); }
  const std::string& error() const { return error_; }
  const std::string& dir() const { return dir_; }
  std::string config_path() const { return dir_ + "/host.conf"; }
  std::string log_path() const { return dir_ + "/calls.log"; }
  const std::string& ready_line() const { return ready_; }

  // The port of a program ("pcnfsd", "mount", "nfs", "nlm") on "udp" or
  // "tcp", from the ready line; 0 when it is not served there.
  unsigned port(const std::string& program, const std::string& transport) const;

  // Every call logged so far; or those of one program and procedure.
  std::vector<CallRecord> calls() const;
  std::vector<CallRecord> calls(const std::string& program, const std::string& procedure) const;
  // Waits (bounded) until at least count such calls are logged.
  bool wait_for_calls(const std::string& program, const std::string& procedure, size_t count,
                      int timeout_ms = 5000) const;

 private:
  ChildProcess child_;
  std::string dir_;
  std::string error_;
  std::string ready_;
};

// Starts a program as a child and waits for its "NAME ready ..." line; the
// words after "ready" are key=value pairs. Shared by both servers' helpers.
[[nodiscard]] bool start_and_wait_ready(ChildProcess& child, const std::vector<std::string>& argv,
                                        const std::string& name, int timeout_ms,
                                        std::string& ready_line, std::string& error);
// The value of key in a ready line, or "".
std::string ready_value(const std::string& ready_line, const std::string& key);

// A fresh private directory for a server's files; "" on failure.
std::string make_server_dir(const char* stem);

}  // namespace testservers
