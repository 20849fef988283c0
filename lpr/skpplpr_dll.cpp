// SKPPLPR.DLL: the export table and DllMain. The library's logic is
// sk_lpr; the entries are listed here under their ordinals.
#include "dll_exports.h"
#include "lpr_exports.h"
#include "modules.h"
#include "wait_dialog.h"

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    // The instance is handed over at process attach, before any entry can ask for a text. Thread
    // notifications fall through and do nothing.
    if (reason == DLL_PROCESS_ATTACH) lpr::library_attach(instance);
    if (reason == DLL_PROCESS_DETACH) lpr::library_detach();
    return TRUE;
}

std::uint16_t LPR_Init(int) { return 1; }
std::uint16_t LPR_Print(sk::jobarg* job, sk::commonarg* common) {
    // The logic takes references, so a null record has to be turned away here; the two entries
    // below do the same.
    if (!job || !common) return sk::LPR_BAD_NAME;
    return lpr::print_file(*job, *common);
}
std::uint16_t LPR_DeleteJob(sk::deletearg* job, sk::commonarg* common) {
    if (!job || !common) return sk::LPR_BAD_NAME;
    return lpr::delete_job(*job, *common);
}
std::uint16_t LPR_GetQueue(sk::queuearg* queue, sk::commonarg* common) {
    if (!queue || !common) return sk::LPR_BAD_NAME;
    return lpr::get_queue(*queue, *common);
}
std::uint16_t LPR_FreeQueue(char** listing) { return lpr::free_queue(listing); }
std::uint32_t LPR_GetLastErrorText(char* buffer, std::uint32_t size) { return lpr::get_last_error_text(buffer, size); }
std::uint32_t LPR_CancelBlockingCall() { return lpr::cancel_blocking_call(); }
std::uint16_t WEP(int) { return 1; }

}  // extern "C"

// The numbers are part of the interface: a program that imports by ordinal would reach a different
// function if they were changed. A new entry therefore needs a number not used here.
SK_EXPORT_TABLE(
    SK_EXPORT(DllMain, 0),
    SK_EXPORT(LPR_Init, 500),
    SK_EXPORT(LPR_Print, 501),
    SK_EXPORT(LPR_DeleteJob, 502),
    SK_EXPORT(LPR_GetQueue, 503),
    SK_EXPORT(LPR_FreeQueue, 504),
    SK_EXPORT(LPR_GetLastErrorText, 505),
    SK_EXPORT(LPR_CancelBlockingCall, 506),
    SK_EXPORT(WEP, 507),
    SK_EXPORT(WNWaitDlg, 510))
