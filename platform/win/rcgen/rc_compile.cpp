#include "rc_compile.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <vector>
#include <sstream>

namespace rcgen {
namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Reads the quoted texts of `s` from `pos` on, appending their contents.
bool read_quoted(const std::string& s, size_t pos, std::string& out, std::string& why) {
    bool any = false;
    while (true) {
        while (pos < s.size() && blank(s[pos])) ++pos;
        if (pos >= s.size()) break;
        if (s[pos] != '"') {
            why = "expected a quoted text";
            return false;
        }
        ++pos;
        bool closed = false;
        while (pos < s.size()) {
            char c = s[pos++];
            if (c == '"') {
                closed = true;
                break;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos >= s.size()) break;
            char e = s[pos++];
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            default: why = std::string("unknown escape \\") + e; return false;
            }
        }
        if (!closed) {
            why = "unterminated text";
            return false;
        }
        any = true;
    }
    if (!any) why = "expected a quoted text";
    return any;
}

std::string c_literal(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Numbers of a version line: "2,1,0,5" or "0x10001" or "0x0409 1252".
bool read_numbers(const std::string& s, size_t pos, std::vector<unsigned long>& out) {
    while (pos < s.size()) {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == ',' || s[pos] == '\r')) ++pos;
        if (pos >= s.size()) break;
        size_t used = 0;
        try {
            out.push_back(std::stoul(s.substr(pos), &used, 0));
        } catch (...) {
            return false;
        }
        pos += used;
    }
    return !out.empty();
}

// A line of the version resource; false with `why` when it is malformed.
bool version_line(const std::string& line, size_t b, win::VersionSpec& spec, std::string& why) {
    size_t e = line.find_first_of(" \t", b);
    std::string word = line.substr(b, e == std::string::npos ? std::string::npos : e - b);
    size_t rest = e == std::string::npos ? line.size() : e;
    if (word == "VALUE") {
        size_t q = line.find('"', rest);
        size_t close = q == std::string::npos ? q : line.find('"', q + 1);
        if (close == std::string::npos) {
            why = "VALUE needs a quoted name and a quoted text";
            return false;
        }
        std::string text;
        if (!read_quoted(line, close + 1, text, why)) return false;
        spec.strings.emplace_back(line.substr(q + 1, close - q - 1), text);
        return true;
    }
    std::vector<unsigned long> n;
    if (!read_numbers(line, rest, n)) {
        why = "expected numbers after " + word;
        return false;
    }
    auto four = [&](std::uint16_t* v) {
        if (n.size() != 4) return false;
        for (size_t i = 0; i < 4; ++i) v[i] = static_cast<std::uint16_t>(n[i]);
        return true;
    };
    bool ok = true;
    if (word == "FILEVERSION") ok = four(spec.file_version);
    else if (word == "PRODUCTVERSION") ok = four(spec.product_version);
    else if (word == "FILEFLAGS") spec.file_flags = static_cast<std::uint32_t>(n[0]);
    else if (word == "FILEOS") spec.file_os = static_cast<std::uint32_t>(n[0]);
    else if (word == "FILETYPE") spec.file_type = static_cast<std::uint32_t>(n[0]);
    else if (word == "TRANSLATION" && n.size() == 2) {
        spec.language = static_cast<std::uint16_t>(n[0]);
        spec.code_page = static_cast<std::uint16_t>(n[1]);
    } else ok = false;
    if (!ok) why = "malformed " + word + " line";
    return ok;
}

}  // namespace

bool read_resources(std::istream& in, Resources& res, Fault& fault) {
    long last = -1;
    std::string line;
    int number = 0;
    auto failed = [&](std::string why) {
        fault = Fault{number, std::move(why)};
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        size_t b = line.find_first_not_of(" \t\r");
        if (b == std::string::npos || line[b] == '#') continue;
        std::string why;
        if (line[b] == '"') {
            if (last < 0) return failed("continuation without a text above");
            if (!read_quoted(line, b, res.strings[static_cast<unsigned>(last)], why)) return failed(why);
            continue;
        }
        if (std::isupper(static_cast<unsigned char>(line[b]))) {
            if (!version_line(line, b, res.version, why)) return failed(why);
            res.has_version = true;
            last = -1;
            continue;
        }
        size_t e = b;
        while (e < line.size() && line[e] >= '0' && line[e] <= '9') ++e;
        // Nine digits at most, so that every number fits the 32-bit UINT.
        if (e == b || e - b > 9) return failed("expected a string number");
        const unsigned id = static_cast<unsigned>(std::stoul(line.substr(b, e - b)));
        if (res.strings.count(id)) return failed("string " + std::to_string(id) + " given twice");
        std::string text;
        if (!read_quoted(line, e, text, why)) return failed(why);
        res.strings[id] = text;
        last = id;
    }
    return true;
}

std::string table_source(const Resources& res, const std::string& source) {
    std::ostringstream out;
    out << "// Generated by sk_rcgen from " << source << "; edit that file instead.\n"
        << "#include \"string_table.h\"\n\nnamespace {\nconst SkString kStrings[] = {\n";
    for (const auto& [id, text] : res.strings) out << "    {" << id << "u, " << c_literal(text) << "},\n";
    if (res.strings.empty()) out << "    {0u, \"\"},\n";
    out << "};\nconst win::StringTableRegistration kRegistration(kStrings, " << res.strings.size() << ");\n";
    if (res.has_version) {
        // In a section of its own, where the version calls read it from the
        // module's file without loading it.
        std::vector<std::uint8_t> bytes = win::build_version_resource(res.version);
        out << "__attribute__((section(\".sk_version\"), used, aligned(4)))\n"
            << "const unsigned char kVersionResource[] = {";
        for (size_t i = 0; i < bytes.size(); ++i) out << (i % 16 ? " " : "\n    ") << static_cast<unsigned>(bytes[i]) << ",";
        out << "\n};\n";
    }
    out << "}  // namespace\n";
    return out.str();
}

}  // namespace rcgen
