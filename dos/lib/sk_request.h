// The channel to the resident redirector and the builders of the common
// requests. Every routine returns the redirector's 16-bit status (0 =
// success) or a DOS error code when the redirector cannot be reached.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dos_records.h"

// Hands a request block whose far-pointer fields the caller has filled to
// the redirector: the entry point comes from the HLCSKR$$ device, else from
// the virtual device 3058h of a Windows DOS box.
uint16_t sk_request(SK_DOS_REQUEST& block);

// A buffer of a request for the length of one call.
struct SK_BUFFER {
    void* data = nullptr;
    size_t size = 0;
};

// Fills the signature and code, gives the buffers far addresses for the
// call (null ones stay 0) and sends the block. The words are the caller's.
uint16_t sk_send(SK_DOS_REQUEST& block, uint8_t code, SK_BUFFER b1 = {}, SK_BUFFER b2 = {},
                 SK_BUFFER b3 = {}, SK_BUFFER b4 = {});

// A zeroed block.
SK_DOS_REQUEST sk_block();

// Request 0; prints message 606 (status 233) or 607 (any other failure).
uint16_t sk_check_present();

// Requests 7 and 8 with the 338-byte SK_INFO; print nothing.
uint16_t sk_get_info(sk::SK_INFO& info);
uint16_t sk_set_info(const sk::SK_INFO& info);

// Request 5 for the drive "x:" into the entry's drive part and credential.
// 0, or -1 after printing why (3123, 3124, 3125-3126, 3127-3128).
int sk_get_mnt_entry(const char* drive, sk::MNT_ENTRY& entry);
// Request 6 for "x:" with word 2 = mnt_cred_len. 0, or -1 after printing
// why (3129, 3130, 3131-3132).
int sk_set_mnt_entry(const char* drive, sk::MNT_ENTRY& entry);

// Request 5 for drive letter 'a'..'z' with the credential in the same
// buffer (562 bytes), into the entry's drive part and credential. The
// status; nothing printed.
uint16_t sk_read_drive(char letter, sk::MNT_ENTRY& entry);

// Request 2: the drive id of a redirector drive letter ('a'..'z').
uint16_t sk_get_drive_id(char letter, uint16_t& drive_id);

// Registers a long name under an alias on a drive. mode 0: alias is the
// template (chosen by the redirector), 1: given by the user, 2: quiet check.
// The caller's SK_INFO has its mapping space reduced and written back.
// 0 or -1 (messages printed here).
int sk_map_name(const char* alias, const char* long_name, sk::SK_INFO& info, int mode,
                uint16_t drive_id);
