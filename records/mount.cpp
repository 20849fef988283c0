/*
 * Builds the byte-exact records and request buffers that go to the file-system driver. Both
 * request builders take their 8-byte header from make_header and append a packed payload behind
 * it. The buffers start zero-filled, which supplies the NULs after names and the padding in
 * credentials without separate writes. write_entry_credential wraps write_auth_unix and stores the
 * resulting lengths in the entry, so the two stay in step.
 */
#include "mount.h"

#include <algorithm>
#include <cstring>

namespace sk {

// Takes a plain unsigned so that a code outside the enum, such as 16, can be passed and gives "?".
// The results are string literals; nobody frees them.
const char* request_name(unsigned code) {
    switch (code) {
        case API_PRESENT: return "API_PRESENT";
        case API_UNLOAD: return "API_UNLOAD";
        case API_GETDRIVE: return "API_GETDRIVE";
        case API32_CONNECT: return "API32_CONNECT";
        case API32_DISCONNECT: return "API32_DISCONNECT";
        case API32_GETMNT: return "API32_GETMNT";
        case API32_SETMNT: return "API32_SETMNT";
        case API32_GETSKINFO: return "API32_GETSKINFO";
        case API32_SETSKINFO: return "API32_SETSKINFO";
        case API_GETPRN: return "API_GETPRN";
        case API_SETPRN: return "API_SETPRN";
        case API_GETATTR: return "API_GETATTR";
        case API_FINDFIRST: return "API_FINDFIRST";
        case API_FINDNEXT: return "API_FINDNEXT";
        case API_SETMODE: return "API_SETMODE";
        case API_MAPNAME: return "API_MAPNAME";
        case API_ENUMMAP: return "API_ENUMMAP";
        case API32_HELPER: return "API32_HELPER";
        default: return "?";
    }
}

// The selector is stored as given: a caller passing a device or an index must also pass SEL_DEVICE
// or SEL_INDEX, since 0 is itself a valid device number.
API32_HEADER make_header(uint16_t selector, uint8_t device, uint8_t mnt_index) {
    API32_HEADER h{};
    h.signature.set(API_SIGNATURE);
    h.device = device;
    h.mnt_index = mnt_index;
    h.selector.set(selector);
    return h;
}

void set_logon_user(SK_INFO& info, std::string_view user) {
    set_field_text(info.logon_user, user, SK_LOGON_USER_MAX);
}
void set_logon_password(SK_INFO& info, std::string_view password) {
    set_field_text(info.logon_password, password, SK_LOGON_PASSWORD_MAX);
}
void set_local_name(SK_INFO& info, std::string_view name) { set_field_text(info.local_name, name); }
void set_domain_name(SK_INFO& info, std::string_view domain) {
    set_field_text(info.domain_name, domain);
}

namespace {

// Rounds up to the four-byte XDR boundary: 38 becomes 40, and 40 stays 40.
size_t pad4(size_t n) { return (n + 3) & ~size_t{3}; }

}  // namespace

AuthUnixResult write_auth_unix(uint8_t (&cred)[MNT_CRED_SIZE], uint32_t stamp,
                               std::string_view machine_name, uint32_t uid, uint32_t gid,
                               std::span<const uint32_t> groups) {
    std::memset(cred, 0, sizeof cred);
    if (machine_name.size() > AUTH_MACHINE_NAME_MAX) machine_name = machine_name.substr(0, AUTH_MACHINE_NAME_MAX);
    const size_t name_len = machine_name.size();
    const size_t padded = pad4(name_len);
    // A 38-byte name, padded to 40, with 16 groups would need 36 + 40 + 64 = 140 bytes, so the
    // groups drop to (96 - 40) / 4 = 14 and fill exactly 132. A 96-byte name leaves room for none.
    size_t ngroups = std::min(groups.size(), AUTH_GROUPS_MAX);
    // 36 fixed bytes (flavour, length, stamp, name length, uid, gid, count,
    // verifier flavour and length) + name + groups must fit in 132.
    if (36 + padded + 4 * ngroups > MNT_CRED_SIZE) ngroups = (96 - padded) / 4;

    uint8_t* p = cred;
    put_be32(p, AUTH_UNIX_FLAVOUR);
    // The body length counts five words (stamp, name length, uid, gid, group count), the padded
    // name and the groups, but not the flavour, itself or the verifier; it is therefore 16 less
    // than cred_len.
    put_be32(p + 4, static_cast<uint32_t>(20 + padded + 4 * ngroups));
    put_be32(p + 8, stamp);
    // The unpadded length goes on the wire; the reader derives the padding from it.
    put_be32(p + 12, static_cast<uint32_t>(name_len));
    std::memcpy(p + 16, machine_name.data(), name_len);
    uint8_t* q = p + 16 + padded;
    put_be32(q, uid);
    put_be32(q + 4, gid);
    put_be32(q + 8, static_cast<uint32_t>(ngroups));
    q += 12;
    for (size_t i = 0; i < ngroups; ++i, q += 4) put_be32(q, groups[i]);
    put_be32(q, 0);  // null verifier: flavour AUTH_NONE, length 0
    put_be32(q + 4, 0);
    q += 8;

    AuthUnixResult r;
    r.cred_len = static_cast<uint16_t>(q - p);
    r.ngroups = static_cast<uint16_t>(ngroups);
    r.uid_offset = static_cast<uint32_t>(16 + padded);
    return r;
}

AuthUnixResult write_entry_credential(MNT_ENTRY& entry, uint32_t stamp,
                                      std::string_view machine_name, uint32_t uid,
                                      uint32_t gid, std::span<const uint32_t> groups) {
    AuthUnixResult r = write_auth_unix(entry.mnt_cred, stamp, machine_name, uid, gid, groups);
    entry.mnt_cred_len.set(r.cred_len);
    entry.mnt_ngroups.set(r.ngroups);
    entry.mnt_uid_offset.set(r.uid_offset);
    return r;
}

std::vector<uint8_t> build_connect_request(const ConnectParams& params) {
    const size_t ngroups = std::min(params.groups.size(), CONNECT_GROUPS_MAX);
    // Sized with the group count already cut, so the copies below fit exactly; each + 1 is a
    // name's NUL.
    std::vector<uint8_t> buf(sizeof(API32_HEADER) + 12 + 4 * ngroups + params.user.size() + 1 +
                             params.remote.size() + 1);
    uint16_t selector = params.type;
    if (params.has_device) selector |= SEL_DEVICE;
    API32_HEADER h = make_header(selector, params.has_device ? params.device : 0);
    std::memcpy(buf.data(), &h, sizeof h);
    uint8_t* p = buf.data() + sizeof h;
    put_be32(p, params.uid);
    put_be32(p + 4, params.gid);
    // Little-endian, unlike the network-order ids on both sides of it.
    put_le32(p + 8, static_cast<uint32_t>(ngroups));
    p += 12;
    for (size_t i = 0; i < ngroups; ++i, p += 4) put_be32(p, params.groups[i]);
    std::memcpy(p, params.user.data(), params.user.size());
    p += params.user.size() + 1;
    std::memcpy(p, params.remote.data(), params.remote.size());
    return buf;
}

std::string disconnect_name(std::string_view mnt_dir) {
    std::string name(mnt_dir);
    for (size_t i = 0; i < 2 && i < name.size(); ++i) name[i] = '\\';
    // Searching from 2 skips the leading pair; a name without a path, such as //host, finds
    // nothing and keeps only the first change.
    size_t slash = name.find('/', 2);
    if (slash != std::string::npos) name[slash] = '\\';
    return name;
}

std::vector<uint8_t> build_disconnect_request(const MNT_ENTRY& entry) {
    std::string name = disconnect_name(field_text(entry.mnt_dir));
    uint16_t selector = (entry.mnt_kind & MNTK_PRINTER) ? SEL_PRINTER : SEL_DISK;
    if (entry.mnt_kind & MNTK_LOCAL_DEVICE) selector |= SEL_DEVICE;
    const bool local = (entry.mnt_kind & MNTK_LOCAL_DEVICE) != 0;
    // A UNC connection sends device 0 whatever mnt_device holds.
    API32_HEADER h = make_header(selector, local ? entry.mnt_device : 0);
    std::vector<uint8_t> buf(sizeof h + name.size() + 1);
    std::memcpy(buf.data(), &h, sizeof h);
    std::memcpy(buf.data() + sizeof h, name.data(), name.size());
    return buf;
}

}  // namespace sk
