// Help, the yes/no question, the number prompt and the drive list.
#include <cstdio>
#include <cstring>

#include "console_line.h"
#include "dos_helpers.h"
#include "dos_records.h"
#include "key_question.h"
#include "mount_command.h"
#include "msg_catalogue.h"
#include "rpc_client.h"
#include "sk_request.h"

// Fixed text comes from numbered catalogue messages, with the variable values printed between
// them. The question turns a yes into 0 and anything else into 1. The number prompt and the drive
// list, which queries one drive letter after another, report a failure on screen and return -1.
void print_mount_usage() {
    for (unsigned n = 133; n <= 139; ++n) msg_print(n);
    for (unsigned n = 141; n <= 145; ++n) msg_print(n);
}

int ask_yes_no() {
    msg_print(148);
    msg_print(149);
    msg_print(150);
    return ask_key_yes_no({169}, 170) ? 0 : 1;
}

int prompt_number(const char* prompt) {
    msg_print(383);
    std::printf("%s", prompt);
    msg_print(384);
    // The prompt need not end in a newline, so buffered output is pushed out before the read waits
    // for keys.
    std::fflush(stdout);
    char line[21] = {};
    (void)console_read_line(line, sizeof line, true);
    int16_t v = 0;
    if (parse_signed_decimal(line, std::strlen(line), &v) != 0) {
        msg_print(380);
        std::printf("%s", prompt);
        msg_print(381);
        std::printf("%s", line);
        msg_print(382);
        return -1;
    }
    return v;
}

int list_mounted_drives() {
    int shown = 0;
    for (char letter = 'a'; letter <= get_last_drive(); ++letter) {
        sk::MNT_ENTRY e{};
        const uint16_t status = sk_read_drive(letter, e);
        // A letter that is not redirected is passed over; another nonzero status ends the list,
        // with earlier drives already printed.
        if (status == sk::SK_NOT_REDIRECTED) continue;
        if (status != 0) {
            msg_print(186);
            std::printf("%u", status);
            msg_print(321);
            return -1;
        }
        msg_print(372);
        std::printf("%s", sk::field_text(e.mnt_user).c_str());
        msg_print(373);
        std::printf("%c", to_upper_char(letter));
        msg_print(374);
        ++shown;
    }
    if (!shown) msg_print(146);
    return 0;
}
