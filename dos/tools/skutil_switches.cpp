// SKUTIL's switches: hiding of dot files and symbolic links (globally or
// for a drive), locking, a long name registered on a drive, and the unload.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dos_helpers.h"
#include "msg_catalogue.h"
#include "redirector_unload.h"
#include "rpc_client.h"
#include "sk_request.h"
#include "skutil.h"

namespace {

struct Switch {
    uint16_t global_bit;  // SK_INFO flags
    uint8_t drive_bit;    // mnt_options
    unsigned now_clear;   // the text of the switch off: dot files shown, links off
    unsigned now_set;     // and on: dot files hidden, links on
};

constexpr Switch kHideDotFiles{sk::SKF_HIDE_DOT_FILES, sk::MNTO_HIDE_DOT_FILES, 4830, 4831};
constexpr Switch kSymlinks{sk::SKF_SYMLINKS, sk::MNTO_SYMLINKS, 4833, 4834};

// The drive word's letter in upper case, for "%c:".
char drive_upper(const char* drive) { return to_upper_char(drive[0]); }

}  // namespace

int toggle_switch(UtilRun& run, char letter) {
    const Switch& s = letter == 'h' ? kHideDotFiles : kSymlinks;
    if (run.argc == 0) {
        const uint16_t flags = run.info.flags.get();
        run.info.flags.set(static_cast<uint16_t>(flags ^ s.global_bit));
        msg_print((flags & s.global_bit) ? s.now_clear : s.now_set);
        msg_print(4527);
        return 0;  // the change reaches the redirector with the settings
    }
    const char* drive = run.argv[0];
    sk::MNT_ENTRY entry{};
    if (sk_get_mnt_entry(drive, entry) != 0) return -1;
    entry.mnt_options = static_cast<uint8_t>(entry.mnt_options ^ s.drive_bit);
    if (sk_set_mnt_entry(drive, entry) != 0) return -1;
    // The text says the state the drive is in now, as the global switch's
    // does.
    msg_print((entry.mnt_options & s.drive_bit) ? s.now_set : s.now_clear);
    msg_print(4526);
    std::printf("%c:", drive_upper(drive));
    msg_print(4527);
    return 0;
}

int toggle_locking(UtilRun& run) {
    if (run.argc == 0) {
        const uint16_t flags = run.info.flags.get();
        run.info.flags.set(static_cast<uint16_t>(flags ^ sk::SKF_LOCKING));
        msg_print((flags & sk::SKF_LOCKING) ? 4551 : 4549);
        if (const uint16_t status = sk_set_info(run.info); status != 0) {
            msg_print(789);
            std::printf("%u", status);
            msg_print(790);
            return -1;
        }
        return kUtilWritten;
    }
    const char* drive = run.argv[0];
    sk::MNT_ENTRY entry{};
    if (sk_get_mnt_entry(drive, entry) != 0) return -1;
    if (entry.mnt_state & sk::MNT_LOCKING) {
        (void)nlm_free_all(entry);
        msg_print(4502);
        std::printf("%s", drive);
        msg_print(4503);
        entry.mnt_state = static_cast<uint8_t>(entry.mnt_state & ~sk::MNT_LOCKING);
        entry.mnt_nlm_port.set(0);
    } else {
        RPC_CALL call;
        call.program = NLM_PROGRAM;
        call.version = NLM_VERSION;
        std::memcpy(&call.server, entry.mnt_addr.b, 4);
        call.cred = entry.mnt_cred;
        call.cred_len = static_cast<uint16_t>(std::min<size_t>(entry.mnt_cred_len.get(), sk::MNT_CRED_SIZE));
        if (pmap_getport_udp(call) != 0 || call.port == 0) {
            msg_print(4827);
            return -1;
        }
        msg_print(4504);
        std::printf("%s", drive);
        msg_print(4505);
        entry.mnt_state = static_cast<uint8_t>(entry.mnt_state | sk::MNT_LOCKING);
        entry.mnt_nlm_port.set(call.port);
    }
    return sk_set_mnt_entry(drive, entry) == 0 ? 0 : -1;
}

int register_long_name(UtilRun& run) {
    const char* drive = run.argv[0];
    sk::MNT_ENTRY entry{};
    if (sk_get_mnt_entry(drive, entry) != 0) return -1;
    uint16_t drive_id = 0;
    if (const uint16_t status = sk_get_drive_id(to_lower_char(drive[0]), drive_id); status != 0) {
        msg_print(184);
        std::printf("%u", status);
        msg_print(124);
        return -1;
    }
    char alias[9];
    std::memcpy(alias, MAP_TEMPLATE, sizeof alias);
    alias[5] = static_cast<char>(run.info.map_char);
    return sk_map_name(alias, run.argv[1], run.info, 2, drive_id);
}

int unload_redirector(UtilRun& run) {
    const uint16_t flags = run.info.flags.get();
    if (flags & sk::SKF_NO_MOUNT_TOOLS) {
        std::printf("SKUTIL -U");
        msg_print(30000);
        return -1;
    }
    const int status = unload_after_unmounting(run.info, {4865, 4819, 4820, 4866, 4867});
    // Once unloaded, nothing is left to write the settings to.
    return status == 0 ? kUtilWritten : status;
}
