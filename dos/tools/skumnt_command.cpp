// SKUMNT's command line: one argument, -a, -u, a drive or a mount name.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "dos_helpers.h"
#include "key_question.h"
#include "msg_catalogue.h"
#include "redirector_unload.h"
#include "rpc_client.h"
#include "sk_request.h"
#include "skumnt.h"
#include "unmount_drives.h"
#include "version_banner.h"

namespace {

// SK_INFO, or the exit status of a failed read (4500, the status, 4501).
int read_info(sk::SK_INFO& info) {
    const uint16_t status = sk_get_info(info);
    if (status == 0) return 0;
    msg_print(4500);
    std::printf("%d", status);
    msg_print(4501);
    return status;
}

// The settings are read afresh into the caller's copy, so the unload works from what the
// redirector holds now.
int unload(sk::SK_INFO& info) {
    if (const int status = read_info(info); status != 0) return status;
    return unload_after_unmounting(info, {434, 414, 413, 435, 436});
}

// Every drive mounted under the name (compared exactly with the lower-cased
// argument): the status of the last one.
int unmount_name(const char* name) {
    bool found = false;
    int result = 0;
    for (char letter = 'a'; letter <= get_last_drive(); ++letter) {
        sk::MNT_ENTRY entry{};
        const uint16_t status = sk_read_drive(letter, entry);
        if (status == sk::SK_NOT_REDIRECTED) continue;
        // A failed read ends the search with -1, even when drives before it have already been
        // unmounted.
        if (status != 0) {
            msg_print(186);
            std::printf("%u", status);
            msg_print(321);
            return -1;
        }
        if (sk::field_text(entry.mnt_user) != name) continue;
        found = true;
        const char drive[3] = {letter, ':', '\0'};
        // A no to one drive's question gives -1 here but does not stop the loop; a later drive's
        // result then replaces it.
        result = unmount_letter(drive, letter);
    }
    if (found) return result;
    msg_print(415);
    std::printf("%s", name);
    msg_print(416);
    msg_print(417);
    return -1;
}

}  // namespace

void print_umnt_usage() {
    for (unsigned n = 404; n <= 411; ++n) msg_print(n);
}

int unmount_letter(const char* drive, char letter) {
    sk::MNT_ENTRY entry{};
    // The count is looked at only after the entry was read. When the read fails there is no
    // question, and the unmount's own status decides the message.
    if (get_drive_entry(letter, entry) == 0 && entry.mnt_open_files.get_signed() != 0 &&
        !ask_key_yes_no({251, 253}, 402))
        return -1;
    const uint16_t status = unmount_drive(letter);
    const char upper = to_upper_char(letter);
    if (status == 0) {
        msg_print(418);
        std::printf("%c", upper);
        msg_print(419);
    } else if (status == sk::SK_NOT_REDIRECTED) {
        msg_print(420);
        std::printf("%s", drive);
        msg_print(421);
    } else {
        msg_print(422);
        std::printf("%d", status);
        msg_print(423);
        std::printf("%c", upper);
        msg_print(424);
    }
    return status;
}

int umnt_main(int argc, char** argv) {
    if (argc == 2) {
        const char* a = argv[1];
        // Takes ? alone or after one character, as in -? or /?. The test for an empty argument
        // comes before a[1] is read.
        if (a[0] == '?' || (a[0] != '\0' && a[1] == '?')) {
            if (msg_open_catalogue() != 0) return -1;
            print_umnt_usage();
            return 0;
        }
        if (strcasecmp(a, "-v") == 0 || strcasecmp(a, "-version") == 0) {
            print_version_banner("SKUMNT");
            return 0;
        }
    }
    // Help and version are answered above without a redirector; the usage below comes before the
    // presence check too.
    if (msg_open_catalogue() != 0) return -1;
    if (argc != 2) {
        print_umnt_usage();
        return 0;
    }
    std::string arg = argv[1];
    // Lower case here lets E:, -A and HOME reach the comparisons below, which are written in small
    // letters.
    for (char& c : arg) c = to_lower_char(c);

    if (task_switcher_active()) {
        msg_print(400);
        if (!ask_key_yes_no({401}, 402)) return -1;
    }
    if (sk_check_present() != 0) return -1;
    sk::SK_INFO info{};
    if (const int status = read_info(info); status != 0) return status;
    // Checked before the branches below, so a refusal leaves the drives as they are.
    if (info.flags.get() & sk::SKF_NO_MOUNT_TOOLS) {
        std::printf("SKUMNT");
        msg_print(30000);
        return -1;
    }
    // The servers' halves of each unmount wait as long as the redirector's
    // settings give the DOS tools' own calls.
    set_rpc_timeout(info.rpc_timeout.get() / 5);

    // Just the start counts, so -all is the same as -a. A text that is not a letter and a colon,
    // such as 1: or docs, is looked for as a mount name.
    if (arg.starts_with("-a")) return unmount_all_drives();
    if (arg.starts_with("-u")) return unload(info);
    if (arg.size() == 2 && arg[0] >= 'a' && arg[0] <= 'z' && arg[1] == ':') return unmount_letter(arg.c_str(), arg[0]);
    return unmount_name(arg.c_str());
}
