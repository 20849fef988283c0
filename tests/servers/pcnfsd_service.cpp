// pcnfsd versions 1 and 2 (program 150001) from the configuration's users,
// printers and queues.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "host_state.h"
#include "pcnfsd.h"

namespace testservers {

namespace {

// Every handler below passes this name to serve_call, and status() and v2_info use it to look up
// configured answers, so all of them must share the one spelling.
constexpr char kProg[] = "pcnfsd";

// The pcnfsd scramble is its own inverse: each character XORed with 0x5b and
// masked to 7 bits.
std::string unscramble(const char* s) {
  // Works one byte at a time up to the terminating zero. 'a' (0x61) becomes ':' (0x3a), and ':'
  // becomes 'a' again. The mask drops the top bit, so only 7-bit characters survive a round trip.
  // A null pointer gives an empty string.
  std::string out;
  for (; s && *s; ++s) out += static_cast<char>((static_cast<unsigned char>(*s) ^ 0x5b) & 0x7f);
  return out;
}

// XDR strings arrive as plain char pointers, and building a std::string from a null one is
// undefined, so handlers pass wire strings through here before they use them.
std::string str(const char* s) { return s ? s : ""; }

// The result points into the configuration's own list, so it holds only as long as that list is
// not changed. With duplicate names the first entry wins.
const HostUser* find_user(const std::string& name) {
  for (const auto& u : host().config.users)
    if (u.name == name) return &u;
  return nullptr;
}

const HostPrinter* find_printer(const std::string& name) {
  for (const auto& p : host().config.printers)
    if (p.name == name) return &p;
  return nullptr;
}

// Returns jobs.end() when nothing matches, so callers run job_check first or compare before they
// dereference. Any insert or erase on the job list can invalidate the iterator; look the job up
// again afterwards.
std::vector<HostJob>::iterator find_job(const std::string& printer, const std::string& id) {
  auto& jobs = host().config.jobs;
  return std::find_if(jobs.begin(), jobs.end(), [&](const HostJob& j) {
    return j.printer == printer && j.id == id;
  });
}

// Counts by printer alone: held jobs count as well, because the job's status is not looked at.
size_t queue_length(const std::string& printer) {
  const auto& jobs = host().config.jobs;
  return std::count_if(jobs.begin(), jobs.end(),
                       [&](const HostJob& j) { return j.printer == printer; });
}

// Gives the configuration the last word on a reply's status. The handler passes its real result as
// fallback, and T is taken from that argument, so the number from the configuration is cast back
// to the same enum. Handlers do their work before calling this, so a configured status changes
// what the client is told and not what was done.
template <class T>
T status(int version, const char* proc, T fallback) {
  return static_cast<T>(host().config.status_for(kProg, version, proc, fallback));
}

// Checks a user and password from the wire and logs what was sent; the
// password itself never reaches the log, only whether it matched.
const HostUser* check_login(const char* wire_user, const char* wire_password, CallLine& line) {
  std::string name = unscramble(wire_user);
  std::string password = unscramble(wire_password);
  const HostUser* u = find_user(name);
  // The null test must come first, since an unknown user has no password to compare. An unknown
  // user and a wrong password both log "nomatch" and both return null.
  bool match = u != nullptr && u->password == password;
  line.add("user", name).add("password", match ? "match" : "nomatch");
  return match ? u : nullptr;
}

// Finds the spool file of PR_START; PS_RES_OK when it is there and not empty.
psrstat check_spool_file(const std::string& file) {
  // The name is joined to the spool directory below, so anything that could name a place outside
  // it, or the directory itself, is refused before the disk is touched.
  if (file.empty() || file.find('/') != std::string::npos || file == "." || file == "..")
    return PS_RES_FAIL;
  const std::string dir = host().config.spool_dir_on_host();
  // With no directory on this host there is nothing to look at, so any well-formed name is
  // accepted.
  if (dir.empty()) return PS_RES_OK;
  struct stat st{};
  if (stat((dir + "/" + file).c_str(), &st) != 0) return PS_RES_NO_FILE;
  if (st.st_size == 0) return PS_RES_NULL;
  return PS_RES_OK;
}

// Queues a new job for PR_START and returns its id.
std::string start_job(const std::string& printer, const std::string& user,
                      const std::string& system, const std::string& file,
                      const std::string& options) {
  HostConfig& c = host().config;
  const std::string dir = c.spool_dir_on_host();
  std::string size = "0";
  struct stat st{};
  // The size stays "0" when there is no host directory or the file cannot be read by stat.
  // Otherwise it is the byte count as decimal text, such as "1024".
  if (!dir.empty() && stat((dir + "/" + file).c_str(), &st) == 0) size = std::to_string(st.st_size);
  // Ids come from one counter shared by all printers, and the counter moves on with each job
  // started here.
  std::string id = std::to_string(host().next_job_id++);
  // All printers share one list, and its order is the queue order. Appending therefore puts the
  // job last in its printer's queue.
  c.jobs.push_back(HostJob{printer, id, size, "queued", user, system, file, options});
  return id;
}

// A spool directory that the host has no directory for cannot take jobs.
pirstat init_status(const std::string& printer) {
  if (!find_printer(printer)) return PI_RES_NO_SUCH_PRINTER;
  if (host().config.spool_path.empty()) return PI_RES_FAIL;
  const std::string dir = host().config.spool_dir_on_host();
  struct stat st{};
  // An empty dir skips the disk test, so a configured spool path with no host directory still
  // gives PI_RES_OK. A dir that is set must exist and be a directory.
  if (!dir.empty() && (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) return PI_RES_FAIL;
  return PI_RES_OK;
}

// The common checks of CANCEL, REQUEUE, HOLD and RELEASE.
pcrstat job_check(const std::string& printer, const std::string& user, const std::string& id) {
  // The order decides which error a client sees: an unknown printer comes before an unknown job,
  // and ownership is compared only once the job is known to exist. PC_RES_OK thus guarantees that
  // find_job with the same printer and id finds an entry, which the callers rely on when they use
  // its result unchecked.
  if (!find_printer(printer)) return PC_RES_NO_SUCH_PRINTER;
  auto job = find_job(printer, id);
  if (job == host().config.jobs.end()) return PC_RES_NO_SUCH_JOB;
  if (job->user != user) return PC_RES_NOT_OWNER;
  return PC_RES_OK;
}

void serve_v1(svc_req* rq, SVCXPRT* xp) {
  switch (rq->rq_proc) {
    case PCNFSD_NULL:
      serve_call<char>(rq, xp, kProg, 1, "NULL", (xdrproc_t)xdr_nothing, (xdrproc_t)xdr_nothing,
                       false, [](char&, CallLine&, ReplyArena&) -> void* {
                         // Static, so that the returned pointer stays valid after the lambda has
                         // ended.
                         static char none;
                         return &none;
                       });
      return;
    case PCNFSD_AUTH:
      serve_call<auth_args>(
          rq, xp, kProg, 1, "AUTH", (xdrproc_t)xdr_auth_args, (xdrproc_t)xdr_auth_results,
          false, [](auth_args& a, CallLine& line, ReplyArena& arena) -> void* {
            auto* r = arena.make<auth_results>();
            const HostUser* u = check_login(a.id, a.pw, line);
            r->stat = u ? AUTH_RES_OK : AUTH_RES_FAIL;
            // The ids follow the real login result; the status set from the configuration on the
            // next line does not alter them.
            if (u) { r->uid = u->uid; r->gid = u->gid; }
            r->stat = status(1, "AUTH", r->stat);
            line.add("status", r->stat);
            return r;
          });
      return;
    case PCNFSD_PR_INIT:
      serve_call<pr_init_args>(
          rq, xp, kProg, 1, "PR_INIT", (xdrproc_t)xdr_pr_init_args,
          (xdrproc_t)xdr_pr_init_results, false,
          [](pr_init_args& a, CallLine& line, ReplyArena& arena) -> void* {
            line.add("system", str(a.system)).add("printer", str(a.pn));
            auto* r = arena.make<pr_init_results>();
            r->stat = status(1, "PR_INIT", init_status(str(a.pn)));
            // Tested after the configured status is applied, so a refusal set in the configuration
            // also withholds the path.
            r->dir = arena.keep(r->stat == PI_RES_OK ? host().config.spool_path : "");
            line.add("status", r->stat);
            return r;
          });
      return;
    case PCNFSD_PR_START:
      serve_call<pr_start_args>(
          rq, xp, kProg, 1, "PR_START", (xdrproc_t)xdr_pr_start_args,
          (xdrproc_t)xdr_pr_start_results, false,
          [](pr_start_args& a, CallLine& line, ReplyArena& arena) -> void* {
            line.add("system", str(a.system)).add("printer", str(a.pn))
                .add("user", str(a.user)).add("file", str(a.file)).add("options", str(a.opts));
            auto* r = arena.make<pr_start_results>();
            // An unknown printer fails before the spool file is looked at.
            psrstat s = find_printer(str(a.pn)) ? check_spool_file(str(a.file)) : PS_RES_FAIL;
            // Version 1 has no use for the new job's id, so it is dropped; v2_pr_start sends it
            // back.
            if (s == PS_RES_OK) start_job(str(a.pn), str(a.user), str(a.system), str(a.file), str(a.opts));
            r->stat = status(1, "PR_START", s);
            line.add("status", r->stat);
            return r;
          });
      return;
    default:
      svcerr_noproc(xp);
  }
}

// Version 2 of the login: the same check as version 1, with the home directory, group list and
// umask added for a user who matched.
void* v2_auth(v2_auth_args& a, CallLine& line, ReplyArena& arena) {
  line.add("system", str(a.system));
  const HostUser* u = check_login(a.id, a.pw, line);
  line.add("comment", str(a.cm));
  auto* r = arena.make<v2_auth_results>();
  r->stat = u ? AUTH_RES_OK : AUTH_RES_FAIL;
  r->home = arena.keep(u ? u->home : "");
  r->cm = arena.keep("");
  if (u) {
    r->uid = u->uid;
    r->gid = u->gid;
    // The ids go into arena memory because the reply only points at them and is used after this
    // function returns. A user may have at most kMaxUserGroups groups: the array has that many
    // places, while gids_len takes the real count.
    auto* gids = arena.make<std::array<u_int, kMaxUserGroups>>();
    std::copy(u->groups.begin(), u->groups.end(), gids->begin());
    r->gids.gids_len = static_cast<u_int>(u->groups.size());
    r->gids.gids_val = gids->data();
    r->def_umask = static_cast<int>(u->umask);
  }
  r->stat = status(2, "AUTH", r->stat);
  line.add("status", r->stat);
  return r;
}


void* v2_info(v2_info_args& a, CallLine& line, ReplyArena& arena) {
  line.add("version", str(a.vers)).add("comment", str(a.cm));
  auto* r = arena.make<v2_info_results>();
  r->vers = arena.keep("fake-nfshost 1.0");
  r->cm = arena.keep("");
  // One cost per procedure number of version 2; a refused one is not offered.
  static const char* const kProcedures[] = {"NULL", "INFO", "PR_INIT", "PR_START", "PR_LIST",
                                            "PR_QUEUE", "PR_STATUS", "PR_CANCEL", "PR_ADMIN",
                                            "PR_REQUEUE", "PR_HOLD", "PR_RELEASE", "MAPID",
                                            "AUTH", "ALERT"};
  // The array is sized from the table, and an entry's index is its procedure number: PR_QUEUE
  // stands at index 5, so its cost is costs[5]. Keep the table in procedure order when changing
  // it.
  auto* costs = arena.make<std::array<int, std::size(kProcedures)>>();
  for (size_t i = 0; i < costs->size(); ++i)
    (*costs)[i] = host().config.refuses(kProg, 2, kProcedures[i]) ? -1 : 100;
  r->facilities.facilities_len = static_cast<u_int>(costs->size());
  r->facilities.facilities_val = costs->data();
  return r;
}

void* v2_pr_init(v2_pr_init_args& a, CallLine& line, ReplyArena& arena) {
  line.add("system", str(a.system)).add("printer", str(a.pn)).add("comment", str(a.cm));
  auto* r = arena.make<v2_pr_init_results>();
  r->stat = status(2, "PR_INIT", init_status(str(a.pn)));
  r->dir = arena.keep(r->stat == PI_RES_OK ? host().config.spool_path : "");
  r->cm = arena.keep("");
  line.add("status", r->stat);
  return r;
}

void* v2_pr_start(v2_pr_start_args& a, CallLine& line, ReplyArena& arena) {
  line.add("system", str(a.system)).add("printer", str(a.pn)).add("user", str(a.user))
      .add("file", str(a.file)).add("options", str(a.opts)).add("copies", a.copies)
      .add("comment", str(a.cm));
  auto* r = arena.make<v2_pr_start_results>();
  psrstat s = find_printer(str(a.pn)) ? check_spool_file(str(a.file)) : PS_RES_FAIL;
  std::string id;
  // The id stays empty unless a job was really queued. It follows the real check, not the
  // configured status applied below.
  if (s == PS_RES_OK) id = start_job(str(a.pn), str(a.user), str(a.system), str(a.file), str(a.opts));
  r->stat = status(2, "PR_START", s);
  r->id = arena.keep(id);
  r->cm = arena.keep("");
  line.add("status", r->stat);
  return r;
}

void* v2_pr_list(char&, CallLine&, ReplyArena& arena) {
  auto* r = arena.make<v2_pr_list_results>();
  r->cm = arena.keep("");
  // tail holds the address of the link to fill next, first the list head and then the pr_next of
  // the newest item. This appends in configuration order with no special case for the first item.
  // The last pr_next is not written here, so the list's end relies on make handing out zeroed
  // items.
  pr_list* tail = &r->printers;
  for (const auto& p : host().config.printers) {
    auto* item = arena.make<pr_list_item>();
    item->pn = arena.keep(p.name);
    item->device = arena.keep(p.device);
    item->remhost = arena.keep(p.remote_host);
    item->cm = arena.keep(p.comment);
    *tail = item;
    tail = &item->pr_next;
  }
  return r;
}

void* v2_pr_queue(v2_pr_queue_args& a, CallLine& line, ReplyArena& arena) {
  std::string printer = str(a.pn), user = str(a.user);
  line.add("printer", printer).add("system", str(a.system)).add("user", user)
      .add("just_mine", a.just_mine ? "true" : "false").add("comment", str(a.cm));
  auto* r = arena.make<v2_pr_queue_results>();
  r->cm = arena.keep("");
  r->just_yours = a.just_mine;
  r->stat = find_printer(printer) ? PI_RES_OK : PI_RES_NO_SUCH_PRINTER;
  // Each job keeps its place in the whole queue (0 = first) when only the
  // caller's jobs are shown.
  pr_queue* tail = &r->jobs;
  for (const auto& j : host().config.jobs) {
    if (j.printer != printer) continue;
    // Counted before the just_mine filter, so qlen covers the printer's whole queue. With jobs of
    // ann, bob and ann, a just_mine call by ann shows positions 0 and 2, with qlen 3 and qshown 2.
    // Both counters start from what make returned, so they need a zeroed result.
    const int position = r->qlen++;
    if (a.just_mine && j.user != user) continue;
    auto* item = arena.make<pr_queue_item>();
    item->position = position;
    item->id = arena.keep(j.id);
    item->size = arena.keep(j.size);
    item->status = arena.keep(j.status);
    item->system = arena.keep(j.system);
    item->user = arena.keep(j.user);
    item->file = arena.keep(j.file);
    item->cm = arena.keep(j.comment);
    *tail = item;
    tail = &item->pr_next;
    ++r->qshown;
  }
  r->stat = status(2, "PR_QUEUE", r->stat);
  line.add("status", r->stat);
  return r;
}

void* v2_pr_status(v2_pr_status_args& a, CallLine& line, ReplyArena& arena) {
  std::string printer = str(a.pn);
  line.add("printer", printer).add("comment", str(a.cm));
  auto* r = arena.make<v2_pr_status_results>();
  const HostPrinter* p = find_printer(printer);
  r->stat = p ? PI_RES_OK : PI_RES_NO_SUCH_PRINTER;
  if (p) {
    r->qlen = static_cast<int>(queue_length(printer));
    r->avail = p->available;
    // Derived from the queue alone: one waiting job is enough to report "printing", whatever its
    // status.
    r->printing = r->qlen > 0;
    r->needs_operator = p->needs_operator;
  }
  // Reached for an unknown printer too, where printing was never assigned and a zeroed result
  // yields "idle".
  r->status = arena.keep(r->printing ? "printing" : "idle");
  r->cm = arena.keep("");
  r->stat = status(2, "PR_STATUS", r->stat);
  line.add("status", r->stat);
  return r;
}

// The argument structs are separate types with the same field names, so a template serves them
// all. It leaves out the comment, which callers log themselves so that it comes last.
template <class Args>
void log_job_args(const Args& a, CallLine& line) {
  line.add("printer", str(a.pn)).add("system", str(a.system)).add("user", str(a.user))
      .add("id", str(a.id));
}

void* v2_pr_cancel(v2_pr_cancel_args& a, CallLine& line, ReplyArena& arena) {
  log_job_args(a, line);
  line.add("comment", str(a.cm));
  auto* r = arena.make<v2_pr_cancel_results>();
  r->stat = job_check(str(a.pn), str(a.user), str(a.id));
  // Erasing needs a real element, never end(); job_check has just proved that the job is there,
  // and nothing changes the list in between.
  if (r->stat == PC_RES_OK) host().config.jobs.erase(find_job(str(a.pn), str(a.id)));
  r->stat = status(2, "PR_CANCEL", r->stat);
  r->cm = arena.keep("");
  line.add("status", r->stat);
  return r;
}

void* v2_pr_requeue(v2_pr_requeue_args& a, CallLine& line, ReplyArena& arena) {
  log_job_args(a, line);
  line.add("qpos", a.qpos).add("comment", str(a.cm));
  auto* r = arena.make<v2_pr_requeue_results>();
  r->stat = job_check(str(a.pn), str(a.user), str(a.id));
  // Applied only when the other checks passed, so an unknown printer or a foreign job keeps its
  // own, more exact status.
  if (r->stat == PC_RES_OK && a.qpos < 0) r->stat = PC_RES_FAIL;  // no place to go to
  if (r->stat == PC_RES_OK) {
    // Move the job to position qpos among its printer's jobs (past the end:
    // the last place).
    auto& jobs = host().config.jobs;
    auto it = find_job(str(a.pn), str(a.id));
    // Copied before the erase, which destroys the element and invalidates the iterator.
    HostJob job = *it;
    jobs.erase(it);
    int seen = 0;
    auto at = jobs.begin();
    // The counter moves only on jobs of this printer, so other printers' jobs in the shared list
    // are stepped over. Moving A to qpos 1 in A, B, C leaves B, C after the erase; B is counted as
    // 0, C as 1, and the insert before C gives B, A, C. With qpos 9 the loop runs to the end and A
    // goes last.
    for (; at != jobs.end(); ++at)
      if (at->printer == job.printer && seen++ >= a.qpos) break;
    jobs.insert(at, job);
  }
  r->stat = status(2, "PR_REQUEUE", r->stat);
  r->cm = arena.keep("");
  line.add("status", r->stat);
  return r;
}

// HOLD and RELEASE differ only in their types, the procedure name used for the configured status,
// and the text written into the job. That text is what v2_pr_queue later shows as the job's
// status.
template <class Args, class Results>
void* hold_or_release(Args& a, CallLine& line, ReplyArena& arena, const char* proc,
                      const char* new_status) {
  log_job_args(a, line);
  line.add("comment", str(a.cm));
  auto* r = arena.make<Results>();
  r->stat = job_check(str(a.pn), str(a.user), str(a.id));
  // The job keeps its place in the list, and its previous status is not tested, so holding a held
  // job succeeds again.
  if (r->stat == PC_RES_OK) find_job(str(a.pn), str(a.id))->status = new_status;
  r->stat = status(2, proc, r->stat);
  r->cm = arena.keep("");
  line.add("status", r->stat);
  return r;
}

// Carries out no command: the request is logged and the answer depends only on whether the printer
// exists, unless the configuration sets another status.
void* v2_pr_admin(v2_pr_admin_args& a, CallLine& line, ReplyArena& arena) {
  line.add("system", str(a.system)).add("user", str(a.user)).add("printer", str(a.pn))
      .add("comment", str(a.cm));
  auto* r = arena.make<v2_pr_admin_results>();
  r->stat = status(2, "PR_ADMIN", find_printer(str(a.pn)) ? PI_RES_OK : PI_RES_NO_SUCH_PRINTER);
  r->cm = arena.keep("");
  line.add("status", r->stat);
  return r;
}

void* v2_mapid(v2_mapid_args& a, CallLine& line, ReplyArena& arena) {
  line.add("comment", str(a.cm));
  auto* r = arena.make<v2_mapid_results>();
  r->cm = arena.keep("");
  mapreq_res* tail = &r->res_list;
  int n = 0;
  const HostConfig& c = host().config;
  // Takes at most 64 requests from the client's linked list; later ones are neither logged nor
  // answered. The counter also numbers the log keys: the first request is logged as map0_kind,
  // map0_id and map0_name.
  for (mapreq_arg q = a.req_list; q != nullptr && n < 64; q = q->mapreq_next, ++n) {
    std::string key = "map" + std::to_string(n);
    std::string name = str(q->name);
    line.add(key + "_kind", q->req).add(key + "_id", q->id).add(key + "_name", name);
    auto* item = arena.make<mapreq_res_item>();
    item->req = q->req;
    item->id = q->id;
    // Starts as unknown and echoes the client's id and name. A match then replaces only the half
    // that was asked for: the name for a lookup by id, the id for a lookup by name.
    item->stat = MAP_RES_UNKNOWN;
    std::string found_name = name;
    // Runs through the whole list without stopping, so among duplicate entries the last match
    // wins, unlike in find_user.
    for (const auto& u : c.users) {
      if (q->req == MAP_REQ_UID && u.uid == static_cast<uint32_t>(q->id)) { item->stat = MAP_RES_OK; found_name = u.name; }
      if (q->req == MAP_REQ_UNAME && u.name == name) { item->stat = MAP_RES_OK; item->id = static_cast<int>(u.uid); }
    }
    for (const auto& g : c.groups) {
      if (q->req == MAP_REQ_GID && g.gid == static_cast<uint32_t>(q->id)) { item->stat = MAP_RES_OK; found_name = g.name; }
      if (q->req == MAP_REQ_GNAME && g.name == name) { item->stat = MAP_RES_OK; item->id = static_cast<int>(g.gid); }
    }
    // The reply has no status of its own, only one per item, so a configured status for MAPID is
    // placed on the first item. An empty request list therefore has nowhere to carry it.
    if (n == 0) item->stat = status(2, "MAPID", item->stat);
    item->name = arena.keep(found_name);
    *tail = item;
    tail = &item->mapreq_next;
  }
  return r;
}

void* v2_alert(v2_alert_args& a, CallLine& line, ReplyArena& arena) {
  line.add("system", str(a.system)).add("printer", str(a.pn)).add("user", str(a.user))
      .add("message", str(a.msg));
  auto* r = arena.make<v2_alert_results>();
  // There is no operator to tell, so the message is only logged and the answer is OK unless the
  // configuration says otherwise.
  r->stat = status(2, "ALERT", ALERT_RES_OK);
  r->cm = arena.keep("");
  line.add("status", r->stat);
  return r;
}

void serve_v2(svc_req* rq, SVCXPRT* xp) {
  // Handed to every serve_call of version 2, NULL included; version 1 passes false instead.
  const bool silent = host().config.pcnfsd_v2_silent;
// Builds one case from the type names by putting xdr_ in front of them, so ARGS and RES must be
// named exactly like their XDR routines. FN must have the handler shape (ARGS&, CallLine&,
// ReplyArena&).
#define SK_V2(PROC, NAME, ARGS, RES, FN)                                                  \
  case PROC:                                                                              \
    serve_call<ARGS>(rq, xp, kProg, 2, NAME, (xdrproc_t)xdr_##ARGS, (xdrproc_t)xdr_##RES, \
                     silent, FN);                                                         \
    return;
  switch (rq->rq_proc) {
    case PCNFSD2_NULL:
      serve_call<char>(rq, xp, kProg, 2, "NULL", (xdrproc_t)xdr_nothing, (xdrproc_t)xdr_nothing,
                       silent, [](char&, CallLine&, ReplyArena&) -> void* {
                         static char none;
                         return &none;
                       });
      return;
    SK_V2(PCNFSD2_INFO, "INFO", v2_info_args, v2_info_results, v2_info)
    SK_V2(PCNFSD2_PR_INIT, "PR_INIT", v2_pr_init_args, v2_pr_init_results, v2_pr_init)
    SK_V2(PCNFSD2_PR_START, "PR_START", v2_pr_start_args, v2_pr_start_results, v2_pr_start)
    case PCNFSD2_PR_LIST:
      // Written out because the call has no arguments: char with xdr_nothing stands in for an
      // argument struct, which the macro cannot express.
      serve_call<char>(rq, xp, kProg, 2, "PR_LIST", (xdrproc_t)xdr_nothing,
                       (xdrproc_t)xdr_v2_pr_list_results, silent, v2_pr_list);
      return;
    SK_V2(PCNFSD2_PR_QUEUE, "PR_QUEUE", v2_pr_queue_args, v2_pr_queue_results, v2_pr_queue)
    SK_V2(PCNFSD2_PR_STATUS, "PR_STATUS", v2_pr_status_args, v2_pr_status_results, v2_pr_status)
    SK_V2(PCNFSD2_PR_CANCEL, "PR_CANCEL", v2_pr_cancel_args, v2_pr_cancel_results, v2_pr_cancel)
    SK_V2(PCNFSD2_PR_ADMIN, "PR_ADMIN", v2_pr_admin_args, v2_pr_admin_results, v2_pr_admin)
    SK_V2(PCNFSD2_PR_REQUEUE, "PR_REQUEUE", v2_pr_requeue_args, v2_pr_requeue_results, v2_pr_requeue)
    case PCNFSD2_PR_HOLD:
      serve_call<v2_pr_hold_args>(
          rq, xp, kProg, 2, "PR_HOLD", (xdrproc_t)xdr_v2_pr_hold_args,
          (xdrproc_t)xdr_v2_pr_hold_results, silent,
          [](v2_pr_hold_args& a, CallLine& line, ReplyArena& arena) {
            // hold_or_release takes two more arguments than a handler may have; the lambda fills
            // them in.
            return hold_or_release<v2_pr_hold_args, v2_pr_hold_results>(a, line, arena, "PR_HOLD", "held");
          });
      return;
    case PCNFSD2_PR_RELEASE:
      serve_call<v2_pr_release_args>(
          rq, xp, kProg, 2, "PR_RELEASE", (xdrproc_t)xdr_v2_pr_release_args,
          (xdrproc_t)xdr_v2_pr_release_results, silent,
          [](v2_pr_release_args& a, CallLine& line, ReplyArena& arena) {
            return hold_or_release<v2_pr_release_args, v2_pr_release_results>(a, line, arena, "PR_RELEASE", "queued");
          });
      return;
    SK_V2(PCNFSD2_MAPID, "MAPID", v2_mapid_args, v2_mapid_results, v2_mapid)
    SK_V2(PCNFSD2_AUTH, "AUTH", v2_auth_args, v2_auth_results, v2_auth)
    SK_V2(PCNFSD2_ALERT, "ALERT", v2_alert_args, v2_alert_results, v2_alert)
    default:
      svcerr_noproc(xp);
  }
#undef SK_V2
}

}  // namespace

// Any version other than 1 is served as version 2.
void pcnfsd_dispatch(svc_req* rq, SVCXPRT* xp) {
  if (rq->rq_vers == 1)
    serve_v1(rq, xp);
  else
    serve_v2(rq, xp);
}

}  // namespace testservers
