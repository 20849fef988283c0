// Lock manager FREE_ALL (NLM version 3, procedure 23): drops the locks a
// crashed earlier session of this machine may still hold on the server.
#include <array>
#include <cstring>
#include <string>

#include "byte_cursor.h"
#include "msg_catalogue.h"
#include "rpc_client.h"

namespace {

// The notify state word as the tools have always sent it.
constexpr uint8_t kState[4] = {0x25, 0xFF, 0xEF, 0x9C};

// The machine name of an entry's credential (its fifth word on).
std::string credential_machine(const sk::MNT_ENTRY& entry) {
    const size_t len = std::min<size_t>(entry.mnt_cred_len.get(), sk::MNT_CRED_SIZE);
    ByteCursor c(std::span<const uint8_t>(entry.mnt_cred, len));
    std::span<const uint8_t> name;
    if (!c.skip(12) || !c.fetch_opaque(sk::AUTH_MACHINE_NAME_MAX, name)) return {};
    return std::string(name.begin(), name.end());
}

// The mount path without its leading '/': what follows the first '/' after
// the host in //host/path.
std::string mount_path(const sk::MNT_ENTRY& entry) {
    const std::string dir = sk::field_text(entry.dos.dir);
    size_t slash = dir.size() > 2 ? dir.find('/', 2) : std::string::npos;
    return slash == std::string::npos ? std::string() : dir.substr(slash + 1);
}

}  // namespace

int nlm_free_all(sk::MNT_ENTRY& entry, uint16_t* status) {
    if (status) *status = 0;
    if (entry.mnt_nlm_port.get() == 0) return 0;
    const uint16_t cred_len = static_cast<uint16_t>(std::min<size_t>(entry.mnt_cred_len.get(), sk::MNT_CRED_SIZE));
    const std::string name = credential_machine(entry) + mount_path(entry);

    std::array<uint8_t, net_limits::kRpcSendMax> send{};
    const size_t args = net_limits::kRpcHeader + cred_len;
    int n = xdr_put_string(name.c_str(), std::span<uint8_t>(send).subspan(args), name.size());
    if (n < 0) {
        if (status) *status = ST_NOT_ACCEPTED;
        return -1;
    }
    ByteWriter w(send, args + 4 + static_cast<size_t>(n));
    w.put_bytes(kState);
    if (!w.ok()) {
        if (status) *status = ST_NOT_ACCEPTED;
        return -1;
    }

    RPC_CALL call;
    call.program = NLM_PROGRAM;
    call.version = NLM_VERSION;
    call.procedure = NLM_FREE_ALL;
    call.msg_len = static_cast<uint16_t>(w.position());
    std::memcpy(&call.server, entry.mnt_addr.b, 4);
    call.port = entry.mnt_nlm_port.get();
    call.cred = entry.mnt_cred;
    call.cred_len = cred_len;
    std::array<uint8_t, net_limits::kRpcSmallReply> reply{};
    int rc = rpc_call_udp(call, send, reply);
    if (status) *status = rc == 0 ? 0 : call.status;
    if (rc != 0) {
        entry.mnt_nlm_port.set(0);
        if (rc == ST_VERSION_MISMATCH) msg_print(3136);
    }
    return rc;
}
