// pcnfsd AUTH (program 150001): version 2 procedure 13, version 1
// procedure 1, with the scrambled user name and password.
#include <array>
#include <cstring>

#include "byte_cursor.h"
#include "ini_file.h"
#include "rpc_client.h"
#include "rpc_internal.h"

namespace {

// Both logins zero ngroups before anything can fail. The record as a whole is replaced only once a
// reply has been read through to its end.
PcnfsdIdentity g_identity;

// Null credential and null verifier (AUTH_NONE, RFC 5531 10.1).
constexpr uint8_t kAuthNone[16] = {};

// The text that tells the server which client logged in.
constexpr char kComment[] = "Halcyra  Skerryvane 4.00  08/10/95 02:50";

// host-name of [morav general], empty when the key is missing.
void system_name(char* out, int size) {
    out[0] = '\0';
    char w1[ini_word_size] = "morav";
    char w2[ini_word_size] = "general";
    char key[ini_word_size] = "host-name";
    if (ini_find_section(w1, w2, nullptr, ini_section_rescan) && ini_get_value(key, 0, out, size, 0)) return;
    // A failed look-up may already have written into out, so the empty text is set again.
    out[0] = '\0';
}

// end counts from the start of send, so it takes in the header room and the 16 credential bytes as
// well as the arguments. reply and call belong to the caller because the results are read after
// this returns.
int call_auth(uint16_t version, uint16_t procedure, std::span<uint8_t> send, size_t end,
              std::span<uint8_t> reply, RPC_CALL& call) {
    call.program = PCNFSD_PROGRAM;
    call.version = version;
    call.procedure = procedure;
    call.msg_len = static_cast<uint16_t>(end);
    call.server = pcnfsd_server();
    call.port = 0;
    call.cred = kAuthNone;
    call.cred_len = sizeof kAuthNone;
    return rpc_call_udp(call, send, reply);
}

// Appends an encoder's output at pos; false when it did not fit.
bool append(size_t& pos, int written, bool counted_with_length) {
    if (written < 0) return false;
    // xdr_put_string's count leaves out the four-byte length word, pcnfsd_scramble's includes it.
    // The wrong flag would shift every later argument by 4 bytes.
    pos += static_cast<size_t>(written) + (counted_with_length ? 0 : 4);
    return true;
}

}  // namespace

// Returns 0 on success, ST_LOGIN_FAILED when the server's first word is not 0, and -1 with status
// set when the results end early. out is written only on success, because the fields are gathered
// in a local record first.
int pcnfsd_read_auth(std::span<const uint8_t> results, int version, PcnfsdIdentity& out, uint16_t& status) {
    // Results shorter than the procedure's fixed part are a malformed reply.
    auto short_results = [&status] {
        status = ST_NOT_ACCEPTED;
        return -1;
    };
    ByteCursor c(results);
    uint32_t stat;
    if (!c.fetch_be32(stat)) return short_results();
    if (stat != 0) return ST_LOGIN_FAILED;
    PcnfsdIdentity id;
    if (!c.fetch_be32(id.uid) || !c.fetch_be32(id.gid)) return short_results();
    if (version == 2) {
        uint32_t count;
        if (!c.fetch_be32(count)) return short_results();
        // The count comes from the server, so it is cut to kGroupsMax before it drives the loop;
        // groups beyond that stay unread.
        const uint32_t kept = count < net_limits::kGroupsMax ? count : net_limits::kGroupsMax;
        for (uint32_t i = 0; i < kept; ++i)
            if (!c.fetch_be32(id.groups[i])) return short_results();
        id.ngroups = static_cast<uint16_t>(kept);
    }
    out = id;
    return 0;
}

const PcnfsdIdentity& pcnfsd_identity() { return g_identity; }

int pcnfsd_login_v2(const char* user, const char* password) {
    g_identity.ngroups = 0;
    std::array<uint8_t, net_limits::kRpcSendMax> send{};
    std::span<uint8_t> s(send);
    size_t pos = net_limits::kRpcHeader + sizeof kAuthNone;
    char system[net_limits::kPcnfsdStringMax + 1];
    system_name(system, sizeof system);
    // The server reads the arguments by position, so their order is fixed. Each append moves pos
    // before the next operand is evaluated, and && stops at the first one that does not fit.
    bool ok = append(pos, xdr_put_string(system, s.subspan(pos), net_limits::kPcnfsdStringMax), false) &&
              append(pos, pcnfsd_scramble(user, s.subspan(pos)), true) &&
              append(pos, pcnfsd_scramble(password, s.subspan(pos)), true) &&
              append(pos, xdr_put_string(kComment, s.subspan(pos), sizeof kComment), false);
    if (!ok) return -1;
    std::array<uint8_t, net_limits::kRpcSmallReply> reply{};
    RPC_CALL call;
    int rc = call_auth(2, PCNFSD_V2_AUTH, send, pos, reply, call);
    std::memset(send.data(), 0, send.size());  // the scrambled password
    if (rc != 0) return rc;
    return pcnfsd_read_auth(std::span<const uint8_t>(call.results, call.results_len), 2, g_identity, call.status);
}

// Version 1 sends only the user and the password. The reply is read as version 1 too, so no group
// list is looked for behind uid and gid; the two version arguments must agree.
int pcnfsd_login_v1(const char* user, const char* password) {
    g_identity.ngroups = 0;
    std::array<uint8_t, net_limits::kRpcSendMax> send{};
    std::span<uint8_t> s(send);
    size_t pos = net_limits::kRpcHeader + sizeof kAuthNone;
    bool ok = append(pos, pcnfsd_scramble(user, s.subspan(pos)), true) &&
              append(pos, pcnfsd_scramble(password, s.subspan(pos)), true);
    if (!ok) return -1;
    std::array<uint8_t, net_limits::kRpcSmallReply> reply{};
    RPC_CALL call;
    int rc = call_auth(1, PCNFSD_V1_AUTH, send, pos, reply, call);
    std::memset(send.data(), 0, send.size());
    if (rc != 0) return rc;
    return pcnfsd_read_auth(std::span<const uint8_t>(call.results, call.results_len), 1, g_identity, call.status);
}

void pcnfsd_forget_for_tests() { g_identity = PcnfsdIdentity{}; }
