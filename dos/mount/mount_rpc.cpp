/*
 * Builds RPC calls from a drive entry's address and credential, and decodes their replies. Each
 * sender fills in the call record, places the arguments behind room left for the header and
 * credential, and hands the buffer to the RPC client. The readers then take the results from the
 * same call record. They return true for a complete failure status too, so a caller must check
 * both the return value and the status.
 */
#include "mount_rpc.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "byte_cursor.h"

namespace {

constexpr uint32_t kMountProgram = 100005;
constexpr uint16_t kMountVersion = 1;
constexpr uint32_t kNfsProgram = 100003;
constexpr uint16_t kNfsVersion = 2;
constexpr size_t kMountPathMax = 80;

// Capped at the size of the credential field, because the length also decides where the arguments
// start in the send buffer.
uint16_t cred_length(const sk::MNT_ENTRY& e) {
    return static_cast<uint16_t>(std::min<size_t>(e.mnt_cred_len.get(), sk::MNT_CRED_SIZE));
}

void prepare(RPC_CALL& call, const sk::MNT_ENTRY& e, uint32_t program, uint16_t version,
             uint16_t procedure) {
    call.program = program;
    call.version = version;
    call.procedure = procedure;
    std::memcpy(&call.server, e.mnt_addr.b, 4);
    call.cred = e.mnt_cred;
    call.cred_len = cred_length(e);
}

}  // namespace

int mount_call(const sk::MNT_ENTRY& e, uint16_t procedure, const char* path, RPC_CALL& call,
               ReplyBuffer& reply) {
    // Saved first because the reset below wipes the whole record, and a port the caller already
    // knows must survive it.
    uint16_t port = call.port;
    call = RPC_CALL{};
    prepare(call, e, kMountProgram, kMountVersion, procedure);
    call.port = port;
    std::array<uint8_t, net_limits::kRpcSendMax> send{};
    const size_t args = net_limits::kRpcHeader + call.cred_len;
    int n = xdr_put_string(path, std::span<uint8_t>(send).subspan(args), kMountPathMax);
    if (n < 0) return -1;
    // The extra 4 is the string's XDR length word, which n leaves out; a path that cannot be
    // encoded has already returned -1 with nothing sent.
    call.msg_len = static_cast<uint16_t>(args + 4 + static_cast<size_t>(n));
    return rpc_call_udp(call, send, reply);
}

int nfs_call(const sk::MNT_ENTRY& e, uint16_t procedure, bool tcp, RPC_CALL& call,
             ReplyBuffer& reply) {
    call = RPC_CALL{};
    prepare(call, e, kNfsProgram, kNfsVersion, procedure);
    call.port = e.mnt_nfs_port.get();
    std::array<uint8_t, net_limits::kRpcSendMax> send{};
    const size_t args = net_limits::kRpcHeader + call.cred_len;
    // The handle has a fixed size, so unlike the path it goes out without a length word.
    std::memcpy(send.data() + args, e.mnt_root_fh, sk::MNT_FH_SIZE);  // fhandle (RFC 1094 2.3.3)
    call.msg_len = static_cast<uint16_t>(args + sk::MNT_FH_SIZE);
    return tcp ? rpc_call_tcp(call, send, reply) : rpc_call_udp(call, send, reply);
}

uint16_t nlm_port(const sk::MNT_ENTRY& e) {
    RPC_CALL call;
    // The record only tells the port mapper which program, version and server to look up; the port
    // comes back in call.port.
    prepare(call, e, NLM_PROGRAM, NLM_VERSION, 0);
    if (pmap_getport_udp(call) != 0) return 0;
    return call.port;
}

bool read_statfs(const RPC_CALL& call, StatfsResult& out) {
    ByteCursor c(std::span<const uint8_t>(call.results, call.results_len));
    if (!c.fetch_be32(out.status)) return false;
    if (out.status != 0) return true;
    return c.fetch_be32(out.tsize);
}

bool read_attributes(const RPC_CALL& call, AttrResult& a) {
    ByteCursor c(std::span<const uint8_t>(call.results, call.results_len));
    if (!c.fetch_be32(a.status)) return false;
    if (a.status != 0) return true;
    // fattr: type, mode, nlink, uid, gid, size, blocksize, rdev, blocks,
    // fsid, fileid, atime, mtime, ctime (RFC 1094 2.3.5).
    uint32_t skip;
    // The reads must follow the record's order: 24 bytes of leading words, 20 skipped from
    // blocksize to fileid, then 8 for each of three times. That makes 68, and the final skip makes
    // a record cut short in ctime fail.
    return c.fetch_be32(a.type) && c.fetch_be32(a.mode) && c.fetch_be32(a.nlink) &&
           c.fetch_be32(a.uid) && c.fetch_be32(a.gid) && c.fetch_be32(a.size) && c.skip(20) &&
           c.fetch_be32(a.atime) && c.fetch_be32(skip) && c.fetch_be32(a.mtime) &&
           c.fetch_be32(skip) && c.skip(8);
}

bool read_fhstatus(const RPC_CALL& call, FhResult& out) {
    ByteCursor c(std::span<const uint8_t>(call.results, call.results_len));
    if (!c.fetch_be32(out.status)) return false;
    if (out.status != 0) return true;
    return c.fetch_bytes(out.fh);
}
