// Requests 12 (API_FINDFIRST) and 13 (API_FINDNEXT): the entries of a
// directory of a mounted drive whose DOS names match a pattern, one entry a
// request, through NFS READDIR (from its cookie) and LOOKUP.
//
// The first 21 bytes of the caller's 310-byte search record carry the
// search from one request to the next:
//   0      'S' (a record this redirector began)
//   1      1 once the search has ended
//   2..3   drive id, little-endian
//   4..5   search slot, little-endian
//   6..9   the slot's generation, little-endian
//   10..13 the READDIR cookie after the entry last returned, big-endian
// The slot keeps the directory's handle and the last READDIR batch; when
// the slot has been reused for another search since, request 13 finds the
// directory again from its request path and goes on from the cookie.
#include "driver_nfs_paths.h"

#include "dos_names.h"
#include "driver_status.h"

#include <algorithm>
#include <cstring>

namespace driver {

using namespace sk;

namespace {

constexpr uint8_t STATE_MARK = 'S';
constexpr uint8_t STATE_ENDED = 0x01;
constexpr size_t MAX_SEARCHES = 32;
// READDIR batches one request reads at most before it answers (a directory
// of many entries none of which match still ends in bounded time).
constexpr int MAX_BATCHES = 4096;

uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t get32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

struct DriverCore::SearchCursor {
    DriveView drive;
    uint16_t slot = 0;
    uint32_t gen = 0;
    nfs::FileHandle dir{};
    std::string dir_path;
    std::string templ;
    bool at_root = false;
    uint32_t cookie = 0;
};

namespace {

// Buffers 2 to 4 of requests 12 and 13 as their words give them.
bool search_buffers_fit(const DriverRequest& r) {
    return r.buffers[0].size() >= r.words[0] && r.buffers[1].size() >= sizeof(ATTR_ENTRY) &&
           r.buffers[2].size() >= std::max<size_t>(r.words[2], 1) && r.buffers[3].size() >= SEARCH_RECORD_SIZE;
}

// The request path: the directory part (without its last '/') and the pattern.
bool split_request_path(const std::string& path, std::string& dir, std::string& pattern) {
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return false;
    dir = path.substr(0, slash);
    pattern = path.substr(slash + 1);
    if (pattern.empty()) pattern = "*.*";
    return true;
}

}  // namespace

uint16_t DriverCore::dos_find_first(DriverRequest& r, std::unique_lock<std::mutex>& lock) {
    if (!search_buffers_fit(r)) return ST_INVALID_PARAMETER;
    std::string dir_path, pattern;
    if (!split_request_path(request_text(r.buffers[0], r.words[0]), dir_path, pattern)) return ST_INVALID_PARAMETER;
    std::vector<std::string> parts;
    if (!split_remote_path(dir_path.empty() ? "/" : dir_path, parts)) return ST_INVALID_PARAMETER;
    SearchCursor c;
    if (uint16_t st = drive_view(r.words[3], c.drive); st != SK_OK) return st;
    const nfs::CallBudget budget(request_budget_ms(c.drive));
    lock.unlock();
    nfs::DirOpRes dir;
    uint16_t st = walk_path(c.drive, parts, dir);
    lock.lock();
    if (st == SK_NOT_FOUND) st = SK_PATH_NOT_FOUND;  // the directory itself is missing
    if (st != SK_OK) return st;
    if (dir.attributes.type != nfs::NFDIR) return SK_PATH_NOT_FOUND;

    // A new slot, or the one used longest ago.
    if (searches_.size() < MAX_SEARCHES) searches_.emplace_back();
    auto oldest = std::min_element(searches_.begin(), searches_.end(),
                                   [](const Search& a, const Search& b) { return a.used < b.used; });
    Search& s = *oldest;
    s = Search{};
    s.gen = next_search_gen_++;
    s.used = ++search_clock_;
    s.drive_id = c.drive.drive_id;
    s.dir = dir.file;
    s.dir_path = dir_path;
    s.templ = pattern_form(pattern);
    s.at_root = parts.empty();
    c.slot = static_cast<uint16_t>(oldest - searches_.begin());
    c.gen = s.gen;
    c.dir = s.dir;
    c.dir_path = s.dir_path;
    c.templ = s.templ;
    c.at_root = s.at_root;
    c.cookie = 0;
    return search_step(r, c, true, lock);
}

uint16_t DriverCore::dos_find_next(DriverRequest& r, std::unique_lock<std::mutex>& lock) {
    if (!search_buffers_fit(r)) return ST_INVALID_PARAMETER;
    const uint8_t* st8 = r.buffers[3].data();
    if (st8[0] != STATE_MARK) return SK_NOT_PERMITTED;  // no search of ours
    if (st8[1] & STATE_ENDED) return SK_NO_MORE;
    SearchCursor c;
    c.slot = get16(st8 + 4);
    c.gen = get32(st8 + 6);
    c.cookie = get_be32(st8 + 10);
    if (uint16_t st = drive_view(get16(st8 + 2), c.drive); st != SK_OK) return st;
    const nfs::CallBudget budget(request_budget_ms(c.drive));
    if (c.slot < searches_.size() && searches_[c.slot].gen == c.gen && searches_[c.slot].drive_id == c.drive.drive_id) {
        Search& s = searches_[c.slot];
        s.used = ++search_clock_;
        c.dir = s.dir;
        c.dir_path = s.dir_path;
        c.templ = s.templ;
        c.at_root = s.at_root;
        return search_step(r, c, false, lock);
    }
    // The slot went to another search: find the directory again.
    std::string pattern;
    if (!split_request_path(request_text(r.buffers[0], r.words[0]), c.dir_path, pattern)) return SK_NOT_PERMITTED;
    std::vector<std::string> parts;
    if (!split_remote_path(c.dir_path.empty() ? "/" : c.dir_path, parts)) return SK_NOT_PERMITTED;
    lock.unlock();
    nfs::DirOpRes dir;
    uint16_t st = walk_path(c.drive, parts, dir);
    lock.lock();
    if (st == SK_NOT_FOUND) st = SK_PATH_NOT_FOUND;
    if (st != SK_OK) return st;
    c.dir = dir.file;
    c.templ = pattern_form(pattern);
    c.at_root = parts.empty();
    c.slot = 0xFFFF;  // no slot: nothing cached
    return search_step(r, c, false, lock);
}

// From the cursor's cookie on: the next entry whose DOS name matches.
uint16_t DriverCore::search_step(DriverRequest& r, SearchCursor& c, bool first, std::unique_lock<std::mutex>& lock) {
    const nfs::NfsClient client(c.drive.target);
    const uint32_t count = std::clamp<uint32_t>(c.drive.entry.mnt_read_size.get(), 512, nfs::MAXDATA);
    uint8_t* rec = r.buffers[3].data();
    for (int batches = 0; batches < MAX_BATCHES; ++batches) {
        // The batch holding the entries after the cookie: the cached one
        // when it covers it, else a READDIR from the cookie.
        nfs::ReaddirRes batch;
        size_t at = 0;
        bool cached = false;
        if (c.slot < searches_.size() && searches_[c.slot].gen == c.gen && searches_[c.slot].has_batch) {
            const Search& s = searches_[c.slot];
            if (s.batch_from == c.cookie) {
                batch = s.batch;
                cached = true;
            } else {
                for (size_t k = 0; k < s.batch.entries.size(); ++k)
                    if (s.batch.entries[k].cookie == c.cookie) {
                        batch = s.batch;
                        at = k + 1;
                        cached = true;
                        break;
                    }
            }
        }
        if (!cached) {
            nfs::ReaddirArgs a{c.dir, c.cookie, count};
            lock.unlock();
            const clnt_stat rpc = client.readdir(a, batch);
            lock.lock();
            if (rpc != RPC_SUCCESS || batch.status != nfs::NFS_OK) return nfs_status(rpc, batch.status);
            if (c.slot < searches_.size() && searches_[c.slot].gen == c.gen) {
                searches_[c.slot].batch = batch;
                searches_[c.slot].batch_from = c.cookie;
                searches_[c.slot].has_batch = true;
            }
        }
        for (; at < batch.entries.size(); ++at) {
            const nfs::DirEntry& e = batch.entries[at];
            const uint32_t after = e.cookie;
            // DOS shows "." and ".." in subdirectories only.
            if (c.at_root && (e.name == "." || e.name == "..")) {
                c.cookie = after;
                continue;
            }
            const std::string dos = dos_name_of(c.drive.drive_id, e.name, c.drive.upper_case);
            if (!pattern_matches(c.templ, dos)) {
                c.cookie = after;
                continue;
            }
            nfs::DirOpRes found;
            lock.unlock();
            const clnt_stat rpc = client.lookup(c.dir, e.name, found);
            lock.lock();
            if (rpc == RPC_SUCCESS && found.status == nfs::NFSERR_NOENT) {  // gone since the listing
                c.cookie = after;
                continue;
            }
            if (rpc != RPC_SUCCESS || found.status != nfs::NFS_OK) return nfs_status(rpc, found.status);

            const ATTR_ENTRY a = attr_entry_of(found.attributes);
            std::memcpy(r.buffers[1].data(), &a, sizeof a);
            std::string full = (c.dir_path.empty() ? std::string() : c.dir_path) + "/" + e.name;
            std::vector<uint8_t>& area = r.buffers[2];
            const size_t room = std::min<size_t>(r.words[2], area.size());
            std::fill(area.begin(), area.begin() + static_cast<long>(room), uint8_t{0});
            std::memcpy(area.data(), full.data(), std::min(full.size(), room - 1));
            std::memset(rec, 0, SEARCH_STATE_SIZE);
            rec[0] = STATE_MARK;
            put16(rec + 2, c.drive.drive_id);
            put16(rec + 4, c.slot);
            put32(rec + 6, c.gen);
            put_be32(rec + 10, after);
            std::memcpy(rec + SEARCH_STATE_SIZE, dos.data(), DOS_NAME_SIZE);
            return SK_OK;
        }
        if (batch.eof || batch.entries.empty()) {
            std::memset(rec, 0, SEARCH_STATE_SIZE);
            rec[0] = STATE_MARK;
            rec[1] = STATE_ENDED;
            put16(rec + 2, c.drive.drive_id);
            return first ? SK_NO_MATCH : SK_NO_MORE;
        }
        c.cookie = batch.entries.back().cookie;
    }
    return SK_NET_FAILED;  // a server whose listing never ends
}

std::string DriverCore::dos_name_of(uint16_t drive_id, const std::string& name, bool upper_case_drive) {
    if (is_plain_dos_name(name, upper_case_drive)) return dos_entry_form(name);
    return dos_entry_form(auto_alias(drive_id, name));
}

}  // namespace driver
