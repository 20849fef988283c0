// The mount procedure, step by step: settings, drive, addresses, machine
// names, pcnfsd login, MOUNT, lock clean-up, the timed NFS probe, transfer
// sizes, options, and request 3.
#include "mount_drive.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "config_messages.h"
#include "console_line.h"
#include "dos_helpers.h"
#include "dos_records.h"
#include "drive_options.h"
#include "ini_file.h"
#include "kernel_calls.h"
#include "mount_config.h"
#include "mount_login.h"
#include "mount_mappings.h"
#include "mount_names.h"
#include "mount_rpc.h"
#include "mount_sizes.h"
#include "msg_catalogue.h"
#include "resolver.h"
#include "rpc_client.h"
#include "sk_request.h"

namespace {

constexpr uint16_t kDefaultNfsPort = 2049;
constexpr int kPrinterSlots = 7;
constexpr uint32_t kNobodyId = 0xFFFFFFFEu;  // -2
constexpr size_t kDirField = sk::MNT_DIR_DOS_SIZE;
constexpr int kMinTransfer = 256;

void print_status(unsigned before, unsigned value, unsigned after) {
    msg_print(before);
    std::printf("%u", value);
    msg_print(after);
}

// "dme<n>" (any case): the printer slot, 0 when the text is no spool drive,
// -1 when the slot lies outside 1 to 7.
int spool_slot(const char* drive) {
    if (strncasecmp(drive, "dme", 3) != 0) return 0;
    const char* p = drive + 3;
    int n = 0;
    // The loop stops once n passes 7, so a long run of digits cannot overflow. "dme123" stops at
    // 12 with "3" left over and gives -1.
    for (; *p >= '0' && *p <= '9' && n <= kPrinterSlots; ++p) n = n * 10 + (*p - '0');
    if (*p) return -1;
    // A bare "dme" and "dme0" both select slot 1.
    if (n == 0) n = 1;
    return n <= kPrinterSlots ? n : -1;
}

// Step 5: the drive letter or spool slot into mnt_device.
int choose_drive(const char* text, const sk::SK_INFO& info, sk::MNT_ENTRY& e, bool& hidden) {
    int slot = spool_slot(text);
    if (slot < 0) {
        msg_print(187);
        std::printf("%s", text);
        msg_print(188);
        return -1;
    }
    // Spool slots leave here, before the free-entry and letter checks, which apply to lettered
    // drives only.
    if (slot > 0) {
        hidden = true;
        // Stored as a negative byte: slot 1 becomes 255 and slot 7 becomes 249, while letters
        // count up from 0 for 'a'.
        e.mnt_device = static_cast<uint8_t>(-slot);
        return 0;
    }
    if (info.drives_in_use.get() >= info.drive_entries.get()) {
        // The advice appears once per run, so further mounts refused for the same reason return -1
        // without repeating it.
        report_no_free_entry(info.drive_entries.get());
        return -1;
    }
    if (check_drive_argument(text) != 0) {
        msg_print(187);
        std::printf("%s", text);
        msg_print(188);
        return -1;
    }
    char letter = to_lower_char(text[0]);
    // mount_with_auth has already replaced a two-character "d*", so this serves the full
    // command-line form, which calls mount_drive directly.
    if (text[1] == '*') {
        letter = pick_free_drive(letter);
        if (!letter) {
            msg_print(191);
            std::printf("%c", to_upper_char(text[0]));
            msg_print(192);
            return -1;
        }
    } else if (!drive_letter_unused(letter)) {
        msg_print(189);
        std::printf("%s", text);
        msg_print(190);
        msg_print(152);
        return -1;
    }
    e.mnt_device = static_cast<uint8_t>(letter - 'a');
    return 0;
}

// Step 15, the failure of MNT: messages by the call's status.
int report_mount_failure(int rc, const RPC_CALL& call, bool& switch_names) {
    switch (call.status) {
        case ST_NOT_REGISTERED: msg_print(112); break;
        case ST_NOT_ACCEPTED: msg_print(116); break;
        case ST_TIMEOUT: msg_print(rc == ST_NO_PORT ? 113 : 114); break;
        // No message yet: mount_path may still try the other machine name, and prints 115 if there
        // is none.
        case ST_CRED_REJECTED: switch_names = true; break;
        case ST_NET_ERROR:
            if (kernel_error == KERR_NOT_LISTENING) {
                msg_print(303);
            } else {
                msg_print(307);
                std::printf("%d", kernel_error);
                // The second number is printed only for these two errors, and only when it is set.
                if ((kernel_error == KERR_HOST_UNREACHABLE || kernel_error == KERR_ICMP) &&
                    kernel_suberror != 0) {
                    msg_print(308);
                    std::printf("%d", kernel_suberror);
                }
                msg_print(314);
            }
            break;
        default:
            msg_print(309);
            std::printf("%d", rc);
            msg_print(310);
            break;
    }
    return rc;
}

// Steps 14 to 16: credential, UMNT, MNT, with one retry under the
// alternative machine name when the server refuses the first.
int mount_path(sk::MNT_ENTRY& e, const char* path, bool nobody, uint32_t uid, uint32_t gid) {
    const char* machine = machine_name_primary();
    bool on_primary = true;
    // Runs at most twice, because on_primary turns false before the single continue. The
    // credential is rebuilt in each round since the machine name is part of it.
    for (;;) {
        if (nobody) {
            // No login: no groups of an earlier login belong in this credential.
            sk::write_entry_credential(e, DOS_CRED_STAMP, machine, uid, gid, {});
        } else {
            (void)build_auth_unix(e, uid, gid, machine);
        }
        RPC_CALL call;
        ReplyBuffer reply{};
        (void)mount_call(e, MOUNT_UMNT, path, call, reply);  // a stale mount of ours, if any
        // Reuses call and reply, so from here on they describe MNT. The outcome of UMNT is ignored
        // because having no old mount is normal.
        int rc = mount_call(e, MOUNT_MNT, path, call, reply);
        bool switch_names = false;
        FhResult fh;
        if (rc != 0) {
            report_mount_failure(rc, call, switch_names);
            // Every other failure has already been reported by report_mount_failure, so its code
            // goes straight back.
            if (!switch_names) return rc;
        } else if (!read_fhstatus(call, fh)) {
            msg_print(309);
            std::printf("%d", -1);
            msg_print(310);
            return -1;
        } else if (fh.status == 1 || fh.status == 13) {
            // Statuses 1 and 13 are the UNIX permission errors. They are treated like a rejected
            // credential, since the server may accept the other machine name.
            switch_names = true;
        } else if (fh.status == 2 || fh.status == 17 || fh.status == 19) {
            msg_print(118);
            return -1;
        } else if (fh.status == 20) {
            msg_print(119);
            return -1;
        } else if (fh.status != 0) {
            msg_print(313);
            std::printf("%d", static_cast<int>(fh.status));
            msg_print(314);
            return -1;
        }
        if (switch_names) {
            const char* alt = machine_name_alternative();
            if (on_primary && alt[0]) {
                msg_print(213);
                std::printf("%s", machine);
                msg_print(214);
                msg_print(215);
                std::printf("%s", alt);
                msg_print(216);
                machine = alt;
                on_primary = false;
                continue;
            }
            // A nonzero rc means the credential was rejected at the RPC level; 0 means the reply
            // itself carried a permission error. In the second case -1 is returned, because
            // passing on 0 would look like success.
            msg_print(rc != 0 ? 115 : 117);
            return rc != 0 ? rc : -1;
        }
        std::memcpy(e.mnt_root_fh, fh.fh, sk::MNT_FH_SIZE);
        e.mnt_mount_port.set(call.port);
        return 0;
    }
}

// An NFS port value: 1 to 32767, else the range message and no change.
// The port is never asked of the port mapper; it comes from here or is 2049.
constexpr int kPortMax = 32767;

void take_nfs_port(const char* value, uint16_t& port) {
    long v = 0;
    const char* p = value;
    // Stopping above the maximum prevents overflow: "327680" ends the loop at 32768 with a digit
    // left and is refused.
    for (; *p >= '0' && *p <= '9' && v <= kPortMax; ++p) v = v * 10 + (*p - '0');
    if (p != value && *p == '\0' && v >= 1 && v <= kPortMax) port = static_cast<uint16_t>(v);
    else report_bad_range("nfs-port", value, 1, kPortMax, port);
}

// Used for the general value first and the mount's own value second, so a "no" there clears a
// general "yes". A bad value is reported with the state reached so far.
void take_tcp(const char* value, sk::MNT_ENTRY& e) {
    int yes = parse_yes_no(value);
    if (yes < 0) report_bad_yes_no("tcp", value, (e.mnt_state & sk::MNT_TCP) ? "yes" : "no");
    else if (yes) e.mnt_state |= sk::MNT_TCP;
    else e.mnt_state &= static_cast<uint8_t>(~sk::MNT_TCP);
}

// Steps 17 and 18. -1 only for a gid that is not a number.
int transport_settings(sk::MNT_ENTRY& e, const sk::SK_INFO& info, const char* name) {
    char value[ini_line_size];
    // The port starts at 2049, may be replaced by the general section and then by the mount's own.
    // A refused value leaves the port from the step before.
    uint16_t port = kDefaultNfsPort;
    if (section_value("skerry", "nfs-port", value, sizeof value)) take_nfs_port(value, port);
    // These redirector values are starting points; read_drive_options can replace them later for a
    // named mount.
    e.mnt_timeout = info.timeout;
    e.mnt_pmask = info.pmask;
    e.mnt_read_stream = info.stream;
    e.mnt_write_stream = info.stream;
    if (section_value("skerry", "tcp", value, sizeof value)) take_tcp(value, e);
    if (mount_run().named) {
        if (named_value(name, "tcp", nullptr, value, sizeof value)) take_tcp(value, e);
        // Works only after mount_path, which fills in the credential that update_gid_list
        // rearranges. MNT has been sent by then, so the new primary group applies to later calls.
        // A group missing from the list is reported, but the mount goes on.
        if (named_value(name, "gid", nullptr, value, sizeof value)) {
            int gid = 0;
            if (!parse_number(value, gid)) {
                msg_print(204);
                std::printf("%s", value);
                msg_print(205);
                return -1;
            }
            (void)update_gid_list(e, static_cast<uint32_t>(gid));
        }
        if (named_value(name, "nfs-port", nullptr, value, sizeof value)) take_nfs_port(value, port);
    }
    e.mnt_nfs_port.set(port);
    return 0;
}

// Local results such as -1 are printed signed; a status sent by the server is printed unsigned, so
// that a large one does not appear negative.
void nfs_failure(unsigned first, long value, unsigned last, bool unsigned_value) {
    msg_print(first);
    if (unsigned_value) std::printf("%lu", static_cast<unsigned long>(value));
    else std::printf("%d", static_cast<int>(value));
    msg_print(last);
}

// Step 20: STATFS, timed over UDP. 0 with the transfer size.
int probe_statfs(sk::MNT_ENTRY& e, uint16_t& tsize) {
    RPC_CALL call;
    ReplyBuffer reply{};
    int rc = -1;
    bool done = false;
    // TCP is tried first when it is chosen. If it fails, the flag is cleared in the entry, so the
    // retry below and the later steps treat the drive as UDP.
    if (e.mnt_state & sk::MNT_TCP) {
        rc = nfs_call(e, NFS_STATFS, true, call, reply);
        if (rc == 0) {
            done = true;
        } else {
            nfs_failure(315, rc, 316, false);
            e.mnt_state &= static_cast<uint8_t>(~sk::MNT_TCP);
        }
    }
    if (!done) {
        // Only the UDP call is timed. After a successful TCP probe this function leaves both
        // round-trip fields as they were.
        long start = stopwatch_elapsed_ms();
        rc = nfs_call(e, NFS_STATFS, false, call, reply);
        long elapsed = stopwatch_elapsed_ms() - start;
        if (rc != 0) {
            nfs_failure(317, rc, 318, false);
            return -1;
        }
        e.mnt_rtt.set(rtt_from_elapsed_ms(elapsed));
        e.mnt_rtt_base = e.mnt_rtt;
    }
    e.mnt_reply_overhead.set(static_cast<uint16_t>(rpc_results_offset()));
    StatfsResult st;
    if (!read_statfs(call, st)) {
        nfs_failure(317, -1, 318, false);
        return -1;
    }
    // A call that went through can still carry an NFS error, so the status is checked apart from
    // rc.
    if (st.status != 0) {
        nfs_failure(317, st.status, 318, true);
        return -1;
    }
    // Capped before narrowing: 100000 becomes 65535, where a plain cast to 16 bits would give
    // 34464.
    tsize = static_cast<uint16_t>(st.tsize > 0xFFFF ? 0xFFFF : st.tsize);
    return 0;
}

// Step 22: GETATTR of the root into the entry.
int read_root(sk::MNT_ENTRY& e, uint16_t tsize) {
    RPC_CALL call;
    ReplyBuffer reply{};
    int rc = -1;
    bool done = false;
    if (e.mnt_state & sk::MNT_TCP) {
        rc = nfs_call(e, NFS_GETATTR, true, call, reply);
        if (rc == 0) {
            done = true;
        } else {
            nfs_failure(315, rc, 316, false);
            e.mnt_state &= static_cast<uint8_t>(~sk::MNT_TCP);
            // The read size was chosen while the drive still counted as TCP. Falling back to UDP
            // cuts it to whole kilobytes, 3000 to 2048 for example; sizes up to 1024 or equal to
            // tsize stay.
            uint16_t read = e.mnt_read_size.get();
            if (read > 1024 && read != tsize) e.mnt_read_size.set(static_cast<uint16_t>(read & ~1023u));
        }
    }
    if (!done) {
        rc = nfs_call(e, NFS_GETATTR, false, call, reply);
        if (rc != 0) {
            nfs_failure(317, rc, 318, false);
            return -1;
        }
    }
    AttrResult a;
    if (!read_attributes(call, a)) {
        nfs_failure(317, -1, 318, false);
        return -1;
    }
    if (a.status != 0) {
        nfs_failure(317, a.status, 318, true);
        return -1;
    }
    // In UNIX modes this bit is set for regular files (0x8000), symbolic links (0xA000) and
    // sockets (0xC000), but not for directories (0x4000). Such a root gets the same message as MNT
    // status 20.
    if (a.mode & 0x8000) {
        msg_print(119);
        return -1;
    }
    sk::MNT_ROOT_ATTR& r = e.mnt_root_attr;
    r.mode.set(static_cast<uint16_t>(a.mode));
    r.nlink.set(static_cast<uint16_t>(a.nlink));
    r.uid.set(a.uid);
    r.gid.set(a.gid);
    r.size.set(a.size & 0xFFFF);
    r.atime.set(a.atime);
    r.mtime.set(a.mtime);
    // The current-directory record starts as the root (bytes 66 to 237).
    const auto* bytes = reinterpret_cast<const uint8_t*>(&e);
    std::memcpy(e.dos.cwd, bytes + offsetof(sk::MNT_ENTRY, mnt_user), sizeof e.dos.cwd);
    return 0;
}

// Step 23: the redirector's global settings as this drive's defaults.
void copy_global_flags(sk::MNT_ENTRY& e, uint16_t flags) {
    // Runs before read_drive_options, so a named mount's own keys have the last word over these
    // flags.
    if (flags & sk::SKF_LOCKING) e.mnt_state |= sk::MNT_LOCKING;
    if (flags & sk::SKF_DRIVE_DISCONNECT) e.mnt_options |= sk::MNTO_DRIVE_DISCONNECT;
    if (flags & sk::SKF_CDROM) e.mnt_state |= sk::MNT_CDROM;
    if (flags & sk::SKF_MAP_LOWERCASE) e.mnt_state |= sk::MNT_MAP_LOWERCASE;
    // The sense is inverted: the redirector's flag means on, the entry's bit means off.
    if (!(flags & sk::SKF_AUTOTUNE)) e.mnt_options |= sk::MNTO_AUTOTUNE_OFF;
    if (flags & sk::SKF_SYMLINKS) e.mnt_options |= sk::MNTO_SYMLINKS;
    if (flags & sk::SKF_HIDE_DOT_FILES) e.mnt_options |= sk::MNTO_HIDE_DOT_FILES;
    // No global flag is copied for this option. It starts off, and only a named mount's
    // clear-high-bit key can turn it on.
    e.mnt_options &= static_cast<uint8_t>(~sk::MNTO_CLEAR_HIGH_BIT);
}

// mount_drive calls this on the new entry and again after the size steps, so the entry is
// installed with these values whatever ran in between.
void set_constant_words(sk::MNT_ENTRY& e) {
    e.mnt_read_const[0].set(4);
    e.mnt_read_const[1].set(4);
    e.mnt_read_const3 = 3;
    e.mnt_read_const0 = 0;
    e.mnt_write_const[0].set(4);
    e.mnt_write_const[1].set(4);
    e.mnt_write_const3 = 3;
    e.mnt_write_const0 = 0;
}

// Step 24: read-size and write-size of [morav skerry].
void global_sizes(sk::MNT_ENTRY& e, uint16_t tsize, int read_limit) {
    char value[ini_line_size];
    int v = 0;
    if (section_value_or("skerry", "read-size", "reads", value, sizeof value)) {
        // Reads and writes have separate upper limits, because read_limit can be lower than tsize
        // over UDP. A refused value leaves the size picked by apply_transfer_sizes, which the
        // message shows.
        if (parse_number(value, v) && v >= kMinTransfer && v <= read_limit)
            e.mnt_read_size.set(static_cast<uint16_t>(v));
        else
            report_bad_range("read-size (or reads)", value, kMinTransfer, read_limit, e.mnt_read_size.get());
    }
    if (section_value_or("skerry", "write-size", "writes", value, sizeof value)) {
        if (parse_number(value, v) && v >= kMinTransfer && v <= tsize)
            e.mnt_write_size.set(static_cast<uint16_t>(v));
        else
            report_bad_range("write-size (or writes)", value, kMinTransfer, tsize, e.mnt_write_size.get());
    }
}

int install(sk::MNT_ENTRY& e) {
    e.mnt_mark.set(sk::MNT_MARK);
    SK_DOS_REQUEST b = sk_block();
    // The first word is the length of the entry part, the second the used length of the
    // credential. The credential travels as a second buffer at its full array size.
    b.word[0].set(DOS_MNT_PART);
    b.word[1].set(e.mnt_cred_len.get());
    uint16_t status = sk_send(b, sk::API32_CONNECT, {&e, DOS_MNT_PART},
                              {e.mnt_cred, sk::MNT_CRED_SIZE});
    // Spool slots skip the free-entry check in choose_drive, so a full table can first show up
    // here.
    if (status == sk::SK_TABLE_FULL) {
        msg_print(152);
        return -1;
    }
    if (status != 0) {
        print_status(183, status, 131);
        return -1;
    }
    return 0;
}

}  // namespace

// One object serves the whole program and is created on first use. The command forms set its
// fields before they call mount_drive.
MountRun& mount_run() {
    static MountRun run;
    return run;
}

// type is the argument count including the program name: 6 without a user, 7 with a user, 8 with a
// password too; other counts fail at the user step. The entry is built up locally and handed over
// in install, so a failure before that adds no drive. The result is 0, -1, or the nonzero code of
// the login or mount call.
int mount_drive(int type, const char* const* args) {
    // 1, 2: the redirector's settings and the configuration file.
    sk::SK_INFO info{};
    if (uint16_t st = sk_get_info(info); st != 0) {
        print_status(182, st, 123);
        return -1;
    }
    if (!ini_open(nullptr)) {
        msg_print(193);
        std::printf("%s", kConfigFileName);
        msg_print(194);
        std::printf("%d", ini_status());
        msg_print(195);
        return -1;
    }
    // 3: the mount name.
    char name[kMountNameMax + 2];
    // The buffer holds one character more than the longest name, so an overlong name still looks
    // overlong to check_mount_name instead of being cut to a valid one.
    copy_cut(name, sizeof name, args[MA_NAME]);
    if (check_mount_name(name) != 0) return -1;
    const char* host = args[MA_HOST];
    const char* path = args[MA_PATH];

    // 4: a zeroed entry with the small defaults.
    sk::MNT_ENTRY e{};
    e.mnt_read_size.set(1024);
    e.mnt_write_size.set(1024);
    set_constant_words(e);
    e.mnt_aux_size.set(1024);
    e.mnt_open_files.set(0);

    // 5: the drive.
    bool hidden = false;
    // The drive is settled before any network step, so a bad or used letter costs no name lookup
    // or login.
    if (choose_drive(args[MA_DRIVE], info, e, hidden) != 0) return -1;

    // 6, 7: pcnfsd server and host addresses.
    char pcnfsd[129];
    // Without a configured login server, or with an empty value, the host being mounted is asked
    // to do the login.
    if (!section_value_or("skerry", "pcnfsd", "nis-server", pcnfsd, sizeof pcnfsd) || !pcnfsd[0])
        copy_cut(pcnfsd, sizeof pcnfsd, host);
    // As with the timeout option, the redirector keeps five times the number used here.
    set_rpc_timeout(info.rpc_timeout.get() / 5);
    char canonical[256];
    uint32_t pcnfsd_addr = resolve_host(pcnfsd, canonical, sizeof canonical);
    if (!pcnfsd_addr) {
        msg_print(196);
        std::printf("%s", pcnfsd);
        msg_print(197);
        return -1;
    }
    set_pcnfsd_server(pcnfsd_addr);
    uint32_t host_addr = resolve_host(host, canonical, sizeof canonical);
    if (!host_addr) {
        msg_print(198);
        std::printf("%s", host);
        msg_print(199);
        return -1;
    }
    // The four bytes are copied as they lie in memory, the same form in which the PC's own address
    // is compared below.
    std::memcpy(e.mnt_addr.b, &host_addr, 4);

    // 8: a PC cannot mount from itself.
    uint8_t own[4] = {};
    uint16_t own_len = sizeof own;
    // If the kernel gives no 4-byte address, the comparison is skipped and the mount continues.
    if (kernel_get_config(KCFG_OWN_ADDRESS, 0, own, &own_len) == 0 && own_len == 4 &&
        std::memcmp(own, &host_addr, 4) == 0) {
        msg_print(158);
        return -1;
    }

    // 9: the remote name //host/path.
    if (std::strchr(host, '/')) {
        // A slash in the host would shift the border between host and path in the joined name.
        msg_print(796);
        std::printf("/");
        msg_print(797);
        return -1;
    }
    if (std::strlen(path) >= kDirField - (std::strlen(host) + 4)) {
        msg_print(153);
        return -1;
    }
    // A slash is added only when the path lacks one: host "srv" with "/pub" or "pub" gives
    // "//srv/pub" both times.
    std::string dir = std::string("//") + host + (path[0] == '/' ? "" : "/") + path;
    sk::set_field_text(e.dos.dir, dir);

    // 10, 11: machine names, authentication mode.
    if (set_machine_names() != 0) return -1;
    const char* mode = args[MA_AUTH];
    // Only the start is compared, in any case, so the default "PCNFS" passes and a suffix may
    // follow. A suffix beginning with "/r" makes the drive read-only.
    if (strncasecmp(mode, "user", 4) != 0 && strncasecmp(mode, "pcnfs", 5) != 0) {
        msg_print(110);
        std::printf("error = %s\n", mode);
        return -1;
    }
    if (!strncasecmp(mode, "user/r", 6) || !strncasecmp(mode, "pcnfs/r", 7))
        e.mnt_state |= sk::MNT_READ_ONLY;

    // 12, 13: the user and the login.
    char user[net_limits::kUserNameMax + 1];
    if (type == 7 || type == 8) {
        copy_cut(user, sizeof user, get_username(args[MA_USER]));
    } else if (type == 6) {
        copy_cut(user, sizeof user, get_username(""));
    } else {
        msg_print(105);
        return -1;
    }
    const bool nobody = strncasecmp(user, "nobody", 6) == 0;
    uint32_t uid = kNobodyId, gid = kNobodyId;
    if (!nobody) {
        // A null password tells the login that none was given on the command line.
        int rc = pcnfsd_login(user, type == 8 ? args[MA_PASSWORD] : nullptr, info);
        if (rc != 0) return rc;
        uid = pcnfsd_identity().uid;
        gid = pcnfsd_identity().gid;
    }

    // 14 to 16: credential, UMNT, MNT.
    if (int rc = mount_path(e, path, nobody, uid, gid); rc != 0) return rc;

    // 17, 18: ports and transport.
    if (transport_settings(e, info, name) != 0) return -1;

    // 19: stale locks of this machine on the server.
    e.mnt_nlm_port.set(nlm_port(e));
    (void)nlm_free_all(e);

    // 20, 21: the timed probe and the transfer sizes.
    uint16_t tsize = 0;
    if (probe_statfs(e, tsize) != 0) return -1;
    // Needs the reply overhead that probe_statfs has just stored, so it cannot move above the
    // probe.
    const int kbuf = kernel_buffer_size(e.mnt_reply_overhead.get());
    const bool large_aux = (info.flags.get() & sk::SKF_LARGE_AUX) != 0;
    apply_transfer_sizes(e, tsize, !(e.mnt_state & sk::MNT_TCP), kbuf, large_aux);

    // 22, 23: the root's attributes, the global settings.
    if (read_root(e, tsize) != 0) return -1;
    copy_global_flags(e, info.flags.get());

    // 24 to 27: sizes, name, mask, options.
    const bool udp = !(e.mnt_state & sk::MNT_TCP);
    // udp is worked out only now because both the probe and read_root may have dropped TCP. Over
    // UDP the kernel's buffers also limit reads: a tsize of 8192 with a UDP limit of 4096 gives
    // 4096.
    const int read_limit = udp ? std::min<int>(tsize, udp_read_limit(kbuf)) : tsize;
    global_sizes(e, tsize, read_limit);
    sk::set_field_text(e.mnt_user, name);
    // Must come before read_drive_options, whose umask key would otherwise be overwritten.
    e.mnt_pmask = info.pmask;
    set_constant_words(e);
    if (mount_run().named) read_drive_options(name, e, info, tsize, read_limit);
    // Rounds down to a multiple of 4, 1026 to 1024 for example. This comes after the last place
    // that sets a size, so configured values are rounded too.
    e.mnt_read_size.set(static_cast<uint16_t>(e.mnt_read_size.get() & ~3u));
    e.mnt_write_size.set(static_cast<uint16_t>(e.mnt_write_size.get() & ~3u));
    e.mnt_udp_value.set(udp ? info.udp_value.get() : 0);

    // 28, 29: install; a hidden spool drive is done.
    if (install(e) != 0) return -1;
    // A spool slot has no drive letter, so the drive id, the mappings and the report do not apply
    // to it.
    if (hidden) return 0;

    // 30, 31: the drive id, the name mappings.
    const char letter = static_cast<char>('a' + e.mnt_device);
    uint16_t drive_id = 0;
    // letter comes from mnt_device and not from the argument, because '*' may have picked a
    // different drive.
    if (uint16_t st = sk_get_drive_id(letter, drive_id); st != 0) {
        print_status(184, st, 124);
        return -1;
    }
    // info dates from before the install, so it is read again for add_mappings to see the
    // redirector's present state.
    if (uint16_t st = sk_get_info(info); st != 0) {
        print_status(182, st, 123);
        return -1;
    }
    add_mappings(drive_id, info);

    // 32: the report.
    msg_print(325);
    std::printf("%s", name);
    msg_print(326);
    std::printf("%c", to_upper_char(letter));
    msg_print(327);
    if (!udp) msg_print(328);
    if (e.mnt_state & sk::MNT_READ_ONLY) msg_print(329);
    msg_print(330);
    return 0;
}
