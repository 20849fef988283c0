#include "msg_catalogue.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "dos_drives.h"
#include "dos_env.h"
#include "dos_files.h"

namespace {

constexpr size_t kBlock = 4096;
// The reader keeps file offsets in 32 bits; a catalogue longer than this
// could not be addressed to its end (its offsets would overflow).
constexpr int32_t kMaxCatalogue = INT32_MAX - static_cast<int32_t>(kBlock);
constexpr int kSeekError = 0x19;

// The reader keeps one block of the file and the scan position in it, so
// that look-ups of rising numbers walk through the file without rereading.
struct Reader {
    int handle = -1;
    unsigned char block[kBlock];
    size_t rpos = 0;          // read position inside the block
    size_t blen = 0;          // bytes in the block
    int32_t file_end = 0;     // file offset just past the block
    bool invalid = true;      // next look-up starts at the file's beginning
    bool last = false;        // the block was shorter than kBlock
    bool wrapped = false;     // this look-up went back to the beginning once
};

Reader g_reader;

// Reads the block at file offset off. 0 or a DOS error.
int load_block(Reader& r, int32_t off) {
    int32_t pos = 0;
    if (int rc = dos::seek(r.handle, off, dos::Seek::set, pos); rc != 0) return rc;
    size_t got = 0;
    if (int rc = dos::read(r.handle, r.block, kBlock, got); rc != 0) return rc;
    r.blen = got;
    r.rpos = 0;
    r.file_end = off + static_cast<int32_t>(got);
    r.last = got < kBlock;
    r.invalid = false;
    return 0;
}

int fail(Reader& r, int code) {
    r.invalid = true;
    return code;
}

bool is_blank(unsigned char c) { return c == ' ' || c == '\t'; }

// Whether the whole file lies within the offsets the reader can hold.
bool addressable(int handle) {
    int32_t end = 0;
    return dos::seek(handle, 0, dos::Seek::end, end) == 0 && end >= 0 && end <= kMaxCatalogue;
}

}  // namespace

int msg_file_open(const char* name) {
    msg_file_close();
    std::string prog = dos::program_directory();
    auto joined = [&](std::string dir) {
        if (dir.empty() || (dir.back() != '\\' && dir.back() != '/')) dir += '\\';
        return dir + name;
    };
    int rc = dos::err_file_not_found;
    int handle = -1;
    if (auto env = dos::get_env("MORAVMSG"); env && !env->empty()) {
        rc = dos::open(joined(*env), dos::open_read, handle);
    }
    if (handle >= 0 && !addressable(handle)) {
        (void)dos::close(handle);
        handle = -1;
        rc = kSeekError;
    }
    if (handle < 0) {
        rc = dos::open(joined(prog), dos::open_read, handle);
        if (rc == 0 && !addressable(handle)) {
            (void)dos::close(handle);
            handle = -1;
            rc = kSeekError;
        }
    }
    if (rc != 0) return rc;
    g_reader = Reader{};
    g_reader.handle = handle;
    return 0;
}

void msg_file_close() {
    if (g_reader.handle >= 0) (void)dos::close(g_reader.handle);
    g_reader.handle = -1;
    g_reader.invalid = true;
}

bool msg_file_wrapped() { return g_reader.wrapped; }

int msg_file_read(unsigned number, char* buf, size_t size) {
    Reader& r = g_reader;
    if (size > 0) buf[0] = '\0';
    if (r.handle < 0 || size == 0) return msg_err_dos;
    r.wrapped = false;
    if (r.invalid || r.rpos >= r.blen) {
        if (load_block(r, 0) != 0) return fail(r, msg_err_dos);
    }
    size_t i = r.rpos;
    for (;;) {
        // Where to go on in the file when this block gives out: the '$' of
        // an entry cut by the block's end, else the end of the scanned part.
        size_t restart = r.blen;
        bool at_end = false;
        while (!at_end) {
            if (i + 1 >= r.blen) {
                if (i < r.blen && r.block[i] == '$') restart = i;
                at_end = true;
                break;
            }
            if (r.block[i] != '$' || r.block[i + 1] != '$') {
                ++i;
                continue;
            }
            size_t start = i;
            size_t j = i + 2;
            while (j < r.blen && is_blank(r.block[j])) ++j;
            uint32_t value = 0;
            size_t digits = 0;
            while (j < r.blen && r.block[j] >= '0' && r.block[j] <= '9') {
                if (value <= 0xFFFF) value = value * 10 + (r.block[j] - '0');
                ++j;
                ++digits;
            }
            while (j < r.blen && is_blank(r.block[j])) ++j;
            if (j >= r.blen) {  // the entry's head is cut by the block's end
                restart = start;
                at_end = true;
                break;
            }
            if (digits == 0 || r.block[j] != '"') {
                i = j;  // no entry; the scan for "$$" goes on
                continue;
            }
            // Find the closing quote; a quote followed by a quote is a
            // doubled quote. A quote as the last byte of a block that is not
            // the file's last cannot be told, so the entry counts as cut.
            size_t q = j;
            size_t k = q + 1;
            bool cut = false;
            for (;;) {
                if (k >= r.blen) {
                    cut = true;
                    break;
                }
                if (r.block[k] == '"') {
                    if (k + 1 >= r.blen) {
                        if (!r.last) cut = true;
                        break;
                    }
                    if (r.block[k + 1] == '"') {
                        k += 2;
                        continue;
                    }
                    break;
                }
                ++k;
            }
            if (cut) {
                restart = start;
                at_end = true;
                break;
            }
            if (value != number || value > 0xFFFF) {
                i = k + 1;
                continue;
            }
            r.rpos = k + 1;
            size_t raw = k - (q + 1);
            size_t n = 0;
            for (size_t p = q + 1; p < k && n + 1 < size; ++p) {
                buf[n++] = static_cast<char>(r.block[p]);
                if (r.block[p] == '"') ++p;  // doubled quote: keep one
            }
            buf[n] = '\0';
            return static_cast<int>(raw < size - 1 ? raw : size - 1);
        }
        // The block gave out inside an entry or before any further "$$".
        if (r.last) {
            if (r.wrapped) return fail(r, msg_err_no_entry);
            r.wrapped = true;
            if (load_block(r, 0) != 0) return fail(r, msg_err_dos);
            i = 0;
            continue;
        }
        if (restart == 0) return fail(r, msg_err_too_long);  // would not advance
        int32_t block_start = r.file_end - static_cast<int32_t>(r.blen);
        if (load_block(r, block_start + static_cast<int32_t>(restart)) != 0)
            return fail(r, msg_err_dos);
        i = 0;
    }
}
