/*
 * Sends the mount daemon's UMNT for a mount entry and handles the hidden spool drives of printer
 * slots. A printer record is first turned into a mount entry, so one sending routine serves drives
 * and spool mounts alike. The server's answer and the redirector's status stay separate: the first
 * is reported through an optional pointer, the second is returned by the slot requests.
 */
#include "unmount_helpers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "rpc_client.h"
#include "sk_request.h"

namespace {

constexpr uint32_t kMountProgram = 100005;
constexpr uint16_t kMountVersion = 1;
constexpr uint16_t kMountUmnt = 3;
constexpr size_t kMountPathMax = 80;

}  // namespace

std::string mounted_path(const char* mnt_dir, size_t size) {
    const std::string dir(mnt_dir, strnlen(mnt_dir, size));
    if (dir.size() < 3 || dir.compare(0, 2, "//") != 0) return {};
    // The search starts behind the leading "//", so it finds the slash that ends the host name.
    const size_t slash = dir.find('/', 2);
    if (slash == std::string::npos) return {};
    std::string path = dir.substr(slash);
    // "//srv//usr/spool/lp" leaves "//usr/spool/lp" here and loses one slash. The size test lets
    // "//srv/" keep its single "/".
    if (path.size() > 1 && path[1] == '/') path.erase(0, 1);
    return path;
}

int send_umnt(const sk::MNT_ENTRY& entry, uint16_t* status) {
    // Set before anything can fail, so the early return below still reports an error to the
    // caller.
    if (status) *status = ST_NET_ERROR;
    // The length comes from the entry and is held to the size of the credential field it
    // describes.
    const uint16_t cred_len = static_cast<uint16_t>(std::min<size_t>(entry.mnt_cred_len.get(), sk::MNT_CRED_SIZE));
    const std::string path = mounted_path(entry.dos.dir, sizeof entry.dos.dir);
    // The call and the answer have buffers of their own: a late answer read
    // over the call would be resent in its place.
    std::array<uint8_t, net_limits::kRpcSmallReply> send{}, reply{};
    // The path goes behind the room kept for the RPC header and the credential.
    const size_t args = net_limits::kRpcHeader + cred_len;
    const int n = xdr_put_string(path.c_str(), std::span<uint8_t>(send).subspan(args), kMountPathMax);
    if (n < 0) return 0;
    RPC_CALL call;
    call.program = kMountProgram;
    call.version = kMountVersion;
    call.procedure = kMountUmnt;
    // xdr_put_string returns the padded text length without its 4-byte count. "/usr/spool/lp" has
    // 13 characters, padded to 16, so the argument adds 20 bytes.
    call.msg_len = static_cast<uint16_t>(args + 4 + static_cast<size_t>(n));
    std::memcpy(&call.server, entry.mnt_addr.b, 4);
    call.port = 0;
    call.cred = entry.mnt_cred;
    call.cred_len = cred_len;
    const int rc = rpc_call_udp(call, send, reply);
    if (status) *status = rc == 0 ? 0 : call.status;
    return 0;
}

uint16_t sk_get_spool_entry(int slot, sk::MNT_ENTRY& entry) {
    SK_DOS_REQUEST b = sk_block();
    b.word[0].set(DOS_MNT_PART);
    b.word[1].set(sk::MNT_CRED_SIZE);
    // The sign tells a slot from a drive letter: slot 2 is sent as FFFEh.
    b.word[2].set(static_cast<uint16_t>(-slot));
    return sk_send(b, sk::API32_GETMNT, {&entry, DOS_MNT_PART}, {entry.mnt_cred, sk::MNT_CRED_SIZE});
}

uint16_t sk_disconnect_spool(int slot) {
    SK_DOS_REQUEST b = sk_block();
    b.word[0].set(static_cast<uint16_t>(-slot));
    return sk_send(b, sk::API32_DISCONNECT);
}

void spool_entry_from_printer(const sk::PRINTER_ENTRY& rec, sk::MNT_ENTRY& entry) {
    // Fields the printer record does not supply are left zero, whatever the caller's entry held
    // before.
    entry = sk::MNT_ENTRY{};
    entry.mnt_addr = rec.ipaddr;
    entry.mnt_nfs_port = rec.nfsport;
    entry.mnt_nlm_port = rec.lockport;
    entry.mnt_write_size = rec.wr_size;
    std::memcpy(entry.mnt_root_fh, rec.prn_fhandle, sizeof entry.mnt_root_fh);
    std::memcpy(&entry.mnt_root_attr, &rec.prn_fattr, sizeof entry.mnt_root_attr);
    // Both fields must have one size, since the copy below takes the whole field, terminator or
    // not.
    static_assert(sizeof entry.dos.dir == sizeof rec.path);
    std::memcpy(entry.dos.dir, rec.path, sizeof entry.dos.dir);
    const size_t cred_len = std::min<size_t>(rec.auth_size.get(), sk::MNT_CRED_SIZE);
    entry.mnt_cred_len.set(static_cast<uint16_t>(cred_len));
    std::memcpy(entry.mnt_cred, rec.prn_auth, cred_len);
}

uint16_t release_spool_mount(int slot, const sk::PRINTER_ENTRY& rec) {
    sk::MNT_ENTRY entry;
    spool_entry_from_printer(rec, entry);
    (void)send_umnt(entry);
    // Sent whether or not the server answered, so an unreachable server does not keep the hidden
    // drive in place.
    return sk_disconnect_spool(slot);
}
