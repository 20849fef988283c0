// LPR_DeleteJob: asks the LPD to remove one job (RFC 1179 section 5.5).
// The daemon's answer is read to its close and not examined.
#include "lpd_protocol.h"
#include "lpr_call.h"
#include "lpr_exports.h"
#include "lpr_state.h"
#include "lpr_texts.h"
#include "wait_dialog.h"

namespace lpr {

std::uint16_t delete_job(sk::deletearg& job, sk::commonarg& common) {
    WinsockCall call(common);
    if (!call.ok()) return sk::LPR_NO_NETWORK;
    if (!job.host || !*job.host) return sk::LPR_NETWORK_FAILED;
    // A line end inside a name would end the command early and leave the rest as a second line.
    if (!line_safe(job.host) || !line_safe(job.printer) || !line_safe(common.user)) return sk::LPR_BAD_NAME;
    winsock::sockaddr_in address{};
    if (!resolve_lpd(job.host, address, common)) return sk::LPR_BAD_NAME;
    // Tested after the lookup, so a host that does not resolve gets its error text even when the
    // printer is missing too.
    if (!job.printer || !*job.printer || job.job == 0) return sk::LPR_BAD_NAME;
    SOCKET s = getandbind(winsock::SOCK_STREAM);
    if (s == kNoSocket) {
        set_error(common, kNoDescriptor);
        return sk::LPR_NETWORK_FAILED;
    }
    s = wsock_connect(s, 1, address, common);
    if (s == kNoSocket) {
        network_failure(common, kNetworkError);
        return sk::LPR_NETWORK_FAILED;
    }
    const std::string command = remove_job_command(job.printer, common.user, job.job);
    // A short write counts as a failure, since the daemon would hold only part of the command
    // line.
    if (wsock_write(s, command.data(), static_cast<int>(command.size()), 0, common) != static_cast<int>(command.size())) {
        network_failure(common, kSendInitial);
        wsock_abort(s);
        return sk::LPR_NETWORK_FAILED;
    }
    char piece[511];
    // The daemon's close is the sign that it is done, so 0 is the good end here. Each read
    // overwrites the last, and a failed one drops the connection.
    for (;;) {
        const int n = wsock_read(s, piece, sizeof piece, 0, common);
        if (n == 0) break;
        if (n < 0) {
            network_failure(common, kVerifyNotify);
            wsock_abort(s);
            return sk::LPR_NETWORK_FAILED;
        }
    }
    wsock_release(s);
    return sk::LPR_OK;
}

}  // namespace lpr
