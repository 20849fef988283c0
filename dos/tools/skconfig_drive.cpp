// SKCONFIG's drive forms: a drive's permission mask, stream setting,
// time-out, read and write sizes, and its primary group.
#include <cstdio>

#include "credential_ids.h"
#include "dos_helpers.h"
#include "msg_catalogue.h"
#include "sk_request.h"
#include "skconfig.h"

namespace {

// Keeps the stored time within its 16 bits: 13000 seconds are 65000 fifths, while 13108 would be
// 65540 and wrap.
constexpr int kTimeoutSecondsMax = 13000;
constexpr int kFifths = 5;
// The lower bound of both sizes. Their upper bounds differ from drive to drive and are worked out
// in change_entry.
constexpr int kSizeMin = 512;

// Only prints, with the argument as it was typed; the caller still has to return its own failure.
void refuse_value(const char* text) {
    msg_print(798);
    std::printf("%s", text);
    msg_print(799);
}

// Takes the group as signed, so that FFFFFFFEh is shown as -2.
void show_gid(int32_t gid) {
    msg_print(4666);
    std::printf("%-5ld", static_cast<long>(gid));
    msg_print(4542);
}

// -g x: the primary group and the extra ones.
int show_groups(const sk::MNT_ENTRY& e, const sk::SK_INFO& info) {
    show_gid(static_cast<int32_t>(e.mnt_root_attr.gid.get()));
    const auto ids = credential_ids(e);
    // A credential that yields no ids is shown like one without extra groups.
    if (!ids || ids->groups == 0) {
        msg_print(4668);
    } else {
        msg_print(4667);
        for (size_t i = 0; i < ids->groups; ++i)
            std::printf("%ld ", static_cast<long>(static_cast<int32_t>(cred_word(e, ids->groups_at + 4 * i))));
        msg_print(4673);
    }
    // Even the display form ends by writing the settings, and its status is that of this write.
    return write_settings(info);
}

// -g x: n: n must be one of the extra groups; that slot takes the current
// primary group, which becomes n in the root record and the credential.
int change_group(const char* drive, sk::MNT_ENTRY& e, const char* text) {
    int16_t n = 0;
    if (!config_number(text, n)) return -1;
    const uint32_t gid = static_cast<uint32_t>(static_cast<int32_t>(n));  // widened with its sign
    const auto ids = credential_ids(e);
    size_t slot = 0;
    bool found = false;
    // Without ids the loop does not run and the group counts as not found. The first match wins,
    // so of two equal extra groups only the first slot is replaced.
    for (size_t i = 0; ids && i < ids->groups && !found; ++i) {
        if (cred_word(e, ids->groups_at + 4 * i) == gid) {
            slot = ids->groups_at + 4 * i;
            found = true;
        }
    }
    if (!found) {
        msg_print(801);
        return -1;
    }
    // The old primary group must be saved into the slot before the next line overwrites it. With
    // primary 100 and extra groups 200 and -2, a change to -2 leaves 200 and 100 as the extra
    // ones.
    set_cred_word(e, slot, e.mnt_root_attr.gid.get());
    e.mnt_root_attr.gid.set(gid);
    set_cred_word(e, ids->gid_at, gid);
    // Until here only the copy in memory has changed; if the call fails, the new group is not
    // shown.
    if (sk_set_mnt_entry(drive, e) != 0) return -1;
    show_gid(static_cast<int32_t>(gid));
    return 0;
}

// The checks of one drive change on the entry in memory; false after the
// refusal's message.
bool change_entry(char letter, sk::MNT_ENTRY& e, const char* text, const sk::SK_INFO& info) {
    int16_t n = 0;
    switch (letter) {
        case 'p': {
            const int mask = parse_octal(text);
            if (mask < 0) {
                refuse_value(text);
                return false;
            }
            e.mnt_pmask.set(static_cast<uint16_t>(mask));
            return true;
        }
        case 'q':
            if (!config_number(text, n)) return false;
            if (!stream_value_fits(n, info)) {
                refuse_value(text);
                return false;
            }
            // Kept one higher than typed, so 0 is stored as 1 and 3 as 4; both directions get the
            // same value.
            e.mnt_read_stream = static_cast<uint8_t>(n + 1);
            e.mnt_write_stream = static_cast<uint8_t>(n + 1);
            return true;
        case 't':
            if (!config_number(text, n)) return false;
            // The range is tested before the multiplication, on which the fit into 16 bits
            // depends.
            if (n < 0 || n > kTimeoutSecondsMax) {
                msg_print(706);
                return false;
            }
            // A notice, not a refusal: zero is still stored.
            if (n == 0) msg_print(703);
            e.mnt_timeout.set(static_cast<uint16_t>(n * kFifths));
            return true;
        case 'w': {
            if (!config_number(text, n)) return false;
            // Writes are bounded by the drive's transfer size alone; reads also depend on the
            // kernel's buffers.
            const int max = e.mnt_max_transfer.get();
            if (n < kSizeMin) {
                msg_print(769);
                return false;
            }
            if (n > max) {
                msg_print(748);
                msg_print(749);
                std::printf("%d", max);
                msg_print(750);
                return false;
            }
            e.mnt_write_size.set(static_cast<uint16_t>(n));
            return true;
        }
        case 'r': {
            if (!config_number(text, n)) return false;
            if (n < kSizeMin) {
                msg_print(751);
                return false;
            }
            // The limit can lie below kSizeMin or even be negative when the headers outgrow the
            // buffer. As n is at least 512 here, every value is then refused.
            const int limit = read_limit(read_limit_parts(e, info));
            if (n > limit) {
                msg_print(752);
                msg_print(753);
                std::printf("%d", limit);
                msg_print(754);
                return false;
            }
            e.mnt_read_size.set(static_cast<uint16_t>(n));
            return true;
        }
        default: return false;
    }
}

}  // namespace

// Reads the entry, changes the copy and writes it back whole. The number of words is looked at
// only for 'g', so for the other letters the caller must have made sure that words[1] exists.
int config_drive(char letter, char** words, int count, sk::SK_INFO& info) {
    const char* drive = words[0];
    sk::MNT_ENTRY e{};
    if (sk_get_mnt_entry(drive, e) != 0) return -1;
    if (letter == 'g') return count == 1 ? show_groups(e, info) : change_group(drive, e, words[1]);
    if (!change_entry(letter, e, words[1], info)) return -1;
    if (sk_set_mnt_entry(drive, e) != 0) return -1;
    // The sizes are the redirector's settings as well: they go with it.
    if (letter == 'w' || letter == 'r') return write_settings(info);
    return 0;
}
