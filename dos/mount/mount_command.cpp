// The dispatcher and the forms that end in the mount procedure.
#include "mount_command.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config_messages.h"
#include "dos_helpers.h"
#include "ini_file.h"
#include "kernel_calls.h"
#include "mount_config.h"
#include "mount_drive.h"
#include "mount_names.h"
#include "msg_catalogue.h"
#include "sk_request.h"
#include "version_banner.h"

namespace {

constexpr int kExitFailure = 255;
constexpr uint16_t kKernelMinimum = 0x0214;
constexpr uint16_t kKernelNotAnswering = 0xFFFF;
constexpr int kDefaultDrivesMax = 20;
constexpr int kUserTextMax = 64;
constexpr int kAuthMax = 20;

// Keeps the low byte as the exit status: -1 becomes 255, and three failed default drives (-3)
// become 253.
int exit_status(int result) { return result & 0xFF; }

bool is_version_option(const char* a) {
    return (a[0] == '-' || a[0] == '/') && (!strcasecmp(a + 1, "v") || !strcasecmp(a + 1, "version"));
}

// Takes "?" alone or after any one character, such as "/?" or "-?". The test of a[0] keeps a[1]
// from being read behind an empty string.
bool is_help(const char* a) { return a[0] == '?' || (a[0] && a[1] == '?'); }

// Splits at blanks, tabs and '='.
std::vector<std::string> split_words(const char* text) {
    std::vector<std::string> words;
    std::string w;
    for (const char* p = text;; ++p) {
        if (*p == '\0' || *p == ' ' || *p == '\t' || *p == '=') {
            // Runs of separators give no empty words, so "joe = pw" and "joe=pw" both split into
            // "joe" and "pw". The end of the text is tested after this push so that the last word
            // is kept.
            if (!w.empty()) words.push_back(w);
            w.clear();
            if (*p == '\0') break;
        } else {
            w += *p;
        }
    }
    return words;
}

int open_config_for_name() {
    if (ini_open(nullptr)) return 0;
    msg_print(338);
    std::printf("%s", kConfigFileName);
    msg_print(339);
    std::printf("%d", ini_status());
    msg_print(340);
    return -1;
}

}  // namespace

int mount_with_auth(const char* drive_text, const char* host, const char* path, const char* name) {
    // The authentication mode is settled in three layers, each replacing the one before: this
    // default, the general section, then the mount's own section.
    char auth[kAuthMax + 1] = "PCNFS";
    char value[ini_line_size];
    if (section_value_or("skerry", "authentication", "sec-key", value, sizeof value))
        copy_cut(auth, sizeof auth, value);

    char drive[19];
    copy_cut(drive, sizeof drive, drive_text);
    // choose_drive can resolve '*' too, but here the letter is needed earlier because it becomes
    // the mount name when none is given. If "d*" yields f, the drive is "f:" and the name "f".
    if (std::strlen(drive) == 2 && drive[1] == '*') {
        char letter = pick_free_drive(drive[0]);
        if (!letter) {
            msg_print(191);
            std::printf("%c", to_upper_char(drive[0]));
            msg_print(192);
            return -1;
        }
        std::snprintf(drive, sizeof drive, "%c:", letter);
    }

    char user_text[kUserTextMax + 1] = "*";
    char mount_name[kMountNameMax + 2];
    // Must be set before mount_drive runs, which reads it to decide whether the mount has a
    // section of its own to consult.
    mount_run().named = name != nullptr;
    if (!name) {
        std::snprintf(mount_name, sizeof mount_name, "%c", to_lower_char(drive[0]));
    } else {
        copy_cut(mount_name, sizeof mount_name, name);
        if (named_value(name, "user", "sec-arg", value, sizeof value))
            copy_cut(user_text, sizeof user_text, value);
        if (named_value(name, "authentication", "sec-key", value, sizeof value))
            copy_cut(auth, sizeof auth, value);
    }

    std::vector<std::string> words = split_words(user_text);
    // The order matches the full command line, since mount_drive reads both by the same positions
    // and takes the user and password from the count: 6 without a user, 7 with one, 8 with both.
    // The pointers lead into words and the local buffers, so neither may change before the call
    // returns.
    std::vector<const char*> args = {"skmnt", mount_name, host, path, drive, auth};
    if (!words.empty()) args.push_back(words[0].c_str());
    if (words.size() > 1) args.push_back(words[1].c_str());

    msg_print(343);
    std::printf("%s", mount_name);
    msg_print(344);
    int rc = mount_drive(static_cast<int>(args.size()), args.data());
    if (rc != 0) {
        msg_print(311);
        std::printf("%s", mount_name);
        msg_print(312);
    }
    std::fill(user_text, user_text + sizeof user_text, '\0');  // may hold a password
    return rc;
}

int mount_named(const char* given) {
    char name[ini_line_size];
    copy_cut(name, sizeof name, given);
    if (check_mount_name(name) != 0) return -1;
    if (open_config_for_name() != 0) return -1;
    // named_value ends the whole program when the section is missing. Testing for it here returns
    // -1 instead, so mount_default_drives can go on with the next name.
    if (!ini_section_exists(name)) {
        msg_print(358);
        std::printf("%s", name);
        msg_print(359);
        std::printf("%s", kConfigFileName);
        msg_print(360);
        return -1;
    }
    char host[kHostMax + 1], path[130], drive[19];
    struct Required {
        const char* key;
        char* out;
        int size;
    } required[] = {{"host", host, sizeof host}, {"path", path, sizeof path}, {"drive", drive, sizeof drive}};
    // Stops at the first key that is absent; host, path and drive have no defaults.
    for (const Required& r : required) {
        if (!named_value(name, r.key, nullptr, r.out, r.size)) {
            msg_print(334);
            std::printf("%s", r.key);
            msg_print(335);
            std::printf("%s", name);
            msg_print(336);
            std::printf("%d", ini_status());
            msg_print(337);
            return -1;
        }
    }
    return mount_with_auth(drive, host, path, name);
}

int mount_default_drives() {
    if (open_config_for_name() != 0) return -1;
    char value[101];
    if (!section_value_or("skerry", "default-drives", "default", value, sizeof value)) {
        msg_print(331);
        std::printf("%s", "default-drives (or default)");
        msg_print(332);
        std::printf("%d", ini_status());
        msg_print(333);
        return -1;
    }
    std::vector<std::string> names = split_words(value);
    // Names after the twentieth are dropped. The cap also keeps the count of failures well inside
    // the one byte of the exit status.
    if (names.size() > static_cast<size_t>(kDefaultDrivesMax)) names.resize(kDefaultDrivesMax);
    int failures = 0;
    for (const std::string& n : names) {
        mount_run().logon_password_first = true;
        // A failed mount is counted and the loop goes on, so one bad name does not block the
        // others.
        if (mount_named(n.c_str()) != 0) ++failures;
    }
    return -failures;
}

int mount_from_text(const char* text) {
    MountTarget parsed;
    if (parse_mount_target(text, parsed) != 0) return -1;
    return mount_with_auth(parsed.drive, parsed.host, parsed.path, parsed.name[0] ? parsed.name : nullptr);
}

int mount_main(int argc, const char* const* argv) {
    const int args = argc - 1;
    if (args == 1 && is_help(argv[1])) {
        if (msg_open_catalogue() != 0) return kExitFailure;
        print_mount_usage();
        return 0;
    }
    // Help and version are answered before the redirector and kernel are checked, so both work
    // without them.
    if (args == 1 && is_version_option(argv[1])) {
        print_version_banner("SKMNT");
        return 0;
    }
    if (msg_open_catalogue() != 0) return kExitFailure;
    if (uint16_t st = sk_check_present(); st != 0) return exit_status(st);
    sk::SK_INFO info{};
    if (uint16_t st = sk_get_info(info); st != 0) {
        msg_print(182);
        std::printf("%u", st);
        msg_print(123);
        return kExitFailure;
    }
    if (info.flags.get() & sk::SKF_NO_MOUNT_TOOLS) {
        std::printf("SKMNT");
        msg_print(30000);
        return kExitFailure;
    }
    const uint16_t version = kernel_get_version();
    // This test must come before the minimum check, because 0xFFFF would pass there as a very new
    // version.
    if (version == kKernelNotAnswering) {
        msg_print(29);
        return kExitFailure;
    }
    if (version < kKernelMinimum) {
        msg_print(181);
        // The high byte is the major and the low byte the minor number: 0x0214 prints as 2.20.
        std::printf("%d.%02d", version >> 8, version & 0xFF);
        msg_print(122);
        return kExitFailure;
    }
    // Listing returns before the task switcher question, which guards only the forms that mount.
    if (args == 0) return exit_status(list_mounted_drives());
    if (task_switcher_active() && ask_yes_no() != 0) return kExitFailure;

    int rc = 0;
    switch (args) {
        case 1:
            rc = !strcasecmp(argv[1], "-a") || !strcasecmp(argv[1], "/a") ? mount_default_drives()
                                                                           : mount_named(argv[1]);
            break;
        case 2: {
            std::string text = std::string(argv[1]) + " " + argv[2];
            rc = mount_from_text(text.c_str());
            break;
        }
        // This form is written host, path, drive, while mount_with_auth takes the drive first.
        case 3: rc = mount_with_auth(argv[3], argv[1], argv[2], nullptr); break;
        case 5:
        case 6:
        case 7:
            // The full form carries everything on the command line, so the mount's own section is
            // not read. It bypasses mount_with_auth and therefore prints the failure message
            // itself.
            mount_run().named = false;
            rc = mount_drive(argc, argv);
            if (rc != 0) {
                msg_print(311);
                std::printf("%s", argv[1]);
                msg_print(312);
            }
            break;
        default:
            // A wrong count is a failure, so that a script or the print tool sees it.
            msg_print(102);
            rc = -1;
            break;
    }
    return exit_status(rc);
}
