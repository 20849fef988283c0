/*
 * Builds a version resource as nested blocks in one byte vector, and looks values up in such
 * bytes. Building nests calls: each block leaves room for its header, appends key, value and
 * children, then fills in its length once the end is known. A query goes down from the root, one
 * block at a time, into the child whose key matches the next part of the path. Both sides round
 * offsets with align4, so a change of layout must be made in both.
 */
#include "version_resource.h"

#include <cctype>
#include <cstring>

namespace win {
namespace {

// Rounds up to a multiple of 4: 19 becomes 20, and 20 stays.
size_t align4(size_t n) { return (n + 3) & ~size_t{3}; }

void put16(std::vector<std::uint8_t>& out, size_t at, size_t v) {
    out[at] = static_cast<std::uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

void pad(std::vector<std::uint8_t>& out) { out.resize(align4(out.size()), 0); }

// Appends one block; `children` appends the child blocks.
template <class Children>
void block(std::vector<std::uint8_t>& out, std::string_view key, const void* value, size_t value_size,
           Children children) {
    // Padding comes before the start is taken, so it counts toward the parent's length and not
    // this block's.
    pad(out);
    size_t start = out.size();
    out.resize(start + 4, 0);
    out.insert(out.end(), key.begin(), key.end());
    out.push_back(0);
    pad(out);
    auto* v = static_cast<const std::uint8_t*>(value);
    out.insert(out.end(), v, v + value_size);
    children();
    // Written by offset, as appending may have moved the vector's storage. A Translation block has
    // 4 bytes of header, 12 of key with its NUL and 4 of value, so its length is 20.
    put16(out, start, out.size() - start);
    put16(out, start + 2, value_size);
}

void none() {}

std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

bool key_equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// One block inside [data, data + limit) at offset `at`.
struct Block {
    size_t start = 0, end = 0;           // the block's bytes
    std::string_view key;
    size_t value = 0, value_size = 0;    // offsets into the data
    size_t children = 0;                 // first child's offset
};

bool read_block(const std::uint8_t* data, size_t limit, size_t at, Block& b) {
    if (at + 4 > limit) return false;
    size_t length = get16(data + at);
    size_t value_size = get16(data + at + 2);
    // Five bytes are the header and the NUL of an empty key. Refusing less also keeps the sibling
    // loop moving forward.
    if (length < 5 || at + length > limit) return false;
    size_t end = at + length;
    const void* nul = std::memchr(data + at + 4, 0, end - (at + 4));
    if (!nul) return false;
    size_t key_end = static_cast<size_t>(static_cast<const std::uint8_t*>(nul) - data);
    b.start = at;
    b.end = end;
    b.key = std::string_view(reinterpret_cast<const char*>(data + at + 4), key_end - (at + 4));
    b.value = align4(key_end + 1);
    // The order matters: if b.value were past `end`, the unsigned subtraction would wrap and let a
    // wrong value size through.
    if (b.value > end || value_size > end - b.value) return false;
    b.value_size = value_size;
    // May lie past `end` when the value is not padded (118 rounds to 120); the query's loop then
    // finds no children.
    b.children = align4(b.value + value_size);
    return true;
}

}  // namespace

std::vector<std::uint8_t> build_version_resource(const VersionFields& fields) {
    FixedFileInfo fixed{};
    fixed.dwSignature = kFixedFileInfoSignature;
    fixed.dwStrucVersion = 0x00010000;
    fixed.dwFileVersionMS = static_cast<std::uint32_t>(fields.file_version[0]) << 16 | fields.file_version[1];
    fixed.dwFileVersionLS = static_cast<std::uint32_t>(fields.file_version[2]) << 16 | fields.file_version[3];
    fixed.dwProductVersionMS = static_cast<std::uint32_t>(fields.product_version[0]) << 16 | fields.product_version[1];
    fixed.dwProductVersionLS = static_cast<std::uint32_t>(fields.product_version[2]) << 16 | fields.product_version[3];
    fixed.dwFileFlagsMask = 0x3F;
    fixed.dwFileFlags = fields.file_flags;
    fixed.dwFileOS = fields.file_os;
    fixed.dwFileType = fields.file_type;
    char table[9];
    static const char* hex = "0123456789ABCDEF";
    // Language 0x0409 and code page 1252 (0x04E4) make 0x040904E4; the loop takes four bits at a
    // time from the top, giving the key "040904E4".
    std::uint32_t id = static_cast<std::uint32_t>(fields.language) << 16 | fields.code_page;
    for (int i = 0; i < 8; ++i) table[i] = hex[(id >> (28 - 4 * i)) & 0xF];
    table[8] = 0;
    std::uint8_t translation[4] = {static_cast<std::uint8_t>(fields.language & 0xFF),
                                   static_cast<std::uint8_t>(fields.language >> 8),
                                   static_cast<std::uint8_t>(fields.code_page & 0xFF),
                                   static_cast<std::uint8_t>(fields.code_page >> 8)};
    std::vector<std::uint8_t> out;
    block(out, "VS_VERSION_INFO", &fixed, sizeof fixed, [&] {
        block(out, "StringFileInfo", nullptr, 0, [&] {
            block(out, table, nullptr, 0, [&] {
                for (const auto& [name, text] : fields.strings)
                    block(out, name, text.c_str(), text.size() + 1, none);
            });
        });
        block(out, "VarFileInfo", nullptr, 0, [&] {
            block(out, "Translation", translation, sizeof translation, none);
        });
    });
    return out;
}

bool query_version_value(const std::uint8_t* data, size_t size, std::string_view sub_block,
                         const std::uint8_t*& value, size_t& value_size) {
    Block b;
    if (!data || !read_block(data, size, 0, b)) return false;
    size_t pos = 0;
    // Each turn takes one key and goes down one level. Runs of backslashes are skipped, so a lone
    // one leaves the root as the answer.
    while (pos < sub_block.size()) {
        while (pos < sub_block.size() && sub_block[pos] == '\\') ++pos;
        if (pos == sub_block.size()) break;
        size_t next = sub_block.find('\\', pos);
        std::string_view want = sub_block.substr(pos, next == std::string_view::npos ? std::string_view::npos : next - pos);
        pos = next == std::string_view::npos ? sub_block.size() : next;
        bool found = false;
        for (size_t at = b.children; at < b.end;) {
            Block child;
            // The parent's end is the limit, so a child cannot reach beyond its parent. A
            // malformed block ahead of the wanted one fails the whole query.
            if (!read_block(data, b.end, at, child)) return false;
            if (key_equal(child.key, want)) {
                b = child;
                found = true;
                break;
            }
            at = align4(child.end);
        }
        if (!found) return false;
    }
    value = data + b.value;
    value_size = b.value_size;
    return true;
}

}  // namespace win
