// Requests 11 (API_GETATTR) and 14 (API_SETMODE): the attributes and the
// mode of one entry of a mounted drive, by its remote path, through NFS
// LOOKUP, GETATTR and SETATTR on the drive's server. The core's lock is
// released while the server is asked, so other callers go on meanwhile.
#include "driver_nfs_paths.h"

#include "driver_status.h"

#include <cctype>
#include <cstring>

namespace driver {

using namespace sk;

namespace {

// toupper is undefined for negative values other than EOF, hence the cast through unsigned char
// for bytes above 127. Aliases are compared in this form on both sides.
std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

}  // namespace

// The RPC result is judged first, because the NFS status means something only when a reply
// arrived. A name too long for the server is reported as not found, and codes without a case of
// their own become SK_NET_FAILED.
uint16_t nfs_status(clnt_stat rpc, uint32_t status) {
    if (rpc != RPC_SUCCESS) return SK_NET_FAILED;
    switch (status) {
        case nfs::NFS_OK: return SK_OK;
        case nfs::NFSERR_PERM: return SK_NOT_PERMITTED;
        case nfs::NFSERR_NOENT:
        case nfs::NFSERR_NAMETOOLONG: return SK_NOT_FOUND;
        case nfs::NFSERR_ACCES: return SK_ACCESS;
        case nfs::NFSERR_NOTDIR: return SK_PATH_NOT_FOUND;
        case nfs::NFSERR_ROFS: return SK_READ_ONLY;
        case nfs::NFSERR_STALE: return SK_STALE;
        default: return SK_NET_FAILED;
    }
}

// Both slash styles separate parts, and the path must begin with one. Dots are resolved here as
// text: "/a/./b\..\c" gives a, c, and ".." at the root is dropped, so "/../x" gives x. A lone "/"
// succeeds with no parts, which walk_path takes as the root of the mount.
bool split_remote_path(std::string_view path, std::vector<std::string>& parts) {
    parts.clear();
    if (path.empty() || (path[0] != '/' && path[0] != '\\')) return false;
    std::string part;
    auto flush = [&] {
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    };
    for (char c : path) {
        if (c == '/' || c == '\\') flush();
        else part += c;
    }
    // The last part has no separator after it, so it must be flushed here or it would be lost.
    flush();
    return true;
}

// Starts from the mount's root handle and sends one LOOKUP per part, each on the handle the one
// before returned. On success `out` holds the handle and attributes of the last part. On failure
// it may hold an entry from partway along, so callers must look at the status first.
uint16_t walk_path(const DriveView& drive, const std::vector<std::string>& parts, nfs::DirOpRes& out) {
    const nfs::NfsClient client(drive.target);
    std::memcpy(out.file.data(), drive.entry.mnt_root_fh, nfs::FH_SIZE);
    out.status = nfs::NFS_OK;
    // With no parts there is no LOOKUP to bring attributes back, so the root's are asked for with
    // GETATTR.
    if (parts.empty()) {
        nfs::AttrStat a;
        const clnt_stat st = client.getattr(out.file, a);
        if (st != RPC_SUCCESS || a.status != nfs::NFS_OK) return nfs_status(st, a.status);
        out.attributes = a.attributes;
        return SK_OK;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string name = parts[i];
        const std::string key = upper(name);
        // The stored aliases are already upper case, so the part "longna~1" finds the alias
        // "LONGNA~1" and its long name is sent instead. A part without an alias goes to the server
        // with its case unchanged.
        for (const auto& [alias, long_name] : drive.aliases)
            if (alias == key) name = long_name;
        nfs::DirOpRes next;
        const clnt_stat st = client.lookup(out.file, name, next);
        const bool last = i + 1 == parts.size();
        // For /a/b/c a missing b is SK_PATH_NOT_FOUND and a missing c is SK_NOT_FOUND, so callers
        // can tell a missing entry from a missing directory.
        if (st == RPC_SUCCESS && next.status == nfs::NFSERR_NOENT) return last ? SK_NOT_FOUND : SK_PATH_NOT_FOUND;
        if (st != RPC_SUCCESS || next.status != nfs::NFS_OK) return nfs_status(st, next.status);
        // A symbolic link in the middle of the path ends the walk here too: links are not
        // followed.
        if (!last && next.attributes.type != nfs::NFDIR) return SK_PATH_NOT_FOUND;
        out = next;
    }
    return SK_OK;
}

ATTR_ENTRY attr_entry_of(const nfs::Fattr& a) {
    ATTR_ENTRY e{};
    uint16_t type = 0;
    switch (a.type) {
        case nfs::NFDIR: type = ATTR_DIRECTORY; break;
        case nfs::NFLNK: type = ATTR_SYMLINK; break;
        case nfs::NFREG: type = ATTR_REGULAR; break;
        // Types without a case above keep the type bits the server put in the mode.
        default: type = static_cast<uint16_t>(a.mode & ATTR_TYPE_MASK); break;
    }
    e.mode.set(static_cast<uint16_t>(type | (a.mode & 07777)));
    // The field has 16 bits: 70000 links are reported as 65535, where a plain cast would give
    // 4464.
    e.nlink.set(static_cast<uint16_t>(a.nlink > 0xFFFF ? 0xFFFF : a.nlink));
    e.uid.set(a.uid);
    e.gid.set(a.gid);
    e.size.set(a.size);
    e.atime.set(a.atime.seconds);
    e.mtime.set(a.mtime.seconds);
    return e;
}

// The length is the caller's claim, so it is held to the buffer's real size, and the text stops at
// the first NUL: "/a", NUL, "xyz" with length 6 gives "/a".
std::string request_text(const std::vector<uint8_t>& buf, size_t length) {
    const size_t n = std::min(length, buf.size());
    std::string s(buf.begin(), buf.begin() + static_cast<long>(n));
    const size_t z = s.find('\0');
    if (z != std::string::npos) s.resize(z);
    return s;
}

// The drive's entry and what its requests need, copied under the lock so
// that the calls can run without it.
uint16_t DriverCore::drive_view(uint16_t drive_id, DriveView& v) const {
    // Drive ids count from 1, so id 1 is entry 0. Zero is refused first, since subtracting 1 from
    // it would wrap to a huge index.
    if (drive_id == 0 || drive_id > drive_part() || !in_use(drive_id - 1u)) return SK_NOT_REDIRECTED;
    v.index = drive_id - 1u;
    v.drive_id = drive_id;
    v.entry = entries_[v.index];
    const MNT_ENTRY& e = v.entry;
    v.target.addr = e.mnt_addr.get();
    v.target.port = e.mnt_nfs_port.get() ? e.mnt_nfs_port.get() : nfs::NFS_DEFAULT_PORT;
    v.target.tcp = (e.mnt_state & MNT_TCP) != 0;
    v.target.cred = nfs::credential_bytes(e.mnt_cred, e.mnt_cred_len.get());
    v.target.timeout_ms = call_timeout_ms(e);
    v.upper_case = (e.mnt_state & MNT_MAP_LOWERCASE) != 0;
    // Aliases are added to what `v` already holds, so it must be a fresh DriveView. They are
    // stored in upper case because walk_path compares them that way.
    for (const Mapping& m : mappings_)
        if (m.drive_id == drive_id) v.aliases.emplace_back(upper(m.alias), m.long_name);
    return SK_OK;
}

// The budget is for the request as a whole, however many parts its path has: a call timeout of
// 2000 ms gives 3000 ms.
int request_budget_ms(const DriveView& v) { return v.target.timeout_ms * 3 / 2; }

// Reads info_, so it needs the core's lock; drive_view calls it while that is held.
int DriverCore::call_timeout_ms(const MNT_ENTRY& e) const {
    return nfs::bounded_timeout_ms(e.mnt_timeout.get(), info_.timeout.get());
}

// Request 11: word 1 the path length, word 2 the size of buffer 2 (28),
// word 4 the drive id; buffer 1 the path, buffer 2 the ATTR_ENTRY.
uint16_t DriverCore::dos_get_attr(DriverRequest& r, std::unique_lock<std::mutex>& lock) {
    // The second buffer must hold a whole ATTR_ENTRY, because the result is copied over its start
    // without another check.
    if (r.buffers[0].size() < r.words[0] || r.buffers[1].size() < sizeof(ATTR_ENTRY)) return ST_INVALID_PARAMETER;
    std::vector<std::string> parts;
    if (!split_remote_path(request_text(r.buffers[0], r.words[0]), parts)) return ST_INVALID_PARAMETER;
    DriveView v;
    if (uint16_t st = drive_view(r.words[3], v); st != SK_OK) return st;
    const nfs::CallBudget budget(request_budget_ms(v));
    // From here to the relock only `v` and other locals may be used: the mount table can change
    // meanwhile.
    lock.unlock();
    nfs::DirOpRes found;
    const uint16_t st = walk_path(v, parts, found);
    // Taken again before the status is looked at, so the caller gets its lock back held on failure
    // as well.
    lock.lock();
    if (st != SK_OK) return st;
    const ATTR_ENTRY a = attr_entry_of(found.attributes);
    std::memcpy(r.buffers[1].data(), &a, sizeof a);
    return SK_OK;
}

// Request 14: word 1 the path length, word 2 the drive id, word 3 the new
// mode (its permission bits, set-id and sticky bits); buffer 1 the path.
uint16_t DriverCore::dos_set_mode(DriverRequest& r, std::unique_lock<std::mutex>& lock) {
    if (r.buffers[0].size() < r.words[0]) return ST_INVALID_PARAMETER;
    std::vector<std::string> parts;
    if (!split_remote_path(request_text(r.buffers[0], r.words[0]), parts)) return ST_INVALID_PARAMETER;
    DriveView v;
    if (uint16_t st = drive_view(r.words[1], v); st != SK_OK) return st;
    // A read-only mount is refused before the server is asked anything.
    if (v.entry.mnt_state & MNT_READ_ONLY) return SK_READ_ONLY;
    // Type bits are dropped: 0100644 becomes 0644.
    const uint32_t mode = r.words[2] & 07777u;
    const nfs::CallBudget budget(request_budget_ms(v));
    lock.unlock();
    nfs::DirOpRes found;
    uint16_t st = walk_path(v, parts, found);
    // SETATTR goes to the handle the walk found; if the walk failed, its status is the answer.
    if (st == SK_OK) {
        nfs::SattrArgs a;
        a.file = found.file;
        a.attributes.mode = mode;
        nfs::AttrStat res;
        const clnt_stat rpc = nfs::NfsClient(v.target).setattr(a, res);
        st = nfs_status(rpc, res.status);
    }
    lock.lock();
    return st;
}

}  // namespace driver
