// `pcdrv dump`: the driver's state in a form a person can read. Names come
// from callers and hosts, so their control characters are shown escaped.
#include "driver_core.h"

#include "shown_text.h"

#include <cstdio>
#include <string>

namespace driver {

using namespace sk;

namespace {

std::string dotted(uint32_t a) {
    char b[20];
    std::snprintf(b, sizeof b, "%u.%u.%u.%u", a >> 24, (a >> 16) & 255, (a >> 8) & 255, a & 255);
    return b;
}

// The arguments go on to a C variadic call, so callers hand over plain numbers and c_str()
// pointers, never a std::string. Output that does not fit is cut by snprintf, and its newline is
// lost with the tail.
void line(std::string& out, const char* fmt, auto... args) {
    char b[4096];  // room for a whole mount name escaped
    std::snprintf(b, sizeof b, fmt, args...);
    out += b;
}

std::string shown(std::string_view text) { return machine::shown_text(text); }

// There is no default case, so a compiler that checks enum switches can point out a state added
// later. The "?" covers a value outside the enum.
const char* state_name(HelperJob::State s) {
    switch (s) {
        case HelperJob::State::queued: return "queued";
        case HelperJob::State::handed: return "with the helper";
        case HelperJob::State::done: return "done";
        case HelperJob::State::lost: return "lost";
    }
    return "?";
}

}  // namespace

// The lock is held from start to end, so the tables agree with each other in the text. The mutex
// is not recursive: a caller that already holds it must not come here.
std::string DriverCore::dump() const {
    std::lock_guard lock(mutex_);
    std::string out;
    const SK_INFO& i = info_;
    line(out, "SK_INFO\n");
    line(out, "  flags           0x%04x%s\n", i.flags.get(),
         (i.flags.get() & SKF_HELPER_RUNNING) ? " (helper running)" : "");
    // A zero character is shown as a blank. Printed with %c it would end the C string early and
    // drop the rest of the line with its newline.
    line(out, "  map_char        '%c'\n", i.map_char ? i.map_char : ' ');
    line(out, "  map_space       %u\n", i.map_space.get());
    line(out, "  pmask           %03o\n", i.pmask.get());
    // Timeouts are printed in their stored unit: 25 here means 5 seconds.
    line(out, "  timeouts        lock %u cache %u drive %u rpc %u (fifths of a second)\n",
         i.lock_timeout.get(), i.cache_timeout.get(), i.timeout.get(), i.rpc_timeout.get());
    line(out, "  entries         %u drive, %u printer, %u drives in use\n", i.drive_entries.get(),
         i.printer_entries.get(), i.drives_in_use.get());
    line(out, "  tmoffset        %d\n", i.tmoffset.get_signed());
    line(out, "  local name      %s%s\n", shown(field_text(i.local_name)).c_str(), shown(field_text(i.domain_name)).c_str());
    // For the password only its first byte is tested, and the text says no more than that one is
    // set.
    line(out, "  logon user      %s%s\n", shown(field_text(i.logon_user)).c_str(),
         i.logon_password[0] ? " (password set)" : "");
    for (int k = 0; k < 3; ++k)
        if (i.dns_server[k].get()) line(out, "  dns server      %s\n", dotted(i.dns_server[k].get()).c_str());
    if (i.pcnfsd_addr.get()) line(out, "  pcnfsd          %s\n", dotted(i.pcnfsd_addr.get()).c_str());
    if (reply_signature_ != API_SIGNATURE) line(out, "  reply signature %u (version mismatch mode)\n", reply_signature_);

    line(out, "Mount table\n");
    bool any = false;
    for (size_t k = 0; k < entries_.size(); ++k) {
        if (!in_use(k)) continue;
        any = true;
        const MNT_ENTRY& e = entries_[k];
        std::string where;
        // Read as a signed byte, a device of 0xFD becomes -3 and is shown as the spool drive of
        // slot 3.
        const int8_t dev = static_cast<int8_t>(e.mnt_device);
        // The order of the tests matters. A printer comes first because its device counts LPT
        // ports from 0, so 0 is LPT1. The negative device comes before the drive letter, since
        // adding it to 'A' would give no letter.
        if (e.mnt_kind & MNTK_PRINTER) where = (e.mnt_kind & MNTK_LOCAL_DEVICE) ? "LPT" + std::to_string(e.mnt_device + 1) : "(UNC printer)";
        else if (k >= drive_part() && dev < 0) where = "spool drive of slot " + std::to_string(-dev);
        else if (e.mnt_kind & MNTK_LOCAL_DEVICE) where = std::string(1, static_cast<char>('A' + e.mnt_device)) + ":";
        else where = "(UNC)";
        // The index in brackets counts from 0 while drive ids count from 1: entry [ 0] is drive id
        // 1 in the name mappings below.
        line(out, "  [%2zu] %-22s %s  server %s  user %s  state 0x%02x options 0x%02x kind 0x%02x\n", k,
             where.c_str(), shown(field_text(e.mnt_dir)).c_str(), dotted(e.mnt_addr.get()).c_str(),
             shown(field_text(e.mnt_user)).c_str(), e.mnt_state, e.mnt_options, e.mnt_kind);
        if (e.mnt_kind & MNTK_PRINTER)
            line(out, "       printer %s  kind %u  flags 0x%x  copies %u  class %s\n",
                 shown(field_text(e.mnt_printer)).c_str(), e.mnt_print_kind.get(), e.mnt_print_flags.get(),
                 e.mnt_copies.get(), shown(field_text(e.mnt_class)).c_str());
    }
    if (!any) line(out, "  (empty)\n");

    line(out, "Printer slots\n");
    any = false;
    for (int s = 0; s < PRINTER_SLOTS; ++s) {
        if (!printer_used_[s]) continue;
        any = true;
        const PRINTER_ENTRY& p = printers_[s];
        line(out, "  %d %s  name %s  host %s  printer %s  user %s  state 0x%02x when 0x%02x timer %u\n", s + 1,
             PRINTER_SLOT_NAMES[s], shown(field_text(p.prn_name)).c_str(), shown(field_text(p.prn_host)).c_str(),
             shown(field_text(p.prn_printer)).c_str(), shown(field_text(p.prn_user)).c_str(), p.prn_state, p.prn_when,
             p.prn_timer.get());
        if (p.prn_state & PRNS_SPOOL_MOUNTED)
            line(out, "       spool %s  server %s  nfs port %u  write size %u  pcnfsd port %u\n",
                 shown(field_text(p.path)).c_str(), dotted(p.ipaddr.get()).c_str(), p.nfsport.get(), p.wr_size.get(),
                 p.pcnfsdport.get());
        for (size_t k = 0; k < PRN_LOG_ENTRIES; ++k) {
            // The log is a ring read from its start index and wrapped by the modulo: a ring of 4
            // that starts at 2 is listed as 2, 3, 0, 1.
            const PRN_LOG_ENTRY& e = p.prn_log[(p.prn_log_start.get() + k) % PRN_LOG_ENTRIES];
            // An entry counts as unused only when both fields are zero; a zero status with a kind
            // set is still listed.
            if (e.status == 0 && e.kind == 0) continue;
            line(out, "       log kind %u status %u at %u\n", e.kind, e.status, e.stamp.get());
        }
    }
    if (!any) line(out, "  (empty)\n");

    line(out, "Name mappings\n");
    if (mappings_.empty()) line(out, "  (none)\n");
    for (const Mapping& m : mappings_)
        line(out, "  drive id %u  %-13s %s%s\n", m.drive_id, shown(m.alias).c_str(), shown(m.long_name).c_str(),
             m.chosen ? "" : " (alias asked)");

    line(out, "Helper jobs\n");
    if (jobs_.empty()) line(out, "  (none)\n");
    for (const HelperJob& j : jobs_) {
        line(out, "  #%u code %u %s: %s", j.id, j.code, shown(j.describe).c_str(), state_name(j.state));
        // The result bytes are read only for a finished job; in the other states the line ends
        // after the state name.
        if (j.state == HelperJob::State::done) {
            if (j.code == HELPER_JOB_RESOLVE) line(out, " -> %s", dotted(get_be32(j.result.data())).c_str());
            else {
                // A resolved address is read big-endian, other results little-endian: bytes 1, 2,
                // 0, 0 give 513. The cast on the top byte keeps its shift out of the sign bit of
                // an int.
                uint32_t v = j.result[0] | (j.result[1] << 8) | (j.result[2] << 16) | (uint32_t{j.result[3]} << 24);
                line(out, " -> %u", v);
            }
        }
        // Ends the line begun with the job number, whether or not a result was added to it.
        out += "\n";
    }
    return out;
}

}  // namespace driver
