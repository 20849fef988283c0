// The configuration of fake-nfshost: what it serves and how it misbehaves.
//
// A text file, one setting a line, words separated by blanks; a word may be
// written "in quotes" (with \" and \\ inside) to hold blanks or be empty;
// '#' starts a comment outside quotes. Lines:
//
//   log PATH                        append one line per call to PATH (call_log.h)
//   user NAME PASSWORD UID GID [groups=G,G,...] [home=DIR] [umask=OCTAL]
//                                   at most 32 extra groups
//   group NAME GID                  names for MAPID
//   export PATH LOCAL_DIR [GROUP...] MOUNT path served from an existing directory
//   spool PATH [LOCAL_DIR]          spool directory PR_INIT returns; PR_START
//                                   checks the file in LOCAL_DIR, or, without
//                                   it, in the directory of the export the
//                                   path lies in (none: PR_START checks nothing)
//   printer NAME [device=D] [remote=HOST] [comment=TEXT] [available=yes|no]
//           [operator=yes|no]
//   job PRINTER ID [size=S] [status=S] [user=U] [system=S] [file=F] [comment=C]
//                                   a job already in PRINTER's queue, in order
//   pcnfsd-versions 1|2|1,2         versions registered (default 1,2)
//   pcnfsd-v2 silent                version 2 registered, calls never answered
//   tcp on|off                      off: every program on UDP only
//   program pcnfsd|mount|nfs|nlm on|off
//   port pcnfsd|mount|nfs|nlm PORT  bind that program's UDP and TCP sockets at
//                                   PORT (1 to 65535, each port for one program
//                                   only) instead of ephemeral ones; it is still
//                                   registered with rpcbind
//   tsize N                         STATFS transfer size (default 8192)
//   status PROGRAM VERSION PROCEDURE VALUE
//                                   the status field that PROCEDURE answers with
//   delay MS | delay PROGRAM VERSION PROCEDURE MS
//                                   wait before answering (global or one procedure)
//   refuse PROGRAM VERSION PROCEDURE
//                                   answer PROC_UNAVAIL (pcnfsd INFO then
//                                   lists the procedure with the cost -1)
//
// PROGRAM and PROCEDURE are the names of the call log: pcnfsd (AUTH, PR_INIT,
// PR_START, PR_LIST, PR_QUEUE, PR_STATUS, PR_CANCEL, PR_ADMIN, PR_REQUEUE,
// PR_HOLD, PR_RELEASE, MAPID, ALERT, INFO, NULL), mount (NULL, MNT, UMNT,
// EXPORT), nfs (NULL, GETATTR, SETATTR, LOOKUP, READ, WRITE, CREATE, REMOVE,
// READDIR, STATFS), nlm (NULL, FREE_ALL).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testservers {

constexpr size_t kMaxUserGroups = 32;

struct HostUser {
  std::string name;
  std::string password;
  uint32_t uid = 0;
  uint32_t gid = 0;
  std::vector<uint32_t> groups;
  std::string home;
  uint32_t umask = 022;
};

struct HostGroup {
  std::string name;
  uint32_t gid = 0;
};

struct HostExport {
  std::string path;       // as clients name it in MNT
  std::string local_dir;  // the directory that stands for it
  std::vector<std::string> groups;
};

struct HostPrinter {
  std::string name;
  std::string device;
  std::string remote_host;
  std::string comment;
  bool available = true;
  bool needs_operator = false;
};

struct HostJob {
  std::string printer;
  std::string id;
  std::string size;
  std::string status;
  std::string user;
  std::string system;
  std::string file;
  std::string comment;
};

// A per-procedure setting: status or delay.
struct ProcedureSetting {
  std::string program;
  int version = 0;
  std::string procedure;
  long value = 0;
};

struct HostConfig {
  std::string log_path;
  std::vector<HostUser> users;
  std::vector<HostGroup> groups;
  std::vector<HostExport> exports;
  std::string spool_path;
  std::string spool_local_dir;
  std::vector<HostPrinter> printers;
  std::vector<HostJob> jobs;
  bool pcnfsd_v1 = true;
  bool pcnfsd_v2 = true;
  bool pcnfsd_v2_silent = false;
  bool tcp = true;
  bool serve_pcnfsd = true;
  bool serve_mount = true;
  bool serve_nfs = true;
  bool serve_nlm = true;
  // Fixed ports of the programs' UDP and TCP sockets; 0: ephemeral.
  uint16_t pcnfsd_port = 0;
  uint16_t mount_port = 0;
  uint16_t nfs_port = 0;
  uint16_t nlm_port = 0;
  uint32_t tsize = 8192;
  long delay_ms = 0;
  std::vector<ProcedureSetting> statuses;
  std::vector<ProcedureSetting> delays;
  std::vector<ProcedureSetting> refused;  // value unused

  // The configuration file's text; parse_host_config reads it back equal.
  std::string to_text() const;

  // The status or delay set for one procedure, or fallback.
  long status_for(const std::string& program, int version, const std::string& procedure,
                  long fallback) const;
  long delay_for(const std::string& program, int version, const std::string& procedure) const;
  bool refuses(const std::string& program, int version, const std::string& procedure) const;
  // The host directory that stands for spool_path: spool_local_dir, else the
  // export directory below which the path lies; "" when there is none.
  std::string spool_dir_on_host() const;
  // The fixed port of a program ("pcnfsd", "mount", "nfs", "nlm"); 0 for
  // ephemeral or an unknown name.
  uint16_t fixed_port(const std::string& program) const;
};

// Parses a configuration text. On failure returns false with "line N: why"
// in error and leaves out untouched.
[[nodiscard]] bool parse_host_config(const std::string& text, HostConfig& out,
                                     std::string& error);

// Whether PROGRAM VERSION PROCEDURE names a procedure the host serves.
bool known_procedure(const std::string& program, int version, const std::string& procedure);

}  // namespace testservers
