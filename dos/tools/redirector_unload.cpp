/*
 * Takes the redirector out of memory in steps that each must succeed before the next, so the
 * unload request is sent only once the unmounting has reported success.
 */
#include "redirector_unload.h"

#include <cstdio>

#include "dos_helpers.h"
#include "dos_records.h"
#include "msg_catalogue.h"
#include "sk_request.h"
#include "unmount_drives.h"

int unload_after_unmounting(const sk::SK_INFO& info, const UnloadTexts& texts) {
    if (info.printer_entries.get() != 0 && cancel_printer_redirections() != 0) return -1;
    // A refusal here comes after the printer redirections were cancelled but before a drive is
    // touched.
    if (windows_running() && !(info.flags.get() & sk::SKF_UNLOAD_UNDER_WINDOWS)) {
        msg_print(texts.windows_runs);
        return -1;
    }
    if (unmount_all_drives() != 0) return -1;
    SK_DOS_REQUEST b = sk_block();
    const uint16_t status = sk_send(b, sk::API_UNLOAD);
    if (status == 0) {
        msg_print(texts.unloaded);
        return 0;
    }
    if (status == sk::SK_CANNOT_UNLOAD) {
        msg_print(texts.cannot_unload);
        return status;
    }
    msg_print(texts.failed_before);
    std::printf("%d", status);
    msg_print(texts.failed_after);
    return status;
}
