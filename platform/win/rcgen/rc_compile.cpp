/*
 * Reads a resource script into a Resources object and writes that object out as C++ source with
 * static tables. The steps run in order: read_resources parses the script, load_files fetches the
 * contents of the files it names, and table_source produces the text. read_resources sorts lines
 * by their first character or word into continuations, blocks, version lines and numbered strings,
 * and passes blocks on to read_block over the same stream. Texts stay byte strings throughout and
 * are escaped by c_literal only on output.
 */
#include "rc_compile.h"

#include "rc_blocks.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>
#include <sstream>

namespace rcgen {
namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Reads the quoted texts of `s` from `pos` on, appending their contents.
bool read_quoted(const std::string& s, size_t pos, std::string& out, std::string& why) {
    // Tells an empty text from none at all: "" is accepted and adds nothing, while a line without
    // quotes fails. Neighbouring texts join, so "ab" "cd" appends abcd.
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
            // A backslash with nothing after it leaves the text unclosed, which is reported below.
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

// Makes a C string literal of plain ASCII, so the generated source doesn't depend on the
// compiler's source encoding. A two-byte UTF-8 character such as é comes out as \303\251.
std::string c_literal(const std::string& s) {
    std::string out = "\"";
    // The unsigned type matters: a negative char would fall into the wrong range test and print as
    // a long octal number.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            // Always three octal digits, the most such an escape can have, so a digit that follows
            // in the text is not drawn into it. Byte 1 followed by '2' gives \0012, which reads
            // back as those two characters.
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
            // Base 0 lets the prefix choose: 0x10001 is 65537, and 010 is octal 8. stoul throws on
            // letters and on values too large, which the catch turns into a plain false.
            out.push_back(std::stoul(s.substr(pos), &used, 0));
        } catch (...) {
            return false;
        }
        pos += used;
    }
    return !out.empty();
}

// A line of the version resource; false with `why` when it is malformed.
bool version_line(const std::string& line, size_t b, win::VersionFields& fields, std::string& why) {
    size_t e = line.find_first_of(" \t", b);
    std::string word = line.substr(b, e == std::string::npos ? std::string::npos : e - b);
    size_t rest = e == std::string::npos ? line.size() : e;
    if (word == "VALUE") {
        // The name is the raw text between the first two quotes, without escapes. The value after
        // it goes through read_quoted, so it may have escapes and several parts, but only blanks
        // may stand between name and value.
        size_t q = line.find('"', rest);
        size_t close = q == std::string::npos ? q : line.find('"', q + 1);
        if (close == std::string::npos) {
            why = "VALUE needs a quoted name and a quoted text";
            return false;
        }
        std::string text;
        if (!read_quoted(line, close + 1, text, why)) return false;
        fields.strings.emplace_back(line.substr(q + 1, close - q - 1), text);
        return true;
    }
    std::vector<unsigned long> n;
    if (!read_numbers(line, rest, n)) {
        why = "expected numbers after " + word;
        return false;
    }
    // Version numbers must have exactly four parts; with fewer or more, the fields stay as they
    // were.
    auto four = [&](std::uint16_t* v) {
        if (n.size() != 4) return false;
        for (size_t i = 0; i < 4; ++i) v[i] = static_cast<std::uint16_t>(n[i]);
        return true;
    };
    // read_numbers fails on an empty list, so n[0] exists in the branches below.
    bool ok = true;
    if (word == "FILEVERSION") ok = four(fields.file_version);
    else if (word == "PRODUCTVERSION") ok = four(fields.product_version);
    else if (word == "FILEFLAGS") fields.file_flags = static_cast<std::uint32_t>(n[0]);
    else if (word == "FILEOS") fields.file_os = static_cast<std::uint32_t>(n[0]);
    else if (word == "FILETYPE") fields.file_type = static_cast<std::uint32_t>(n[0]);
    else if (word == "TRANSLATION" && n.size() == 2) {
        fields.language = static_cast<std::uint16_t>(n[0]);
        fields.code_page = static_cast<std::uint16_t>(n[1]);
    } else ok = false;
    if (!ok) why = "malformed " + word + " line";
    return ok;
}

}  // namespace

// Stops at the first error and fills `fault` only then; `res` keeps what was read up to that
// point.
bool read_resources(std::istream& in, Resources& res, Fault& fault) {
    // The string that a continuation line adds to, or -1 when there is none. Blank and comment
    // lines leave it alone, while blocks and version lines reset it.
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
            // Appends straight to the stored string: 12 "abc" followed by a line "def" makes
            // string 12 abcdef.
            if (!read_quoted(line, b, res.strings[static_cast<unsigned>(last)], why)) return failed(why);
            continue;
        }
        {
            size_t e = line.find_first_of(" \t\r", b);
            std::string word = line.substr(b, e == std::string::npos ? std::string::npos : e - b);
            if (is_block_word(word)) {
                // Reads from the same stream and raises the same counter, so a fault inside a
                // block carries the line it happened on, and the main loop goes on after the
                // block's end.
                auto next = [&](std::string& l) {
                    if (!std::getline(in, l)) return false;
                    ++number;
                    return true;
                };
                if (!read_block(line, next, res, why)) return failed(why);
                last = -1;
                continue;
            }
        }
        // Has to come after the block test and before the digits, as the case of the first letter
        // is all that marks a version line.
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
        // Nine digits at most also means that the number fits a long, and never looks like the -1
        // for none.
        last = id;
    }
    return true;
}

// Fills in the bytes of the file resources and has to run before table_source, which would
// otherwise write them with a size of 0. Relative paths are taken from `folder`. The first file
// that fails ends the loop.
bool load_files(Resources& res, const std::string& folder, std::string& why) {
    for (auto& [key, f] : res.files) {
        // read_block refuses an empty path, so the first character can be looked at here.
        std::string path = (f.path[0] == '/' || folder.empty()) ? f.path : folder + "/" + f.path;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            why = path + ": cannot read";
            return false;
        }
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The limit is 8388608 bytes, tested on the file as read, before a bitmap loses its
        // header.
        if (bytes.size() > (8u << 20)) {
            why = path + ": larger than 8 MB";
            return false;
        }
        if (f.type == 2) {
            // RT_BITMAP keeps the bitmap without its 14-byte file header.
            if (bytes.size() < 14 + 40 || bytes[0] != 'B' || bytes[1] != 'M') {
                why = path + ": no BMP file";
                return false;
            }
            bytes.erase(bytes.begin(), bytes.begin() + 14);
        }
        f.bytes = std::move(bytes);
    }
    return true;
}

namespace {

std::string name_literal(const std::string& name) { return c_literal(name); }

// Writes one array for each resource and collects a row for each in `entries`. The rows go out
// last, because kResources refers to the arrays by name and they have to be declared before it.
void write_blocks(const Resources& res, std::ostringstream& out) {
    std::vector<std::string> entries;
    int n = 0;
    for (const auto& [name, items] : res.menus) {
        std::string var = "kMenu" + std::to_string(n++);
        out << "const SkMenuItem " << var << "[] = {\n";
        // std::hex stays in force on the stream, so std::dec has to follow each hexadecimal value.
        // The 8-bit depth is widened because it would print as a character.
        for (const auto& it : items)
            out << "    {" << (it.separator ? std::string("nullptr") : c_literal(it.text)) << ", " << it.id << ", 0x"
                << std::hex << it.flags << std::dec << ", " << static_cast<unsigned>(it.depth) << "},\n";
        // C++ has no empty arrays, so a menu without items gets a dummy row; the count in its
        // entry is still 0.
        if (items.empty()) out << "    {nullptr, 0, 0, 0},\n";
        out << "};\n";
        entries.push_back("{4, nullptr, " + name_literal(name) + ", " + var + ", " + std::to_string(items.size()) + "}");
    }
    n = 0;
    for (const auto& [name, table] : res.accelerators) {
        std::string var = "kAccel" + std::to_string(n++);
        out << "const SkAccelEntry " << var << "[] = {\n";
        for (const auto& a : table) out << "    {" << static_cast<unsigned>(a.flags) << ", " << a.key << ", " << a.cmd << "},\n";
        out << "};\n";
        entries.push_back("{9, nullptr, " + name_literal(name) + ", " + var + ", " + std::to_string(table.size()) + "}");
    }
    n = 0;
    for (const auto& [name, d] : res.dialogs) {
        std::string var = "kDialog" + std::to_string(n++);
        // A dialog without controls gets no item array, and its template holds nullptr and a count
        // of 0 instead.
        if (!d.items.empty()) {
            out << "const SkDialogItem " << var << "Items[] = {\n";
            for (const auto& it : d.items)
                out << "    {" << c_literal(it.class_name) << ", " << c_literal(it.text) << ", " << it.id << ", 0x"
                    << std::hex << it.style << "u, 0x" << it.ex_style << "u" << std::dec << ", " << it.x << ", " << it.y
                    << ", " << it.cx << ", " << it.cy << "},\n";
            out << "};\n";
        }
        // Menu, class and font are written as nullptr when not given, whereas an empty caption
        // stays "".
        auto opt = [](const std::string& s) { return s.empty() ? std::string("nullptr") : c_literal(s); };
        out << "const SkDialogTemplate " << var << " = {0x" << std::hex << d.style << "u, 0x" << d.ex_style << "u"
            << std::dec << ", " << d.x << ", " << d.y << ", " << d.cx << ", " << d.cy << ", " << c_literal(d.caption)
            << ", " << opt(d.menu) << ", " << opt(d.class_name) << ", " << d.font_size << ", " << opt(d.font) << ", "
            << (d.items.empty() ? std::string("nullptr") : var + "Items") << ", " << d.items.size() << "};\n";
        entries.push_back("{5, nullptr, " + name_literal(name) + ", &" + var + ", 1}");
    }
    n = 0;
    for (const auto& [key, f] : res.files) {
        std::string var = "kFile" + std::to_string(n++);
        out << "const unsigned char " << var << "[] = {";
        // Starts a new line before every sixteenth byte, beginning with the first.
        for (size_t i = 0; i < f.bytes.size(); ++i) out << (i % 16 ? " " : "\n    ") << static_cast<unsigned>(f.bytes[i]) << ",";
        if (f.bytes.empty()) out << "0";
        out << "\n};\n";
        // Cuts at the first colon, the one read_block put in, so a name with a colon of its own
        // stays whole: "icon:a:b" gives a:b.
        std::string name = key.substr(key.find(':') + 1);
        entries.push_back("{" + std::to_string(f.type) + ", nullptr, " + name_literal(name) + ", " + var + ", " +
                          std::to_string(f.bytes.size()) + "}");
    }
    // Without resources neither kResources nor its registration is written.
    if (entries.empty()) return;
    out << "const SkResource kResources[] = {\n";
    for (const auto& e : entries) out << "    " << e << ",\n";
    out << "};\nconst win::ResourceRegistration kResourceRegistration(kResources, " << entries.size() << ");\n";
}

}  // namespace

// Builds the whole generated file as one string. Everything sits in an unnamed namespace, so
// several generated files can be linked together without their names clashing.
std::string table_source(const Resources& res, const std::string& source) {
    std::ostringstream out;
    out << "// Generated by sk_rcgen from " << source << "; edit that file instead.\n"
        << "#include \"resource.h\"\n#include \"string_table.h\"\n\nnamespace {\nconst SkString kStrings[] = {\n";
    for (const auto& [id, text] : res.strings) out << "    {" << id << "u, " << c_literal(text) << "},\n";
    // A dummy row again keeps the array from being empty, while the registration below is told the
    // true count of 0.
    if (res.strings.empty()) out << "    {0u, \"\"},\n";
    out << "};\nconst win::StringTableRegistration kRegistration(kStrings, " << res.strings.size() << ");\n";
    write_blocks(res, out);
    if (res.has_version) {
        // In a section of its own, where the version calls read it from the
        // module's file without loading it.
        std::vector<std::uint8_t> bytes = win::build_version_resource(res.version);
        // Nothing in the generated code refers to this array, so "used" is needed to keep the
        // compiler from dropping it.
        out << "__attribute__((section(\".sk_version\"), used, aligned(4)))\n"
            << "const unsigned char kVersionResource[] = {";
        for (size_t i = 0; i < bytes.size(); ++i) out << (i % 16 ? " " : "\n    ") << static_cast<unsigned>(bytes[i]) << ",";
        out << "\n};\n";
    }
    out << "}  // namespace\n";
    return out.str();
}

}  // namespace rcgen
