/*
 * Holds the driver's shared state and decides which handler serves a request. Settings are read
 * from text into a DriverSettings, which the constructor or a later reseed turns into SK_INFO
 * fields and an empty mount table, with the registry's values put on top. A request enters through
 * handle, which takes the mutex, turns it away once the driver is unloaded or shut down, and
 * passes it on by transport and code. Handlers that may wait or call a server are given the lock
 * itself, so they can release it meanwhile. The snapshot methods return copies made under the same
 * mutex.
 */
#include "driver_core.h"

#include "driver_status.h"
#include "machine.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace driver {

using namespace sk;

namespace {

// Takes decimal, or hexadecimal after 0x: "26" and "0x1A" both give 26, while "010" is ten, as a
// leading zero does not mean octal. A bare "0x" keeps base 10 and fails at the x. Signs and blanks
// are refused because from_chars does not skip them for an unsigned type.
bool parse_number(std::string_view text, unsigned long max, unsigned long& out) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty()) return false;
    unsigned long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
    // Three refusals in one: a value too big for the type, characters left after the number
    // ("10k"), and a value over the caller's limit. out is written only after all of them, so a
    // failed parse leaves it alone.
    if (ec != std::errc() || end != text.data() + text.size() || v > max) return false;
    out = v;
    return true;
}

}  // namespace

bool apply_setting(DriverSettings& s, std::string_view name, std::string_view value) {
    unsigned long v = 0;
    // A table needs at least one drive entry, so 0 is refused here, while printer-entries may be
    // 0. The limits also keep the casts to 16 bits from cutting anything off.
    if (name == "drive-entries") {
        if (!parse_number(value, MAX_DRIVE_ENTRIES, v) || v == 0) return false;
        s.drive_entries = static_cast<uint16_t>(v);
    } else if (name == "printer-entries") {
        if (!parse_number(value, MAX_PRINTER_ENTRIES, v)) return false;
        s.printer_entries = static_cast<uint16_t>(v);
    } else if (name == "map-space") {
        if (!parse_number(value, 0xFFFFFFFFul, v)) return false;
        s.map_space = static_cast<uint32_t>(v);
    } else if (name == "map-char") {
        // Exactly one printable ASCII character other than the blank, 0x21 to 0x7E. Where char is
        // signed, bytes from 0x80 up are negative and fail the first comparison; where it is
        // unsigned, the second one catches them.
        if (value.size() != 1 || value[0] <= ' ' || static_cast<unsigned char>(value[0]) > 0x7E) return false;
        s.map_char = static_cast<uint8_t>(value[0]);
    } else if (name == "flags") {
        if (!parse_number(value, 0xFFFF, v)) return false;
        s.flags = static_cast<uint16_t>(v);
    } else if (name == "signature") {
        if (!parse_number(value, 0xFFFFFFFFul, v)) return false;
        s.reply_signature = static_cast<uint32_t>(v);
    } else {
        return false;
    }
    return true;
}

DriverSettings settings_from_machine() {
    DriverSettings s;
    for (const char* name : {"drive-entries", "printer-entries", "map-space", "map-char", "flags",
                             "signature"}) {
        // The file's key is the seed name with a prefix, as in "driver-map-space". A missing key
        // keeps the default silently; a bad value keeps it too, but is reported on stderr, and the
        // remaining names are still read.
        auto v = machine::setting(std::string("driver-") + name);
        if (v) {
            DriverSettings t = s;
            if (apply_setting(t, name, *v)) s = t;
            else std::fprintf(stderr, "pcdrv: machine setting driver-%s = %s ignored\n", name, v->c_str());
        }
    }
    return s;
}

DriverCore::DriverCore(const DriverSettings& s, const RegistryConfig& config) : config_(config) {
    // Plausible settings of a freshly loaded driver; SKCONFIG and the
    // provider change them through request 8.
    info_.pmask.set(0022);
    info_.lock_timeout.set(5 * 5);
    info_.cache_timeout.set(5 * 5);
    info_.timeout.set(5 * 10);
    info_.rpc_timeout.set(5 * 5);
    info_.stream_limit.set(4);
    info_.stream = 1;
    // The helper bit is state, not a setting: it must stay clear until a helper is bound, whatever
    // the seed asks for.
    info_.flags.set(s.flags & ~SKF_HELPER_RUNNING);
    info_.map_char = s.map_char;
    info_.map_space.set(s.map_space);
    drive_entries_ = s.drive_entries;
    info_.drive_entries.set(s.drive_entries);
    info_.printer_entries.set(s.printer_entries);
    // One vector holds both kinds of entry, drives first and printers after them: with 10 and 4
    // there are 14 entries, and the printer part starts at index 10.
    entries_.assign(size_t{s.drive_entries} + s.printer_entries, MNT_ENTRY{});
    reply_signature_ = s.reply_signature;
    config_.apply(info_);  // the registry's bits never include the helper's
    // Started last, once the fields above hold their values.
    capture_start_worker();
}

DriverCore::~DriverCore() { capture_stop_worker(); }

void DriverCore::set_mounter(Mounter m) {
    std::lock_guard lock(mutex_);
    mounter_ = std::move(m);
}

uint16_t DriverCore::handle(DriverRequest& r, ClientId client, const std::function<bool()>& alive) {
    std::unique_lock lock(mutex_);
    if (unloaded_ || shutdown_) return SK_NOT_LOADED;
    if (r.transport == Transport::windows) return windows_request(r, client, alive, lock);
    return dos_request(r, client, lock);
}

// Capture and port jobs of the client are dealt with for any connection; the rest applies only if
// it was the helper's. The job it held becomes lost, and done_cv_ wakes callers waiting for a
// result that will not come.
void DriverCore::client_gone(ClientId client) {
    std::lock_guard lock(mutex_);
    capture_client_gone(client);
    port_client_gone(client);
    if (helper_ && *helper_ == client) {
        helper_.reset();
        info_.flags.set(info_.flags.get() & ~SKF_HELPER_RUNNING);
        if (HelperJob* j = find_job(handed_job_)) {
            j->state = HelperJob::State::lost;
            done_cv_.notify_all();
        }
        handed_job_ = 0;
    }
}

// ---------------------------------------------------------------------------
// Windows requests: the API_Buffer is buffers[0].

uint16_t DriverCore::windows_request(DriverRequest& r, ClientId client,
                                     const std::function<bool()>& alive,
                                     std::unique_lock<std::mutex>& lock) {
    std::vector<uint8_t>& buf = r.buffers[0];
    // Served before the range and header checks below, which do not apply to it. It waits for
    // work, hence the lock and alive.
    if (r.code == API32_HELPER) return helper_wait(buf, client, alive, lock);
    switch (r.code) {
        case CAPTURE_OPEN: return port_open(r, client);
        case CAPTURE_WRITE: return port_write(r, client);
        case CAPTURE_CLOSE: return port_close(r, client);
        default: break;
    }
    if (r.code < API32_CONNECT || r.code > API32_SETSKINFO) return ST_INVALID_FUNCTION;
    if (buf.size() < sizeof(API32_HEADER)) return ST_INVALID_PARAMETER;
    API32_HEADER h;
    std::memcpy(&h, buf.data(), sizeof h);
    if (h.signature.get() != API_SIGNATURE) return SK_NOT_LOADED;
    switch (r.code) {
        case API32_CONNECT: return win_connect(buf, lock);
        case API32_DISCONNECT: return win_disconnect(buf);
        case API32_GETMNT: return win_get_mnt(buf);
        case API32_SETMNT: return win_set_mnt(buf);
        case API32_GETSKINFO:
        case API32_SETSKINFO: {
            if (buf.size() != API_SKINFO_BUFFER_SIZE) return ST_INVALID_PARAMETER;
            if (r.code == API32_SETSKINFO) {
                SK_INFO in;
                std::memcpy(&in, buf.data() + sizeof h, sizeof in);
                store_info(in);
                return SK_OK;
            }
            std::memcpy(buf.data() + sizeof h, &info_, sizeof info_);
            // The header passed the check above, so it already carries API_SIGNATURE and needs
            // rewriting only when a test has asked for another value.
            if (reply_signature_ != API_SIGNATURE) {
                h.signature.set(reply_signature_);
                std::memcpy(buf.data(), &h, sizeof h);
            }
            return SK_OK;
        }
    }
    return ST_INVALID_FUNCTION;
}

// ---------------------------------------------------------------------------
// DOS requests.

uint16_t DriverCore::dos_request(DriverRequest& r, ClientId client, std::unique_lock<std::mutex>& lock) {
    if (r.dos_signature != API_SIGNATURE) return SK_NOT_LOADED;
    switch (r.code) {
        case API_PRESENT: return SK_OK;
        case API_UNLOAD:
            // One entry in use is enough to refuse, before anything changes. Otherwise the flag is
            // set and both conditions are notified, so that sleeping waiters wake and can see it;
            // later requests stop in handle.
            for (size_t i = 0; i < total_entries(); ++i)
                if (in_use(i)) return SK_CANNOT_UNLOAD;
            unloaded_ = true;
            jobs_cv_.notify_all();
            done_cv_.notify_all();
            return SK_OK;
        case API_GETDRIVE: return dos_get_drive(r);
        case API32_CONNECT: return dos_connect(r);
        case API32_DISCONNECT: return dos_disconnect(r);
        case API32_GETMNT: return dos_get_mnt(r);
        case API32_SETMNT: return dos_set_mnt(r);
        case API32_GETSKINFO: return dos_info(r, false);
        case API32_SETSKINFO: return dos_info(r, true);
        case API_GETPRN: return dos_get_printer(r);
        case API_SETPRN: return dos_set_printer(r);
        case API_GETATTR: return dos_get_attr(r, lock);
        case API_FINDFIRST: return dos_find_first(r, lock);
        case API_FINDNEXT: return dos_find_next(r, lock);
        case API_SETMODE: return dos_set_mode(r, lock);
        case API_MAPNAME: return dos_map_name(r);
        case API_ENUMMAP: return dos_enum_map(r);
        case CAPTURE_OPEN: return capture_open(r, client);
        case CAPTURE_WRITE: return capture_write(r, client, lock);
        case CAPTURE_CLOSE: return capture_close(r, client);
        default: return ST_INVALID_FUNCTION;  // 32 is not served here
    }
}

uint16_t DriverCore::dos_info(DriverRequest& r, bool set) {
    // The length the caller states must match exactly, while the buffer itself may be larger; both
    // are checked before memcpy touches it.
    if (r.words[0] != sizeof(SK_INFO) || r.buffers[0].size() < sizeof(SK_INFO)) return ST_INVALID_PARAMETER;
    if (set) {
        SK_INFO in;
        std::memcpy(&in, r.buffers[0].data(), sizeof in);
        store_info(in);
    } else {
        std::memcpy(r.buffers[0].data(), &info_, sizeof info_);
    }
    return SK_OK;
}

// The callers write SK_INFO back whole; the fields that describe the
// driver's own state (its table sizes, the drives in use, whether a helper
// serves it, the free mapping space that requests 15 and 4 charge and give
// back) stay the driver's, so a stale copy cannot resize the table, hide a
// running helper or undo the space of mappings made since it was read.
void DriverCore::store_info(const SK_INFO& in) {
    // The bit is taken from the current flags before info_ is overwritten. With the helper bit
    // 0x0010 set, an incoming 0x0003 is stored as 0x0013.
    const uint16_t helper_bit = info_.flags.get() & SKF_HELPER_RUNNING;
    const SK_INFO old = info_;
    info_ = in;
    info_.flags.set((in.flags.get() & ~SKF_HELPER_RUNNING) | helper_bit);
    info_.drive_entries = old.drive_entries;
    info_.printer_entries = old.printer_entries;
    info_.drives_in_use = old.drives_in_use;
    info_.map_space = old.map_space;
}

// ---------------------------------------------------------------------------

uint16_t DriverCore::reseed(const DriverSettings& s) {
    std::lock_guard lock(mutex_);
    const bool resize = s.drive_entries != drive_entries_ ||
                        s.printer_entries != info_.printer_entries.get();
    if (resize) {
        // Checked before the first assignment, so a refusal leaves the old settings whole. Seeding
        // the sizes already in force skips this block and works even with drives connected.
        for (size_t i = 0; i < total_entries(); ++i)
            if (in_use(i)) return SK_TABLE_FULL;
        drive_entries_ = s.drive_entries;
        info_.drive_entries.set(s.drive_entries);
        info_.printer_entries.set(s.printer_entries);
        entries_.assign(size_t{s.drive_entries} + s.printer_entries, MNT_ENTRY{});
        // The entries these belonged to are gone, so the sum of held space below comes to 0.
        mappings_.clear();
    }
    info_.flags.set((config_.flags_over(s.flags) & ~SKF_HELPER_RUNNING) |
                    (info_.flags.get() & SKF_HELPER_RUNNING));
    info_.map_char = config_.map_char.value_or(s.map_char);
    // The new space less what the mappings still standing hold, so that
    // their disconnect gives back only what was charged.
    uint32_t held = 0;
    for (const Mapping& m : mappings_) held += mapping_cost(m.long_name.size());
    // Two mappings with 20-character names hold 32 bytes apiece: a seed of 4096 leaves 4032, and a
    // seed of 50 leaves 0 instead of wrapping round to a huge unsigned number.
    info_.map_space.set(s.map_space > held ? s.map_space - held : 0);
    reply_signature_ = s.reply_signature;
    return SK_OK;
}

bool DriverCore::unloaded() const {
    std::lock_guard lock(mutex_);
    return unloaded_;
}

void DriverCore::shutdown() {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so a waiter cannot test the flag, miss the notification and then go to
    // sleep.
    shutdown_ = true;
    jobs_cv_.notify_all();
    done_cv_.notify_all();
}

SK_INFO DriverCore::info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

MNT_ENTRY DriverCore::entry(size_t index) const {
    std::lock_guard lock(mutex_);
    return index < entries_.size() ? entries_[index] : MNT_ENTRY{};
}

PRINTER_ENTRY DriverCore::printer(unsigned slot) const {
    std::lock_guard lock(mutex_);
    // Slots count from 1 and the arrays from 0, so slot 0 must be turned away before the
    // subtraction, which would wrap.
    if (slot < 1 || slot > PRINTER_SLOTS || !printer_used_[slot - 1]) return PRINTER_ENTRY{};
    return printers_[slot - 1];
}

}  // namespace driver
