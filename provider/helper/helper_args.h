// The LPR library's argument records for the helper's two kinds of call:
// the probe of an LPD (job 3) and the print of a spool file (job 4). The
// texts live beside the records, which point into them, so one LprCall is
// one call's whole argument.
#pragma once

#include "lpr_args.h"
#include "mount.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace skhelper {

struct LprCall {
    std::string file, host, printer, job_class, user, local_host;
    sk::jobarg job{};
    sk::commonarg common{};

    LprCall() = default;
    LprCall(const LprCall&) = delete;
    LprCall& operator=(const LprCall&) = delete;
    // Points the records at the texts (after every change of a text).
    void bind();
};

// The dotted form of an IPv4 address held in host order.
std::string dotted(uint32_t addr);

// Probe: does the LPD at `addr` (host order) take jobs for `queue`? As
// "nobody", with a second's time for every reply.
void fill_probe(uint32_t addr, std::string_view queue, std::string_view local_host, LprCall& call);

// Why a mount entry cannot print a spool file; none when it can.
enum class EntryProblem { none, not_in_use, not_printer, not_lpr };
// The console text of a problem ("Mount entry is not in use\n", ...).
const char* problem_text(EntryProblem p);

// The print of the spool file at `path` through the entry's LPR printer:
// its LPD, queue, copies (1 when 0), format ('v' or 'f'), class, banner,
// order of files and user ("nobody" when none); the reply time-out is the
// entry's time-out (fifths of a second) in milliseconds.
EntryProblem fill_print(const sk::MNT_ENTRY& entry, std::string_view path, std::string_view local_host,
                        LprCall& call);

}  // namespace skhelper
