// The mount table: requests 2 to 6 in their Windows and DOS forms. The
// table holds drive_entries drive entries (DOS drives, Windows disk
// connections) followed by printer_entries printer entries (Windows printer
// connections, the DOS hidden spool drives of the printer slots).
#include "driver_core.h"

#include "driver_status.h"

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

// Request 3: CONNECT_REQUEST after the header. The driver mounts and keeps
// the entry; here the entry is built from the request (the stand-in carries
// no NFS).
uint16_t DriverCore::win_connect(std::vector<uint8_t>& buf) {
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
    if (has_device) {
        size_t taken = printer ? find_printer_device(h.device) : find_drive(h.device);
        if (taken != npos) return SK_TABLE_FULL;
    }
    const size_t slot = free_entry(printer);
    if (slot == npos) return SK_TABLE_FULL;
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
        set_field_text(e.mnt_printer, path);
        e.mnt_print_kind.set(MNT_PRINT_LPR);
    }
    write_entry_credential(e, PROVIDER_CRED_STAMP, field_text(info_.local_name), uid, gid, groups);
    entries_[slot] = e;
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
