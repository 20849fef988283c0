// The mount table: requests 2 to 6 in their Windows and DOS forms. The
// table holds drive_entries drive entries (DOS drives, Windows disk
// connections) followed by printer_entries printer entries (Windows printer
// connections, the DOS hidden spool drives of the printer slots).
#include "driver_core.h"

#include "driver_status.h"
#include "nfs_rpc.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace driver {

using namespace sk;

namespace {

constexpr size_t npos = static_cast<size_t>(-1);
constexpr size_t DIR_MAX = sizeof(MNT_ENTRY::mnt_dir) - 1;

// Remote names compare without regard to case or to the kind of slash, so
// that \\host\a\b (the router's form), \\host\a/b (a disconnect name) and
// //host/a/b (the entry's form) all name one connection.
std::string normal_name(std::string_view s) {
    std::string n(s);
    for (char& c : n) c = (c == '\\') ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

// Text up to the first NUL of bytes [from, to); false when there is none.
bool nul_text(const std::vector<uint8_t>& buf, size_t from, size_t to, std::string& out) {
    if (from > to || to > buf.size()) return false;
    auto b = buf.begin() + static_cast<long>(from);
    auto e = buf.begin() + static_cast<long>(to);
    auto z = std::find(b, e, uint8_t{0});
    if (z == e) return false;
    out.assign(b, z);
    return true;
}

// IPv4 address of a host, network order in the result's value; 0 when none.
// A dotted form is taken as it stands; a name is looked up locally (the
// stand-in's own look-up, since it has no resolver of its own).
uint32_t host_address(const std::string& host) {
    in_addr a{};
    if (inet_pton(AF_INET, host.c_str(), &a) == 1) return ntohl(a.s_addr);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) return 0;
    uint32_t v = ntohl(reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(res);
    return v;
}

// What the mount gives a Windows disk entry, in the fields and sizes the
// DOS mount tool fills for a UDP mount.
void fill_mounted_entry(MNT_ENTRY& e, const WinMountResult& m, uint16_t flags) {
    std::memcpy(e.mnt_root_fh, m.root.data(), MNT_FH_SIZE);
    MNT_ROOT_ATTR& r = e.mnt_root_attr;
    r.mode.set(static_cast<uint16_t>(m.root_attr.mode));
    r.nlink.set(static_cast<uint16_t>(m.root_attr.nlink));
    r.uid.set(m.root_attr.uid);
    r.gid.set(m.root_attr.gid);
    r.size.set(m.root_attr.size & 0xFFFF);
    r.atime.set(m.root_attr.atime.seconds);
    r.mtime.set(m.root_attr.mtime.seconds);
    e.mnt_nfs_port.set(m.nfs_port);
    e.mnt_mount_port.set(m.mount_port);
    e.mnt_rtt.set(m.rtt_twentieths);
    e.mnt_rtt_base.set(m.rtt_twentieths);
    const uint16_t tsize = static_cast<uint16_t>(std::clamp<uint32_t>(m.tsize, 512, nfs::MAXDATA));
    e.mnt_max_transfer.set(tsize);
    e.mnt_read_size.set(static_cast<uint16_t>(tsize & ~3u));
    e.mnt_read_transfer.set(tsize);
    e.mnt_write_size.set(static_cast<uint16_t>(tsize & ~3u));
    e.mnt_write_transfer.set(tsize);
    for (auto* w : {&e.mnt_read_const[0], &e.mnt_read_const[1], &e.mnt_write_const[0], &e.mnt_write_const[1]}) w->set(4);
    e.mnt_read_const3 = e.mnt_write_const3 = 3;
    const uint32_t aux = (flags & SKF_LARGE_AUX) ? tsize : std::min<uint32_t>(tsize, 1024);
    e.mnt_aux_size.set(static_cast<uint16_t>(aux & ~3u));
}

}  // namespace

// ---------------------------------------------------------------------------
// Look-ups.

size_t DriverCore::find_drive(unsigned drive) const {
    for (size_t i = 0; i < drive_part(); ++i) {
        const MNT_ENTRY& e = entries_[i];
        if (in_use(i) && (e.mnt_kind & MNTK_LOCAL_DEVICE) && !(e.mnt_kind & MNTK_PRINTER) &&
            e.mnt_device == drive)
            return i;
    }
    return npos;
}

size_t DriverCore::find_spool_drive(unsigned slot) const {
    const uint8_t dev = static_cast<uint8_t>(-static_cast<int>(slot));
    for (size_t i = drive_part(); i < total_entries(); ++i)
        if (in_use(i) && !(entries_[i].mnt_kind & MNTK_PRINTER) && entries_[i].mnt_device == dev) return i;
    return npos;
}

size_t DriverCore::find_printer_device(unsigned device) const {
    for (size_t i = drive_part(); i < total_entries(); ++i) {
        const MNT_ENTRY& e = entries_[i];
        if (in_use(i) && (e.mnt_kind & MNTK_PRINTER) && (e.mnt_kind & MNTK_LOCAL_DEVICE) &&
            e.mnt_device == device)
            return i;
    }
    return npos;
}

size_t DriverCore::find_by_name(std::string_view name, bool disk, bool printer) const {
    const std::string want = normal_name(name);
    for (size_t i = 0; i < total_entries(); ++i) {
        if (!in_use(i)) continue;
        const bool is_printer = entries_[i].mnt_kind & MNTK_PRINTER;
        if ((is_printer && !printer) || (!is_printer && !disk)) continue;
        if (normal_name(field_text(entries_[i].mnt_dir)) == want) return i;
    }
    return npos;
}

// DOS: a drive letter 'a'..'z' (either case) or minus a printer slot 1..7.
size_t DriverCore::find_dos(int16_t selector) const {
    if (selector >= -PRINTER_SLOTS && selector <= -1) return find_spool_drive(static_cast<unsigned>(-selector));
    int c = std::tolower(selector & 0xFF);
    if ((selector & 0xFF00) == 0 && c >= 'a' && c <= 'z') return find_drive(static_cast<unsigned>(c - 'a'));
    return npos;
}

size_t DriverCore::free_entry(bool printer_part) const {
    size_t from = printer_part ? drive_part() : 0;
    size_t to = printer_part ? total_entries() : drive_part();
    for (size_t i = from; i < to; ++i)
        if (!in_use(i)) return i;
    return npos;
}

void DriverCore::remove_entry(size_t i) {
    drop_mappings(static_cast<uint16_t>(i + 1));
    entries_[i] = MNT_ENTRY{};
    count_drives();
}

void DriverCore::count_drives() {
    uint16_t n = 0;
    for (size_t i = 0; i < drive_part(); ++i)
        if (in_use(i)) ++n;
    info_.drives_in_use.set(n);
}

// ---------------------------------------------------------------------------
// Windows.

// Request 3: CONNECT_REQUEST after the header. A disk connection is
// mounted (driver_win_mount.cpp) with the lock released, and the table is
// looked at again afterwards, since another caller may have taken the
// device or the last free entry meanwhile; printer connections print
// through the helper or pcnfsd and need no mount.
uint16_t DriverCore::win_connect(std::vector<uint8_t>& buf, std::unique_lock<std::mutex>& lock) {
    API32_HEADER h;
    std::memcpy(&h, buf.data(), sizeof h);
    const uint16_t selector = h.selector.get();
    const bool has_device = selector & SEL_DEVICE;
    const uint16_t type = selector & ~SEL_DEVICE;
    if (type != CONNECT_DISK && type != CONNECT_LPR_PRINTER && type != CONNECT_NFS_PRINTER)
        return ST_INVALID_PARAMETER;
    size_t p = sizeof h;
    if (buf.size() < p + 12) return ST_INVALID_PARAMETER;
    const uint32_t uid = get_be32(&buf[p]);
    const uint32_t gid = get_be32(&buf[p + 4]);
    const uint32_t ngroups = buf[p + 8] | (buf[p + 9] << 8) | (buf[p + 10] << 16) |
                             (static_cast<uint32_t>(buf[p + 11]) << 24);
    p += 12;
    if (ngroups > CONNECT_GROUPS_MAX || buf.size() < p + 4 * ngroups) return ST_INVALID_PARAMETER;
    std::vector<uint32_t> groups;
    for (uint32_t i = 0; i < ngroups; ++i, p += 4) groups.push_back(get_be32(&buf[p]));
    std::string user, remote;
    if (!nul_text(buf, p, buf.size(), user)) return ST_INVALID_PARAMETER;
    p += user.size() + 1;
    if (!nul_text(buf, p, buf.size(), remote)) return ST_INVALID_PARAMETER;
    if (user.size() > MNT_USER_SIZE - 1 || remote.size() > DIR_MAX) return ST_INVALID_PARAMETER;

    // \\host\path: the host runs from the third character to the next slash.
    std::string dir = remote;
    for (char& c : dir) if (c == '\\') c = '/';
    if (dir.size() < 3 || dir[0] != '/' || dir[1] != '/') return ST_INVALID_PARAMETER;
    const size_t slash = dir.find('/', 2);
    const std::string host = dir.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
    std::string path = slash == std::string::npos ? std::string() : dir.substr(slash + 1);
    if (host.empty()) return ST_INVALID_PARAMETER;

    const bool printer = type != CONNECT_DISK;
    auto table_has_room = [&]() -> uint16_t {
        if (has_device) {
            const size_t taken = printer ? find_printer_device(h.device) : find_drive(h.device);
            if (taken != npos) return SK_TABLE_FULL;
        }
        return free_entry(printer) == npos ? SK_TABLE_FULL : SK_OK;
    };
    if (uint16_t st = table_has_room(); st != SK_OK) return st;
    const uint32_t addr = host_address(host);
    if (addr == 0) return ST_BAD_NET_PATH;

    MNT_ENTRY e{};
    e.mnt_device = has_device ? h.device : 0;
    e.mnt_state = MNT_IN_USE;
    e.mnt_kind = static_cast<uint8_t>((printer ? MNTK_PRINTER : 0) | (has_device ? MNTK_LOCAL_DEVICE : 0));
    e.mnt_addr.set(addr);
    e.mnt_timeout = info_.timeout;
    e.mnt_pmask = info_.pmask;
    set_field_text(e.mnt_user, user);
    set_field_text(e.mnt_dir, dir);
    if (type == CONNECT_LPR_PRINTER) {
        while (!path.empty() && path[0] == '/') path.erase(0, 1);
        if (path.size() >= sizeof e.mnt_printer) return ST_BAD_NET_NAME;  // no queue is named that long
        set_field_text(e.mnt_printer, path);
        e.mnt_print_kind.set(MNT_PRINT_LPR);
        config_.apply_print(e);
    }
    write_entry_credential(e, PROVIDER_CRED_STAMP, field_text(info_.local_name), uid, gid, groups);

    if (type == CONNECT_DISK) {
        WinMount ask;
        ask.addr = addr;
        ask.path = "/" + path;
        ask.cred = nfs::credential_bytes(e.mnt_cred, e.mnt_cred_len.get());
        ask.timeout_ms = nfs::bounded_timeout_ms(info_.timeout.get(), info_.timeout.get());
        const Mounter mount = mounter_ ? mounter_ : Mounter(nfs_mount);
        WinMountResult got;
        const nfs::CallBudget budget(ask.timeout_ms * 3 / 2);
        lock.unlock();
        const uint16_t st = mount(ask, got);
        lock.lock();
        if (st != SK_OK) return st;
        if (unloaded_ || shutdown_) return SK_NOT_LOADED;
        if (uint16_t room = table_has_room(); room != SK_OK) return room;
        fill_mounted_entry(e, got, info_.flags.get());
    } else if (type == CONNECT_LPR_PRINTER) {
        // The queue must be one the LPD takes jobs for; the helper asks it.
        if (uint16_t st = probe_lpd(addr, field_text(e.mnt_printer), lock); st != SK_OK) return st;
        if (uint16_t room = table_has_room(); room != SK_OK) return room;
    }
    entries_[free_entry(printer)] = e;
    count_drives();
    return SK_OK;
}

// Request 4: by device when the header gives one, else by the name.
uint16_t DriverCore::win_disconnect(std::vector<uint8_t>& buf) {
    API32_HEADER h;
    std::memcpy(&h, buf.data(), sizeof h);
    const uint16_t sel = h.selector.get();
    std::string name;
    if (!nul_text(buf, sizeof h, buf.size(), name)) return ST_INVALID_PARAMETER;
    bool disk = sel & SEL_DISK, printer = sel & SEL_PRINTER;
    if (!disk && !printer) disk = printer = true;
    size_t i = npos;
    if (sel & SEL_DEVICE) {
        if (printer && !disk) i = find_printer_device(h.device);
        else if (disk && !printer) i = find_drive(h.device);
        else return ST_INVALID_PARAMETER;
    } else {
        if (name.empty()) return ST_INVALID_PARAMETER;
        i = find_by_name(name, disk, printer);
    }
    if (i == npos) return SK_NOT_REDIRECTED;
    remove_entry(i);
    return SK_OK;
}

uint16_t DriverCore::win_get_mnt(std::vector<uint8_t>& buf) {
    if (buf.size() != API_MNT_BUFFER_SIZE) return ST_INVALID_PARAMETER;
    API32_HEADER h;
    std::memcpy(&h, buf.data(), sizeof h);
    const uint16_t sel = h.selector.get();
    bool disk = sel & SEL_DISK, printer = sel & SEL_PRINTER;
    size_t i = npos;
    std::string name;
    if (sel & SEL_DEVICE) {
        if (printer == disk) return ST_INVALID_PARAMETER;
        i = printer ? find_printer_device(h.device) : find_drive(h.device);
    } else if (buf[sizeof h] != 0) {
        if (!nul_text(buf, sizeof h, buf.size(), name)) return ST_INVALID_PARAMETER;
        if (!disk && !printer) disk = printer = true;
        i = find_by_name(name, disk, printer);
    } else if (sel & SEL_INDEX) {
        if (h.mnt_index >= total_entries()) return ST_INVALID_PARAMETER;
        i = h.mnt_index;  // an entry not in use comes back as it is
    } else {
        return ST_INVALID_PARAMETER;
    }
    if (i == npos) return SK_NOT_REDIRECTED;
    std::memcpy(buf.data() + sizeof h, &entries_[i], sizeof(MNT_ENTRY));
    if (reply_signature_ != API_SIGNATURE) {
        h.signature.set(reply_signature_);
        std::memcpy(buf.data(), &h, sizeof h);
    }
    return SK_OK;
}

uint16_t DriverCore::win_set_mnt(std::vector<uint8_t>& buf) {
    if (buf.size() != API_MNT_BUFFER_SIZE) return ST_INVALID_PARAMETER;
    API32_HEADER h;
    std::memcpy(&h, buf.data(), sizeof h);
    const uint16_t sel = h.selector.get();
    size_t i = npos;
    if (sel & SEL_DEVICE) {
        const bool printer = sel & SEL_PRINTER;
        i = printer ? find_printer_device(h.device) : find_drive(h.device);
    } else if (sel & SEL_INDEX) {
        if (h.mnt_index >= total_entries()) return ST_INVALID_PARAMETER;
        i = h.mnt_index;
        if (!in_use(i)) return SK_NOT_REDIRECTED;
    } else {
        return ST_INVALID_PARAMETER;
    }
    if (i == npos) return SK_NOT_REDIRECTED;
    MNT_ENTRY in;
    std::memcpy(&in, buf.data() + sizeof h, sizeof in);
    if (in.mnt_cred_len.get() > MNT_CRED_SIZE) return ST_INVALID_PARAMETER;
    in.mnt_state = static_cast<uint8_t>((in.mnt_state & ~MNT_IN_USE) | MNT_IN_USE);
    entries_[i] = in;
    return SK_OK;
}

// ---------------------------------------------------------------------------
// DOS.

// Request 2: word 1 the drive letter; out word 2 the drive id (index + 1).
uint16_t DriverCore::dos_get_drive(DriverRequest& r) {
    const int c = std::tolower(r.words[0] & 0xFF);
    if ((r.words[0] & 0xFF00) != 0 || c < 'a' || c > 'z') return SK_NOT_REDIRECTED;
    const size_t i = find_drive(static_cast<unsigned>(c - 'a'));
    if (i == npos) return SK_NOT_REDIRECTED;
    r.words[1] = static_cast<uint16_t>(i + 1);
    return SK_OK;
}

// Request 3: buffer 1 the 430-byte entry, buffer 2 its credential
// (word 2 bytes). mnt_device is a drive (0 = A:) or minus a printer slot.
uint16_t DriverCore::dos_connect(DriverRequest& r) {
    if (r.words[0] != MNT_ENTRY_DOS_SIZE || r.buffers[0].size() < MNT_ENTRY_DOS_SIZE) return ST_INVALID_PARAMETER;
    const uint16_t cred_len = r.words[1];
    if (cred_len > MNT_CRED_SIZE || r.buffers[1].size() < cred_len) return ST_INVALID_PARAMETER;
    MNT_ENTRY e{};
    std::memcpy(&e, r.buffers[0].data(), MNT_ENTRY_DOS_SIZE);
    if (e.mnt_cred_len.get() > MNT_CRED_SIZE) return ST_INVALID_PARAMETER;
    if (cred_len) std::memcpy(e.mnt_cred, r.buffers[1].data(), cred_len);
    const int8_t device = static_cast<int8_t>(e.mnt_device);
    size_t slot = npos;
    if (device >= 0) {
        if (device >= 26) return ST_INVALID_PARAMETER;
        if (find_drive(static_cast<unsigned>(device)) != npos) return SK_TABLE_FULL;
        slot = free_entry(false);
        e.mnt_kind = static_cast<uint8_t>((e.mnt_kind | MNTK_LOCAL_DEVICE) & ~MNTK_PRINTER);
    } else {
        if (device < -PRINTER_SLOTS) return ST_INVALID_PARAMETER;
        if (find_spool_drive(static_cast<unsigned>(-device)) != npos) return SK_TABLE_FULL;
        slot = free_entry(true);
        e.mnt_kind = static_cast<uint8_t>(e.mnt_kind & ~(MNTK_LOCAL_DEVICE | MNTK_PRINTER));
    }
    if (slot == npos) return SK_TABLE_FULL;
    e.mnt_state |= MNT_IN_USE;
    entries_[slot] = e;
    count_drives();
    return SK_OK;
}

uint16_t DriverCore::dos_disconnect(DriverRequest& r) {
    const size_t i = find_dos(static_cast<int16_t>(r.words[0]));
    if (i == npos) return SK_NOT_REDIRECTED;
    remove_entry(i);
    return SK_OK;
}

// Request 5: word 1 = 430, or 562 when buffer 1 takes the credential too;
// word 2 = the size of buffer 2 (the credential); word 3 selects.
uint16_t DriverCore::dos_get_mnt(DriverRequest& r) {
    const uint16_t len1 = r.words[0];
    if ((len1 != MNT_ENTRY_DOS_SIZE && len1 != MNT_ENTRY_DOS_WITH_CRED) || r.buffers[0].size() < len1)
        return ST_INVALID_PARAMETER;
    const size_t len2 = std::min<size_t>(r.words[1], MNT_CRED_SIZE);
    if (r.present[1] && r.buffers[1].size() < len2) return ST_INVALID_PARAMETER;
    const size_t i = find_dos(static_cast<int16_t>(r.words[2]));
    if (i == npos) return SK_NOT_REDIRECTED;
    const MNT_ENTRY& e = entries_[i];
    std::memcpy(r.buffers[0].data(), &e, MNT_ENTRY_DOS_SIZE);
    if (len1 == MNT_ENTRY_DOS_WITH_CRED) std::memcpy(r.buffers[0].data() + MNT_ENTRY_DOS_SIZE, e.mnt_cred, MNT_CRED_SIZE);
    if (r.present[1]) std::memcpy(r.buffers[1].data(), e.mnt_cred, len2);
    return SK_OK;
}

// Request 6: word 1 = 430, word 2 = mnt_cred_len, word 3 selects. The
// in-use bit stays the driver's.
uint16_t DriverCore::dos_set_mnt(DriverRequest& r) {
    if (r.words[0] != MNT_ENTRY_DOS_SIZE || r.buffers[0].size() < MNT_ENTRY_DOS_SIZE) return ST_INVALID_PARAMETER;
    const uint16_t cred_len = r.words[1];
    if (cred_len > MNT_CRED_SIZE || r.buffers[1].size() < cred_len) return ST_INVALID_PARAMETER;
    const size_t i = find_dos(static_cast<int16_t>(r.words[2]));
    if (i == npos) return SK_NOT_REDIRECTED;
    MNT_ENTRY e = entries_[i];
    std::memcpy(&e, r.buffers[0].data(), MNT_ENTRY_DOS_SIZE);
    if (e.mnt_cred_len.get() > MNT_CRED_SIZE) return ST_INVALID_PARAMETER;
    std::memset(e.mnt_cred, 0, MNT_CRED_SIZE);
    if (cred_len) std::memcpy(e.mnt_cred, r.buffers[1].data(), cred_len);
    e.mnt_state |= MNT_IN_USE;
    entries_[i] = e;
    count_drives();
    return SK_OK;
}

}  // namespace driver
