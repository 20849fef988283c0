/*
 * Carries requests to the resident redirector and builds the common ones. A builder starts from a
 * zeroed block, sets its words and calls sk_send, which adds the signature, code and buffer
 * addresses; sk_request then finds the entry point and makes the far call. The entry point is
 * looked up for every request, so nothing is cached between calls. Far addresses are valid only
 * while their FarBuffer objects live, which ties them to a single request.
 */
#include "sk_request.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "dos_files.h"
#include "dos_redirector.h"
#include "msg_catalogue.h"

namespace {

constexpr uint16_t kRedirectorVxd = 0x3058;
constexpr uint16_t kStatusNotLoaded = 233;
constexpr uint16_t kStatusNotRedirected = 241;

// "x:" with a letter a..z (any case): 0 and the lower-case letter; 1 when
// the text is not a letter and a colon; 2 when the letter is out of range.
int parse_drive(const char* drive, char& letter) {
    // The length test guards the index, and letter is written only when 0 is returned.
    if (!drive || std::strlen(drive) != 2 || drive[1] != ':') return 1;
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(drive[0])));
    if (c < 'a' || c > 'z') return 2;
    letter = c;
    return 0;
}

}  // namespace

// Words a builder does not set, and buffers it does not pass, reach the redirector as 0.
SK_DOS_REQUEST sk_block() {
    SK_DOS_REQUEST b;
    std::memset(&b, 0, sizeof b);
    return b;
}

uint16_t sk_request(SK_DOS_REQUEST& block) {
    dos::FarPtr entry = 0;
    int handle = -1;
    int open_error = dos::device_open("HLCSKR$$", handle);
    if (open_error == 0) {
        uint8_t bytes[4] = {};
        size_t got = 0;
        int rc = dos::ioctl_read(handle, bytes, sizeof bytes, got);
        // Closed before either result is examined, so a failed read does not leak the handle. The
        // read error takes precedence over the close error.
        int close_rc = dos::device_close(handle);
        if (rc != 0) return static_cast<uint16_t>(rc);
        if (close_rc != 0) return static_cast<uint16_t>(close_rc);
        // A shorter answer would leave zero bytes in the address, and the call would jump to a
        // wrong place.
        if (got != sizeof bytes) return dos::err_invalid_function;
        // Low byte first: 34 12 00 C0 gives C0001234h. The top byte is widened before its shift,
        // because shifting an int could run into the sign bit.
        entry = static_cast<dos::FarPtr>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16)) |
                (static_cast<dos::FarPtr>(bytes[3]) << 24);
    } else {
        // In a Windows DOS box the redirector is a virtual device.
        entry = dos::vxd_entry(kRedirectorVxd);
        // When both ways fail, the caller sees why the device did not open.
        if (entry == 0) return static_cast<uint16_t>(open_error);
    }
    // Must stay in scope until far_call returns, since the redirector works on the block through
    // this address.
    dos::FarBuffer far_block(&block, sizeof block);
    if (far_block.ptr() == 0) return dos::err_invalid_function;
    return dos::far_call(entry, dos::far_segment(far_block.ptr()), dos::far_offset(far_block.ptr()));
}

uint16_t sk_send(SK_DOS_REQUEST& block, uint8_t code, SK_BUFFER b1, SK_BUFFER b2, SK_BUFFER b3,
                 SK_BUFFER b4) {
    block.signature.set(static_cast<uint16_t>(sk::API_SIGNATURE));
    block.request = code;
    // Created before the call and destroyed after it, so the addresses hold throughout sk_request.
    dos::FarBuffer f1(b1.data, b1.size), f2(b2.data, b2.size), f3(b3.data, b3.size),
        f4(b4.data, b4.size);
    const dos::FarBuffer* fars[4] = {&f1, &f2, &f3, &f4};
    const SK_BUFFER* bufs[4] = {&b1, &b2, &b3, &b4};
    for (int i = 0; i < 4; ++i) {
        // A null buffer is allowed and goes as 0; a real one without a far address stops the
        // request.
        if (bufs[i]->data && fars[i]->ptr() == 0) return dos::err_invalid_function;
        block.buffer[i].set(fars[i]->ptr());
    }
    uint16_t status = sk_request(block);
    for (auto& b : block.buffer) b.set(0);  // the far addresses end with the call
    return status;
}

uint16_t sk_check_present() {
    SK_DOS_REQUEST b = sk_block();
    uint16_t status = sk_send(b, sk::API_PRESENT);
    // 233 comes from a redirector that answers but is no longer active; a failed open gives
    // another code and thus message 607.
    if (status == kStatusNotLoaded) msg_print(606);
    else if (status != 0) msg_print(607);
    return status;
}

uint16_t sk_get_info(sk::SK_INFO& info) {
    SK_DOS_REQUEST b = sk_block();
    // Word 0 gives the redirector the size of the buffer.
    b.word[0].set(sizeof info);
    return sk_send(b, sk::API32_GETSKINFO, {&info, sizeof info});
}

uint16_t sk_set_info(const sk::SK_INFO& info) {
    SK_DOS_REQUEST b = sk_block();
    b.word[0].set(sizeof info);
    sk::SK_INFO copy = info;  // the redirector may write the buffer back
    return sk_send(b, sk::API32_SETSKINFO, {&copy, sizeof copy});
}

int sk_get_mnt_entry(const char* drive, sk::MNT_ENTRY& entry) {
    char letter = 0;
    switch (parse_drive(drive, letter)) {
        case 1: msg_print(3123); return -1;
        case 2: msg_print(3124); return -1;
        default: break;
    }
    SK_DOS_REQUEST b = sk_block();
    // The drive part and the credential travel in separate buffers, with their sizes in words 0
    // and 1 and the lower-case drive letter in word 2.
    b.word[0].set(DOS_MNT_PART);
    b.word[1].set(sk::MNT_CRED_SIZE);
    b.word[2].set(static_cast<uint8_t>(letter));
    uint16_t status = sk_send(b, sk::API32_GETMNT, {&entry, DOS_MNT_PART},
                              {entry.mnt_cred, sk::MNT_CRED_SIZE});
    // Gets its own message, as a drive that is not redirected is a user's mistake and not a failed
    // request.
    if (status == kStatusNotRedirected) {
        msg_print(3125);
        std::printf("%s", drive);
        msg_print(3126);
        return -1;
    }
    if (status != 0) {
        msg_print(3127);
        std::printf("%d", status);
        msg_print(3128);
        return -1;
    }
    return 0;
}

int sk_set_mnt_entry(const char* drive, sk::MNT_ENTRY& entry) {
    char letter = 0;
    switch (parse_drive(drive, letter)) {
        case 1: msg_print(3129); return -1;
        case 2: msg_print(3130); return -1;
        default: break;
    }
    SK_DOS_REQUEST b = sk_block();
    b.word[0].set(DOS_MNT_PART);
    uint16_t cred_len = entry.mnt_cred_len.get();
    // The length comes from the caller's entry; the limit keeps the redirector from being told of
    // more bytes than mnt_cred holds.
    if (cred_len > sk::MNT_CRED_SIZE) cred_len = sk::MNT_CRED_SIZE;
    b.word[1].set(cred_len);
    b.word[2].set(static_cast<uint8_t>(letter));
    uint16_t status = sk_send(b, sk::API32_SETMNT, {&entry, DOS_MNT_PART},
                              {entry.mnt_cred, sk::MNT_CRED_SIZE});
    if (status != 0) {
        msg_print(3131);
        std::printf("%d", status);
        msg_print(3132);
        return -1;
    }
    return 0;
}

uint16_t sk_read_drive(char letter, sk::MNT_ENTRY& entry) {
    // The credential follows directly after the drive part here, so one buffer serves where
    // sk_get_mnt_entry passes two.
    uint8_t buf[sk::MNT_ENTRY_DOS_WITH_CRED] = {};
    SK_DOS_REQUEST b = sk_block();
    b.word[0].set(sk::MNT_ENTRY_DOS_WITH_CRED);
    b.word[1].set(sk::MNT_CRED_SIZE);
    // The letter is neither checked nor folded, unlike in sk_get_drive_id; pass lower case.
    b.word[2].set(static_cast<uint8_t>(letter));
    const uint16_t status = sk_send(b, sk::API32_GETMNT, {buf, sizeof buf});
    if (status != 0) return status;
    // The entry changes only after success, and fields outside the two copied parts become zero.
    entry = sk::MNT_ENTRY{};
    std::memcpy(&entry, buf, DOS_MNT_PART);
    std::memcpy(entry.mnt_cred, buf + DOS_MNT_PART, sk::MNT_CRED_SIZE);
    return 0;
}

uint16_t sk_get_drive_id(char letter, uint16_t& drive_id) {
    SK_DOS_REQUEST b = sk_block();
    b.word[0].set(static_cast<uint8_t>(std::tolower(static_cast<unsigned char>(letter))));
    uint16_t status = sk_send(b, sk::API_GETDRIVE);
    // On failure drive_id keeps its old value.
    if (status == 0) drive_id = b.word[1].get();
    return status;
}
