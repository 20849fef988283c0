// SKUTIL -f, the drives with their settings, and -d, the long-name
// mappings.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "credential_ids.h"
#include "dos_console.h"
#include "dos_helpers.h"
#include "dos_records.h"
#include "msg_catalogue.h"
#include "resolver.h"
#include "shown_text.h"
#include "sk_request.h"
#include "skutil.h"

namespace {

// A redirector that never ends its list must not keep SKUTIL listing.
constexpr int kMappingsMax = 65536;
// In the mapping list the mark stands at offset 14 and the long name starts at offset 18. These
// are minimum positions: an alias longer than 14 characters pushes both to the right and is not
// cut.
constexpr size_t kNameColumn = 18;
constexpr size_t kMarkColumn = kNameColumn - 4;

// The text goes through "%s", so a percent sign in a user name or directory is printed and not
// taken as a format.
void between(unsigned before, const char* text, unsigned after) {
    msg_print(before);
    std::printf("%s", text);
    msg_print(after);
}

void show_ids(const sk::MNT_ENTRY& e) {
    const auto ids = credential_ids(e);
    // Takes a byte offset into the credential and reads the word there as signed 32 bits, so that
    // 0xFFFFFFFE shows as -2 and not as 4294967294.
    const auto id = [&](size_t at) { return static_cast<long>(static_cast<int32_t>(cred_word(e, at))); };
    msg_print(4539);
    std::printf("%-5ld", ids ? id(ids->uid_at) : 0L);
    msg_print(4540);
    msg_print(4541);
    std::printf("%-5ld", ids ? id(ids->gid_at) : 0L);
    msg_print(4542);
    // A credential without ids has shown 0 for user and group above and ends here with the same
    // text as one with no groups. The test of ids must come first, since groups is read through
    // it.
    if (!ids || ids->groups == 0) {
        msg_print(4670);
        return;
    }
    msg_print(4671);
    std::printf("%d", static_cast<int>(ids->groups));
    msg_print(4672);
    // Group ids are consecutive 4-byte words: the third one is read at groups_at + 8.
    for (size_t i = 0; i < ids->groups; ++i) std::printf(" %ld", id(ids->groups_at + 4 * i));
    msg_print(4673);
}

// The 21 rows of one drive.
void show_drive(char letter, const sk::MNT_ENTRY& e, const sk::SK_INFO& info) {
    // Names come from the mount table and the server: their control
    // characters are shown, never sent to the console.
    between(4520, machine::shown_text(sk::field_text(e.mnt_user)).c_str(), 4521);
    std::printf("%c", to_upper_char(letter));
    msg_print(4522);
    const std::string dir = sk::field_text(e.dos.dir);
    // The directory is shown without its first character. The size test also keeps substr(1) away
    // from an empty string, where it would throw.
    between(4523, machine::shown_text(dir.size() > 1 ? dir.substr(1) : std::string()).c_str(), 4524);
    uint32_t addr = 0;
    std::memcpy(&addr, e.mnt_addr.b, 4);
    std::printf("%s", format_dotted_quad(addr));
    msg_print(4525);
    show_ids(e);
    const uint8_t state = e.mnt_state, options = e.mnt_options;
    msg_print((state & sk::MNT_TCP) ? 4842 : 4843);
    msg_print((state & sk::MNT_MAP_LOWERCASE) ? 4861 : 4862);
    msg_print(4528);
    std::printf("%d", e.mnt_max_transfer.get());
    msg_print(4529);
    msg_print((state & sk::MNT_CDROM) ? 4621 : 4543);
    msg_print((options & sk::MNTO_SYMLINKS) ? 4544 : 4545);
    msg_print((options & sk::MNTO_HIDE_DOT_FILES) ? 4546 : 4547);
    msg_print((options & sk::MNTO_AUTOTUNE_OFF) ? 4573 : 4574);
    if (state & sk::MNT_LOCKING) msg_print(e.mnt_nlm_port.get() ? 4838 : 4839);
    else msg_print(4840);
    msg_print(4532);
    std::printf("%-5d", e.mnt_read_size.get());
    msg_print(4533);
    // The record holds the stream number plus 1, so a stored 1 is shown as 0; the write stream
    // below is kept the same way.
    std::printf("%d", e.mnt_read_stream - 1);
    msg_print(4534);
    msg_print(4535);
    std::printf("%-5d", e.mnt_write_size.get());
    msg_print(4575);
    std::printf("%d", e.mnt_write_stream - 1);
    msg_print(4576);
    // The timeout counts fifths of a second and the division drops the rest: 52 shows as 10
    // seconds, while 1 to 4 get the text for zero.
    const unsigned seconds = e.mnt_timeout.get() / 5u;
    if (seconds == 0) {
        msg_print(4536);
    } else {
        msg_print(4537);
        std::printf("%-5u", seconds);
        msg_print(4538);
    }
    msg_print(4552);
    // A drive mask of 0xFF00 makes this row show the global mask instead. Either is printed in
    // octal, so a value of 18 appears as 22.
    std::printf("%o", e.mnt_pmask.get() == 0xFF00 ? info.pmask.get() : e.mnt_pmask.get());
    msg_print(4553);
    if (state & sk::MNT_READ_ONLY) msg_print(4841);
}

void wait_for_a_key() {
    msg_print(4864);
    // The prompt may still sit in the stdio buffer; it has to be on the screen before the read
    // blocks.
    std::fflush(stdout);
    dos::RawKeys keys;
    (void)keys.read_key();
    dos::console_write("\n", 1);
}

}  // namespace

// Checks all the drive words before showing a drive. A malformed word ends the command with -1,
// but a well-formed letter out of range is only reported and skipped.
int show_drive_status(UtilRun& run) {
    const char last = (run.info.flags.get() & sk::SKF_NO_MOUNT_TOOLS) ? 'z' : get_last_drive();
    std::vector<char> letters;
    // Taken from the argument count and not from the letters kept: if every named drive is out of
    // range, the list stays empty and does not turn into a listing of all drives.
    const bool named = run.argc > 0;
    for (int i = 0; i < run.argc; ++i) {
        const char* word = run.argv[i];
        if (check_drive_argument(word) != 0) {
            bad_option(word);
            return -1;
        }
        const char letter = to_lower_char(word[0]);
        if (letter < 'a' || letter > last) {
            msg_print(187);
            std::printf("%c", to_upper_char(word[0]));
            msg_print(188);
            continue;
        }
        letters.push_back(letter);
    }
    if (!named)
        for (char letter = 'a'; letter <= last; ++letter) letters.push_back(letter);
    msg_print(4837);
    int shown = 0;
    for (char letter : letters) {
        sk::MNT_ENTRY e{};
        const uint16_t status = sk_read_drive(letter, e);
        // A drive that is not redirected is worth a message only when it was asked for by name;
        // the full listing passes over it silently.
        if (status == sk::SK_NOT_REDIRECTED) {
            if (named) {
                std::printf("\n");
                msg_print(187);
                std::printf("%c:", to_upper_char(letter));
                msg_print(188);
            }
            continue;
        }
        if (status != 0) {
            msg_print(186);
            std::printf("%d", status);
            msg_print(321);
            return -1;
        }
        // The pause comes before the second and later drives only, and not when the output goes to
        // a file or pipe, where nobody would see the prompt.
        if (shown > 0 && dos::stdout_is_console()) wait_for_a_key();
        show_drive(letter, e, run.info);
        ++shown;
    }
    if (shown == 0) msg_print(146);
    return 0;
}

int list_name_mappings() {
    msg_print(4835);
    SK_DOS_REQUEST b = sk_block();
    // Words 1 and 2 are the position in the enumeration. They are set once here and then go back
    // in each request as the last reply left them, so the loop must not reset them.
    b.word[1].set(0);
    b.word[2].set(0xFFFF);
    for (int count = 0; count < kMappingsMax; ++count) {
        NAME_MAPPING m{};
        // Word 0 returns the mark of one mapping, so it is cleared before each call to keep the
        // previous mapping's mark from carrying over.
        b.word[0].set(0);
        const uint16_t status = sk_send(b, sk::API_ENUMMAP, {m.alias, sizeof m.alias}, {m.long_name, sizeof m.long_name});
        if (status != 0) {
            msg_print(211);
            std::printf("%d", status);
            msg_print(212);
            return -1;
        }
        // Both position words at zero mean the end, and that reply is not listed. After three
        // mappings the fourth call ends here with count 3.
        if (b.word[1].get() == 0 && b.word[2].get() == 0) {
            msg_print(4506);
            std::printf("%d", count);
            msg_print(4507);
            return 0;
        }
        // The redirector fills both buffers, and a name that takes up the whole buffer would have
        // no end for the string functions below.
        m.alias[sizeof m.alias - 1] = '\0';
        m.long_name[sizeof m.long_name - 1] = '\0';
        std::string line = machine::shown_text(m.alias);
        if (line.size() < kMarkColumn) line.resize(kMarkColumn, ' ');
        line += b.word[0].get() != 0 ? '*' : ' ';
        if (line.size() < kNameColumn) line.resize(kNameColumn, ' ');
        std::printf("%s%s", line.c_str(), machine::shown_text(m.long_name).c_str());
        msg_print(4845);
    }
    // Reached only when kMappingsMax replies came without an end; it is reported like a failed
    // call, with -1 as the status.
    msg_print(211);
    std::printf("%d", -1);
    msg_print(212);
    return -1;
}
