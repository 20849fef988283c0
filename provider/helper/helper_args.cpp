/*
 * Fills an LprCall with the records LPR_Print takes, either for a probe or from a mount entry.
 * Both fillers store the texts, set the job record, let fill_common set the rest and call bind
 * last, since bind takes pointers into the strings as they then stand. An entry that cannot print
 * is refused before the call is touched.
 */
#include "helper_args.h"

#include <cstdio>

namespace skhelper {
namespace {

constexpr int32_t kProbeReplyMs = 1000;
constexpr int32_t kWaitDialogSeconds = 60;
constexpr int32_t kFifthsToMs = 200;

// Starts the common record afresh, so no setting of an earlier call lingers in a reused LprCall.
// Its two text pointers are set only by bind, which must follow.
void fill_common(std::string user, std::string_view local_host, int32_t reply_ms, LprCall& call) {
    call.user = user.empty() ? "nobody" : std::move(user);
    call.local_host = std::string(local_host);
    call.common = sk::commonarg{};
    call.common.show_wait_dialog = 0;  // the helper's dialog stays hidden
    call.common.reply_timeout = reply_ms;
    call.common.lpr_timeout = kWaitDialogSeconds;
    call.common.debug_flags = 0;
    call.common.errorcode = 0;
}

}  // namespace

// Assigning to a string may move its characters, so pointers taken before a change can dangle. An
// empty class is handed over as null, not as an empty text.
void LprCall::bind() {
    job.file = file.c_str();
    job.host = host.c_str();
    job.printer = printer.c_str();
    job.job_name = nullptr;  // the file path names the job
    job.job_class = job_class.empty() ? nullptr : job_class.c_str();
    common.user = user.c_str();
    common.local_host = local_host.c_str();
}

std::string dotted(uint32_t addr) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", addr >> 24, (addr >> 16) & 255, (addr >> 8) & 255, addr & 255);
    return text;
}

void fill_probe(uint32_t addr, std::string_view queue, std::string_view local_host, LprCall& call) {
    call.file = "CON";
    call.host = dotted(addr);
    call.printer = std::string(queue);
    call.job_class.clear();
    call.job = sk::jobarg{};
    call.job.copies = 1;
    call.job.format = 'v';
    call.job.no_banner = 1;
    call.job.control_first = 0;
    call.job.probe = 1;
    fill_common("nobody", local_host, kProbeReplyMs, call);
    call.bind();
}

const char* problem_text(EntryProblem p) {
    switch (p) {
        case EntryProblem::not_in_use: return "Mount entry is not in use\n";
        case EntryProblem::not_printer: return "Mount entry is not for a spooled printer\n";
        case EntryProblem::not_lpr: return "Mount entry is not for an LPR printer\n";
        case EntryProblem::none: break;
    }
    return "";
}

EntryProblem fill_print(const sk::MNT_ENTRY& e, std::string_view path, std::string_view local_host, LprCall& call) {
    if (!(e.mnt_state & sk::MNT_IN_USE)) return EntryProblem::not_in_use;
    if (!(e.mnt_kind & sk::MNTK_PRINTER)) return EntryProblem::not_printer;
    if (e.mnt_print_kind.get() != sk::MNT_PRINT_LPR) return EntryProblem::not_lpr;
    const uint32_t flags = e.mnt_print_flags.get();
    call.file = std::string(path);
    call.host = dotted(e.mnt_addr.get());
    call.printer = sk::field_text(e.mnt_printer);
    call.job_class = sk::field_text(e.mnt_class);
    call.job = sk::jobarg{};
    call.job.copies = e.mnt_copies.get() ? e.mnt_copies.get() : 1;
    call.job.format = (flags & sk::MNTP_FORMAT_V) ? 'v' : 'f';
    call.job.no_banner = (flags & sk::MNTP_BANNER) ? 0 : 1;
    call.job.control_first = (flags & sk::MNTP_CONTROL_FIRST) ? 1 : 0;
    call.job.probe = 0;
    // The cast comes before the multiplication, so the product is reckoned in signed 32 bits: 50
    // fifths x 200 give 10000 ms.
    fill_common(sk::field_text(e.mnt_user), local_host, static_cast<int32_t>(e.mnt_timeout.get()) * kFifthsToMs, call);
    call.bind();
    return EntryProblem::none;
}

}  // namespace skhelper
