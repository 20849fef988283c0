/*
 * Turns configuration text into a HostConfig and back, and answers lookups on the result.
 * parse_host_config goes line by line: split_words cuts a line into words, then apply_line picks a
 * branch by the first word and the word count, checks the values and stores them. The work is done
 * on a scratch HostConfig that replaces the caller's once the last line has passed. to_text writes
 * lines for the same splitter and branches, so a new setting or a change of syntax has to be made
 * on both sides.
 */
#include "host_config.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace testservers {

namespace {

// Splits a line into words; false on an unclosed quote.
bool split_words(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  std::string word;
  bool in_word = false, quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      // Inside quotes a backslash takes the next character literally, so \" does not close the
      // word. A backslash that ends the line is kept as text, and the line then fails because the
      // quote is still open.
      if (c == '\\' && i + 1 < line.size()) {
        word += line[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        word += c;
      }
      continue;
    }
    // Ends the line even in the middle of an unquoted word: a#b yields the single word a, pushed
    // after the loop.
    if (c == '#') break;
    if (c == ' ' || c == '\t' || c == '\r') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
      continue;
    }
    // Set before the quote is looked at, so that "" counts as a word with no characters. A quote
    // may also open in mid-word: home="/a b" and "home=/a b" give the same word.
    in_word = true;
    if (c == '"')
      quoted = true;
    else
      word += c;
  }
  if (quoted) return false;
  if (in_word) words.push_back(word);
  return true;
}

// An empty string is written as "", because without the quotes the word would vanish and those
// after it would move up one place. pa"ss becomes "pa\"ss", while lp0 stays as it is.
std::string quote(const std::string& s) {
  bool plain = !s.empty();
  for (char c : s)
    if (c == ' ' || c == '\t' || c == '"' || c == '#' || c == '\\' || c == '\r' ||
        c == '\n')
      plain = false;
  if (plain) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Fails on trailing characters such as 12x and on values above 32 bits; out then keeps its old
// value. The sign is checked first because strtoull itself takes a minus and wraps the result
// around.
bool parse_u32(const std::string& s, uint32_t& out, int base = 10) {
  if (s.empty() || s[0] == '-' || s[0] == '+') return false;
  // strtoull sets errno on overflow but does not clear it on success, so a stale error would look
  // like a failure.
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(s.c_str(), &end, base);
  // 4294967296 converts to unsigned long long without an error, so the 32-bit limit needs its own
  // test.
  if (errno != 0 || *end != '\0' || v > 0xFFFFFFFFull) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

bool parse_long(const std::string& s, long& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

bool parse_on_off(const std::string& s, bool& out) {
  if (s == "on" || s == "yes") { out = true; return true; }
  if (s == "off" || s == "no") { out = false; return true; }
  return false;
}

// Splits "key=value"; false when there is no '='.
bool key_value(const std::string& word, std::string& key, std::string& value) {
  // The first '=' separates, so comment=a=b gives the value a=b. An empty value, as in comment=,
  // is accepted.
  size_t eq = word.find('=');
  if (eq == std::string::npos) return false;
  key = word.substr(0, eq);
  value = word.substr(eq + 1);
  return true;
}

struct ProcNames {
  const char* program;
  int version;
  std::vector<std::string> procedures;
};

// Built on the first call and shared afterwards. A procedure has to stand here before status,
// delay or refuse lines accept it.
const std::vector<ProcNames>& procedure_table() {
  static const std::vector<ProcNames> table = {
      {"pcnfsd", 1, {"NULL", "AUTH", "PR_INIT", "PR_START"}},
      {"pcnfsd", 2, {"NULL", "INFO", "PR_INIT", "PR_START", "PR_LIST", "PR_QUEUE",
                     "PR_STATUS", "PR_CANCEL", "PR_ADMIN", "PR_REQUEUE", "PR_HOLD",
                     "PR_RELEASE", "MAPID", "AUTH", "ALERT"}},
      {"mount", 1, {"NULL", "MNT", "UMNT", "EXPORT"}},
      {"nfs", 2, {"NULL", "GETATTR", "SETATTR", "LOOKUP", "READ", "WRITE", "CREATE", "REMOVE", "READDIR", "STATFS"}},
      {"nlm", 3, {"NULL", "FREE_ALL"}},
  };
  return table;
}

// The first match wins, so when a file sets the same procedure twice the earlier line counts.
long find_setting(const std::vector<ProcedureSetting>& list, const std::string& program,
                  int version, const std::string& procedure, long fallback) {
  for (const auto& s : list)
    if (s.program == program && s.version == version && s.procedure == procedure)
      return s.value;
  return fallback;
}

// Reads program, version, procedure and value from w[at] to w[at + 3]. The caller has to make sure
// these words exist; both callers require five words and pass 1.
bool parse_procedure(const std::vector<std::string>& w, size_t at, ProcedureSetting& s,
                     std::string& why) {
  long version = 0;
  if (!parse_long(w[at + 1], version) || !known_procedure(w[at], version, w[at + 2])) {
    why = "unknown procedure " + w[at] + " " + w[at + 1] + " " + w[at + 2];
    return false;
  }
  if (!parse_long(w[at + 3], s.value)) {
    why = "bad value " + w[at + 3];
    return false;
  }
  s.program = w[at];
  s.version = static_cast<int>(version);
  s.procedure = w[at + 2];
  return true;
}

const char* const kPrograms[] = {"pcnfsd", "mount", "nfs", "nlm"};

// Must know the same names as fixed_port and kPrograms. The pointer leads into cfg, so writing
// through it sets the port.
uint16_t* port_field(HostConfig& cfg, const std::string& program) {
  if (program == "pcnfsd") return &cfg.pcnfsd_port;
  if (program == "mount") return &cfg.mount_port;
  if (program == "nfs") return &cfg.nfs_port;
  if (program == "nlm") return &cfg.nlm_port;
  return nullptr;
}

// Applies one line's words to cfg; false with why on a bad line.
bool apply_line(const std::vector<std::string>& w, HostConfig& cfg, std::string& why) {
  // w must not be empty; parse_host_config skips blank lines before calling. Each condition below
  // tests the word count too, so a known setting with too few words, such as "port nfs", ends in
  // the last branch as malformed. A branch may store a value before rejecting it, because the
  // caller then drops the whole cfg.
  const std::string& cmd = w[0];
  const size_t n = w.size();
  std::string key, value;
  if (cmd == "log" && n == 2) {
    cfg.log_path = w[1];
  } else if (cmd == "user" && n >= 5) {
    HostUser u;
    u.name = w[1];
    u.password = w[2];
    if (!parse_u32(w[3], u.uid) || !parse_u32(w[4], u.gid)) {
      why = "bad uid or gid";
      return false;
    }
    // These settings may come in any order. A repeated home or umask replaces the earlier one,
    // while a second groups= adds to the list and counts towards the same limit.
    for (size_t i = 5; i < n; ++i) {
      if (!key_value(w[i], key, value)) { why = "expected key=value: " + w[i]; return false; }
      if (key == "groups") {
        std::stringstream list(value);
        std::string item;
        // 100,200 yields two ids. An empty value yields none, but the gap in 1,,2 yields an empty
        // item, which parse_u32 refuses.
        while (std::getline(list, item, ',')) {
          uint32_t g = 0;
          if (!parse_u32(item, g)) { why = "bad group id " + item; return false; }
          u.groups.push_back(g);
        }
        if (u.groups.size() > kMaxUserGroups) { why = "more than 32 groups"; return false; }
      } else if (key == "home") {
        u.home = value;
      } else if (key == "umask") {
        if (!parse_u32(value, u.umask, 8)) { why = "bad umask " + value; return false; }
      } else {
        why = "unknown user setting " + key;
        return false;
      }
    }
    cfg.users.push_back(std::move(u));
  } else if (cmd == "group" && n == 3) {
    HostGroup g{w[1], 0};
    if (!parse_u32(w[2], g.gid)) { why = "bad gid"; return false; }
    cfg.groups.push_back(g);
  } else if (cmd == "export" && n >= 3) {
    HostExport e{w[1], w[2], {}};
    e.groups.assign(w.begin() + 3, w.end());
    cfg.exports.push_back(std::move(e));
  } else if (cmd == "spool" && (n == 2 || n == 3)) {
    cfg.spool_path = w[1];
    // A spool line without a local directory clears one set by an earlier spool line.
    cfg.spool_local_dir = n == 3 ? w[2] : "";
  } else if (cmd == "printer" && n >= 2) {
    HostPrinter p;
    p.name = w[1];
    for (size_t i = 2; i < n; ++i) {
      if (!key_value(w[i], key, value)) { why = "expected key=value: " + w[i]; return false; }
      if (key == "device") p.device = value;
      else if (key == "remote") p.remote_host = value;
      else if (key == "comment") p.comment = value;
      else if (key == "available") { if (!parse_on_off(value, p.available)) { why = "bad available"; return false; } }
      else if (key == "operator") { if (!parse_on_off(value, p.needs_operator)) { why = "bad operator"; return false; } }
      else { why = "unknown printer setting " + key; return false; }
    }
    cfg.printers.push_back(std::move(p));
  } else if (cmd == "job" && n >= 3) {
    // The printer name is not looked up here, so a job line may come before its printer line.
    HostJob j;
    j.printer = w[1];
    j.id = w[2];
    for (size_t i = 3; i < n; ++i) {
      if (!key_value(w[i], key, value)) { why = "expected key=value: " + w[i]; return false; }
      if (key == "size") j.size = value;
      else if (key == "status") j.status = value;
      else if (key == "user") j.user = value;
      else if (key == "system") j.system = value;
      else if (key == "file") j.file = value;
      else if (key == "comment") j.comment = value;
      else { why = "unknown job setting " + key; return false; }
    }
    cfg.jobs.push_back(std::move(j));
  } else if (cmd == "pcnfsd-versions" && n == 2) {
    if (w[1] == "1") { cfg.pcnfsd_v1 = true; cfg.pcnfsd_v2 = false; }
    else if (w[1] == "2") { cfg.pcnfsd_v1 = false; cfg.pcnfsd_v2 = true; }
    else if (w[1] == "1,2") { cfg.pcnfsd_v1 = cfg.pcnfsd_v2 = true; }
    else { why = "versions must be 1, 2 or 1,2"; return false; }
  } else if (cmd == "pcnfsd-v2" && n == 2 && (w[1] == "silent" || w[1] == "answer")) {
    cfg.pcnfsd_v2_silent = w[1] == "silent";
  } else if (cmd == "tcp" && n == 2) {
    if (!parse_on_off(w[1], cfg.tcp)) { why = "tcp must be on or off"; return false; }
  } else if (cmd == "program" && n == 3) {
    bool on = false;
    if (!parse_on_off(w[2], on)) { why = "program must be on or off"; return false; }
    if (w[1] == "pcnfsd") cfg.serve_pcnfsd = on;
    else if (w[1] == "mount") cfg.serve_mount = on;
    else if (w[1] == "nfs") cfg.serve_nfs = on;
    else if (w[1] == "nlm") cfg.serve_nlm = on;
    else { why = "unknown program " + w[1]; return false; }
  } else if (cmd == "port" && n == 3) {
    uint16_t* field = port_field(cfg, w[1]);
    uint32_t port = 0;
    if (!field) { why = "unknown program " + w[1]; return false; }
    // The range is checked at 32 bits because the cast below would turn 65537 into 1. Zero is
    // refused since it marks a port that is not fixed.
    if (!parse_u32(w[2], port) || port == 0 || port > 65535) { why = "bad port " + w[2]; return false; }
    // Looks only at the other programs, so one program may be given a port again. Unset ports are
    // 0 and cannot equal a port that passed the test above.
    for (const char* other : kPrograms)
      if (w[1] != other && cfg.fixed_port(other) == port) {
        why = "port " + w[2] + " already given to " + other;
        return false;
      }
    *field = static_cast<uint16_t>(port);
  } else if (cmd == "tsize" && n == 2) {
    if (!parse_u32(w[1], cfg.tsize) || cfg.tsize == 0) { why = "bad tsize"; return false; }
  } else if (cmd == "status" && n == 5) {
    ProcedureSetting s;
    if (!parse_procedure(w, 1, s, why)) return false;
    cfg.statuses.push_back(s);
  } else if (cmd == "delay" && n == 2) {
    if (!parse_long(w[1], cfg.delay_ms) || cfg.delay_ms < 0) { why = "bad delay"; return false; }
  } else if (cmd == "refuse" && n == 4) {
    // This line has no value word, so parse_procedure does not fit. s.value stays 0, which
    // refuses() can tell from its "not found" mark of -1.
    ProcedureSetting s;
    long version = 0;
    if (!parse_long(w[2], version) || !known_procedure(w[1], version, w[3])) {
      why = "unknown procedure " + w[1] + " " + w[2] + " " + w[3];
      return false;
    }
    s.program = w[1];
    s.version = static_cast<int>(version);
    s.procedure = w[3];
    cfg.refused.push_back(s);
  } else if (cmd == "delay" && n == 5) {
    ProcedureSetting s;
    if (!parse_procedure(w, 1, s, why)) return false;
    // parse_procedure lets negative numbers through because status lines use it too.
    if (s.value < 0) { why = "bad delay"; return false; }
    cfg.delays.push_back(s);
  } else {
    why = "unknown or malformed setting: " + cmd;
    return false;
  }
  return true;
}

std::string join_groups(const std::vector<uint32_t>& groups) {
  std::string s;
  for (size_t i = 0; i < groups.size(); ++i) s += (i ? "," : "") + std::to_string(groups[i]);
  return s;
}

}  // namespace

// Name and version must match together: PR_QUEUE is known for pcnfsd 2 but not for pcnfsd 1.
bool known_procedure(const std::string& program, int version, const std::string& procedure) {
  for (const auto& p : procedure_table())
    if (program == p.program && version == p.version)
      for (const auto& name : p.procedures)
        if (name == procedure) return true;
  return false;
}

long HostConfig::status_for(const std::string& program, int version,
                            const std::string& procedure, long fallback) const {
  return find_setting(statuses, program, version, procedure, fallback);
}

// The global delay is the fallback, so an entry for a procedure replaces it and is not added to
// it. An entry of 0 switches the wait off for that procedure.
long HostConfig::delay_for(const std::string& program, int version,
                           const std::string& procedure) const {
  return find_setting(delays, program, version, procedure, delay_ms);
}

bool HostConfig::refuses(const std::string& program, int version,
                         const std::string& procedure) const {
  return find_setting(refused, program, version, procedure, -1) != -1;
}

std::string HostConfig::spool_dir_on_host() const {
  if (!spool_local_dir.empty() || spool_path.empty()) return spool_local_dir;
  for (const auto& e : exports) {
    if (spool_path == e.path) return e.local_dir;
    // The slash keeps the match to whole path parts, so /export does not match /exportspool. With
    // /export served from /srv/x, the first 8 characters of /export/spool match and the rest gives
    // /srv/x/spool. The root export already ends in a slash and gets no second one.
    const std::string below = e.path == "/" ? e.path : e.path + "/";
    if (spool_path.compare(0, below.size(), below) == 0)
      return e.local_dir + "/" + spool_path.substr(below.size());
  }
  return "";
}

uint16_t HostConfig::fixed_port(const std::string& program) const {
  if (program == "pcnfsd") return pcnfsd_port;
  if (program == "mount") return mount_port;
  if (program == "nfs") return nfs_port;
  if (program == "nlm") return nlm_port;
  return 0;
}

bool parse_host_config(const std::string& text, HostConfig& out, std::string& error) {
  // Starts from the defaults and not from what out holds, so a setting missing in the text goes
  // back to its default.
  HostConfig cfg;
  std::istringstream in(text);
  std::string line;
  std::vector<std::string> words;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number in an error is the line's place in the
    // text.
    ++number;
    std::string why;
    if (!split_words(line, words)) {
      why = "unclosed quote";
    } else if (words.empty()) {
      continue;
    } else if (apply_line(words, cfg, why)) {
      continue;
    }
    error = "line " + std::to_string(number) + ": " + why;
    return false;
  }
  out = std::move(cfg);
  return true;
}

// List entries are written in stored order, since job order is queue order and the lookups take
// the first match.
std::string HostConfig::to_text() const {
  std::ostringstream o;
  o << "# fake-nfshost configuration\n";
  if (!log_path.empty()) o << "log " << quote(log_path) << "\n";
  for (const auto& u : users) {
    o << "user " << quote(u.name) << " " << quote(u.password) << " " << u.uid << " " << u.gid;
    if (!u.groups.empty()) o << " groups=" << join_groups(u.groups);
    // The whole word is quoted, key included, as in "home=/home/b b"; split_words removes the
    // quotes before key_value looks for the '='.
    if (!u.home.empty()) o << " " << quote("home=" + u.home);
    // Octal, as the parser reads it: 022 is written as 22. The largest 32-bit value takes 11
    // digits, so 16 bytes are enough.
    char umask_text[16];
    std::snprintf(umask_text, sizeof umask_text, "%o", u.umask);
    o << " umask=" << umask_text << "\n";
  }
  for (const auto& g : groups) o << "group " << quote(g.name) << " " << g.gid << "\n";
  for (const auto& e : exports) {
    o << "export " << quote(e.path) << " " << quote(e.local_dir);
    for (const auto& g : e.groups) o << " " << quote(g);
    o << "\n";
  }
  if (!spool_path.empty()) {
    o << "spool " << quote(spool_path);
    if (!spool_local_dir.empty()) o << " " << quote(spool_local_dir);
    o << "\n";
  }
  // Keys are written even when their value is empty; remote= reads back as an empty string.
  for (const auto& p : printers)
    o << "printer " << quote(p.name) << " " << quote("device=" + p.device) << " "
      << quote("remote=" + p.remote_host) << " " << quote("comment=" + p.comment)
      << " available=" << (p.available ? "yes" : "no")
      << " operator=" << (p.needs_operator ? "yes" : "no") << "\n";
  for (const auto& j : jobs)
    o << "job " << quote(j.printer) << " " << quote(j.id) << " " << quote("size=" + j.size)
      << " " << quote("status=" + j.status) << " " << quote("user=" + j.user) << " "
      << quote("system=" + j.system) << " " << quote("file=" + j.file) << " "
      << quote("comment=" + j.comment) << "\n";
  o << "pcnfsd-versions "
    << (pcnfsd_v1 && pcnfsd_v2 ? "1,2" : pcnfsd_v1 ? "1" : "2") << "\n";
  if (pcnfsd_v2_silent) o << "pcnfsd-v2 silent\n";
  o << "tcp " << (tcp ? "on" : "off") << "\n";
  o << "program pcnfsd " << (serve_pcnfsd ? "on" : "off") << "\n";
  o << "program mount " << (serve_mount ? "on" : "off") << "\n";
  o << "program nfs " << (serve_nfs ? "on" : "off") << "\n";
  o << "program nlm " << (serve_nlm ? "on" : "off") << "\n";
  // Ports that are not fixed are left out, because the parser rejects a port of 0.
  for (const char* program : kPrograms)
    if (fixed_port(program)) o << "port " << program << " " << fixed_port(program) << "\n";
  o << "tsize " << tsize << "\n";
  if (delay_ms) o << "delay " << delay_ms << "\n";
  for (const auto& s : statuses)
    o << "status " << s.program << " " << s.version << " " << s.procedure << " " << s.value << "\n";
  for (const auto& s : delays)
    o << "delay " << s.program << " " << s.version << " " << s.procedure << " " << s.value << "\n";
  for (const auto& s : refused)
    o << "refuse " << s.program << " " << s.version << " " << s.procedure << "\n";
  return o.str();
}

}  // namespace testservers
