// One line per RPC call that a test server received, easy to assert on:
//
//   PROGRAM VERSION PROCEDURE TRANSPORT key=value key=value ...
//
// e.g. "pcnfsd 2 AUTH udp auth=none system=pc1 user=alice password=match ..."
// Values are escaped so that a line always splits on blanks: every byte
// outside '!'..'~', and '%' itself, is written as %XX (two upper-case hex
// digits). An empty value is written as "key=". The first '=' of a field
// ends its key.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testservers {

// Escapes a value for a log line (see above).
std::string escape_log_value(const std::string& raw);
// Undoes escape_log_value; a malformed %XX is kept as it stands.
std::string unescape_log_value(const std::string& escaped);

struct CallRecord {
  std::string program;    // "pcnfsd", "mount", "nfs", "nlm", or a number (raw responder)
  int version = 0;
  std::string procedure;  // "AUTH", "MNT", ... or a number (raw responder)
  std::string transport;  // "udp" or "tcp"
  std::vector<std::pair<std::string, std::string>> fields;  // unescaped values, in order
  std::string line;       // the line as written

  // The value of the first field named key, or "" when there is none.
  std::string get(const std::string& key) const;
  bool has(const std::string& key) const;
};

// Parses one log line; false (out untouched) when it lacks the four leading
// words or a field has no '='.
[[nodiscard]] bool parse_call_line(const std::string& line, CallRecord& out);

// Reads every well-formed line of a log file (a missing file gives none).
std::vector<CallRecord> read_call_log(const std::string& path);

// Builds a log line: the four leading words, then add() fields in order.
class CallLine {
 public:
  CallLine(std::string program, int version, std::string procedure, std::string transport);
  CallLine& add(const std::string& key, const std::string& value);
  CallLine& add(const std::string& key, long long value);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace testservers
