// LPR_GetQueue and LPR_FreeQueue: a queue's short listing (RFC 1179
// section 5.3) as NUL-terminated lines, and its release.
#include "lpd_protocol.h"
#include "lpr_call.h"
#include "lpr_exports.h"
#include "lpr_state.h"
#include "lpr_texts.h"
#include "wait_dialog.h"

#include <cstdio>
#include <cstdlib>

namespace lpr {

namespace {

// A null for %s is undefined, so a missing name prints as empty text.
const char* or_empty(const char* s) { return s ? s : ""; }

}  // namespace

// Hands the caller a malloc'd listing to be released with `free_queue`. Once the pointer has been
// cleared, every failure leaves it null, and it is set for good only together with LPR_OK.
std::uint16_t get_queue(sk::queuearg& queue, sk::commonarg& common) {
    WinsockCall call(common);
    if (!call.ok()) return sk::LPR_NO_NETWORK;
    if (!queue.listing) return sk::LPR_BAD_NAME;
    *queue.listing = nullptr;
    if (!line_safe(queue.printer) || !line_safe(queue.host)) return sk::LPR_BAD_NAME;
    winsock::sockaddr_in address{};
    if (!resolve_lpd(queue.host, address, common)) return sk::LPR_BAD_NAME;
    // Zeroed memory matters: a listing that is cut returns without `finish`, and its ending NULs
    // are then the bytes never written.
    char* listing = static_cast<char*>(std::calloc(QueueListing::kSize, 1));
    if (!listing) {
        set_error(common, kNoMemory);
        return sk::LPR_NO_MEMORY;
    }
    *queue.listing = listing;
    // Every failure after the allocation has to leave through here, or the buffer would leak and
    // the caller would keep a pointer.
    auto fail = [&](std::uint16_t result) {
        std::free(*queue.listing);
        *queue.listing = nullptr;
        return result;
    };
    SOCKET s = getandbind(winsock::SOCK_STREAM);
    if (s == kNoSocket) {
        set_error(common, kNoDescriptor);
        return fail(sk::LPR_NETWORK_FAILED);
    }
    s = wsock_connect(s, 1, address, common);
    if (s == kNoSocket) {
        network_failure(common, kNetworkError);
        return fail(sk::LPR_NETWORK_FAILED);
    }
    {
        std::string t = load_text(kGettingQueue);
        char buffer[600];
        std::snprintf(buffer, sizeof buffer, t.c_str(), or_empty(queue.host), or_empty(queue.printer));
        wsock_settext(buffer);
    }
    const std::string command = queue_state_command(queue.printer);
    if (wsock_write(s, command.data(), static_cast<int>(command.size()), 0, common) != static_cast<int>(command.size())) {
        network_failure(common, kSendInitial);
        wsock_abort(s);
        return fail(sk::LPR_NETWORK_FAILED);
    }
    QueueListing lines(listing);
    char piece[512];
    for (;;) {
        const int n = wsock_read(s, piece, sizeof piece, 0, common);
        if (n < 0) {
            network_failure(common, kQueueListFailed);
            wsock_abort(s);
            return fail(sk::LPR_NETWORK_FAILED);
        }
        if (n == 0) break;
        // The daemon may still be sending at this point, so the connection is aborted, not
        // released. The buffer keeps its full size on this path.
        if (!lines.add(std::string_view(piece, static_cast<std::size_t>(n)))) {
            // A listing this long is cut; what it holds is still the answer.
            wsock_abort(s);
            return sk::LPR_OK;
        }
    }
    const std::size_t used = lines.finish();
    // Shrinks the buffer to what is used: "a\nb\n" needs 8 bytes of the 8192. If realloc fails,
    // the old block stays valid and the caller keeps it.
    if (char* smaller = static_cast<char*>(std::realloc(listing, used))) *queue.listing = smaller;
    wsock_release(s);
    return sk::LPR_OK;
}

std::uint16_t free_queue(char** listing) {
    // Clearing the caller's pointer makes a second call harmless, since free accepts null.
    if (listing) {
        std::free(*listing);
        *listing = nullptr;
    }
    return 0;
}

}  // namespace lpr
