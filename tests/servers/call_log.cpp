/*
 * Writes RPC calls as one-line text records and reads them back. CallLine joins the four leading
 * words and escapes each value as it is added; read_call_log() passes each line to
 * parse_call_line(), which splits on blanks and then unescapes the values. Splitting first is
 * correct only because escaping leaves no blank inside a value.
 */
#include "call_log.h"

#include <fstream>
#include <sstream>

namespace testservers {

namespace {
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

std::string escape_log_value(const std::string& raw) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(raw.size());
  // The unsigned type keeps bytes from 80h up positive, so the shift below gives an index from 0
  // to 15.
  for (unsigned char c : raw) {
    if (c < '!' || c > '~' || c == '%') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string unescape_log_value(const std::string& escaped) {
  std::string out;
  out.reserve(escaped.size());
  for (size_t i = 0; i < escaped.size(); ++i) {
    // Both digits must lie inside the string. A '%' too near the end falls through and is copied
    // as it is.
    if (escaped[i] == '%' && i + 2 < escaped.size()) {
      int hi = hex_digit(escaped[i + 1]);
      int lo = hex_digit(escaped[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += escaped[i];
  }
  return out;
}

std::string CallRecord::get(const std::string& key) const {
  for (const auto& [k, v] : fields)
    if (k == key) return v;
  return {};
}

bool CallRecord::has(const std::string& key) const {
  for (const auto& f : fields)
    if (f.first == key) return true;
  return false;
}

bool parse_call_line(const std::string& line, CallRecord& out) {
  std::istringstream in(line);
  CallRecord rec;
  std::string version;
  if (!(in >> rec.program >> version >> rec.procedure >> rec.transport)) return false;
  // Checking for digits first keeps std::stoi from throwing, and also refuses a sign.
  if (version.empty() || version.find_first_not_of("0123456789") != std::string::npos)
    return false;
  // Nine digits are at most 999999999, which fits an int. Further digits are dropped.
  rec.version = std::stoi(version.substr(0, 9));
  std::string word;
  while (in >> word) {
    size_t eq = word.find('=');
    // A field needs a key, so "=value" makes the whole line invalid.
    if (eq == std::string::npos || eq == 0) return false;
    rec.fields.emplace_back(word.substr(0, eq), unescape_log_value(word.substr(eq + 1)));
  }
  rec.line = line;
  out = std::move(rec);
  return true;
}

std::vector<CallRecord> read_call_log(const std::string& path) {
  std::vector<CallRecord> calls;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    CallRecord rec;
    if (parse_call_line(line, rec)) calls.push_back(std::move(rec));
  }
  return calls;
}

CallLine::CallLine(std::string program, int version, std::string procedure,
                   std::string transport)
    : text_(std::move(program) + " " + std::to_string(version) + " " +
            std::move(procedure) + " " + std::move(transport)) {}

// Only the value is escaped, so a key must not contain a blank or '='.
CallLine& CallLine::add(const std::string& key, const std::string& value) {
  text_ += " " + key + "=" + escape_log_value(value);
  return *this;
}

CallLine& CallLine::add(const std::string& key, long long value) {
  return add(key, std::to_string(value));
}

}  // namespace testservers
