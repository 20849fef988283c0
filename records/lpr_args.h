// The argument records of the LPR print library (skpplpr.so) and the
// signatures of its exports, for the programs that call it (the helper
// process prints every spool file and probes every LPD through LPR_Print).
// The records live in the caller's memory for the length of one call; all
// their strings are NUL-terminated. They hold pointers, so they are native
// structs, never written to a file or a wire.
#pragma once

#include <cstdint>

namespace sk {

// One print job (the first argument of LPR_Print).
struct jobarg {
    const char* file;     // path of the file to print (a DOS path)
    const char* host;     // LPD host: a name or a dotted address
    const char* printer;  // queue name on the LPD
    std::uint16_t copies;
    char format;           // format character of the data file: 'f', 'v', 'p', ...
    const char* job_name;  // the banner's "J" line; null or empty: the file path
    const char* job_class; // the banner's "C" line; null or empty: no such line
    std::int32_t no_banner;      // nonzero: no "C" and "L" lines
    std::int32_t control_first;  // nonzero: the control file goes before the data file
    std::int32_t probe;          // nonzero: only ask whether the LPD takes jobs for the queue
};

// What every call carries besides its own record (the second argument).
struct commonarg {
    const char* user;        // the "P" and "L" lines; the remove command's agent
    const char* local_host;  // the "H" line and the end of the file names
    std::int32_t show_wait_dialog;  // nonzero: show the "LPR Printing I/O Status" dialog
    std::int32_t reply_timeout;     // milliseconds for each connect, send and reply
    std::int32_t lpr_timeout;       // seconds to wait for the wait dialog to be free
    std::uint16_t debug_flags;      // 0x10: a trace line of each step to the debugger
    std::int32_t errorcode;         // the string number of the call's first error; pass 0
};

// The first argument of LPR_GetQueue: the listing is allocated by the
// library and handed back through *listing; LPR_FreeQueue frees it.
struct queuearg {
    const char* host;
    const char* printer;
    char** listing;
};

// The first argument of LPR_DeleteJob.
struct deletearg {
    const char* host;
    const char* printer;
    std::uint16_t job;
};

// commonarg.debug_flags
inline constexpr std::uint16_t LPR_DEBUG_TRACE = 0x10;

// Results of LPR_Print, LPR_DeleteJob and LPR_GetQueue (Windows error numbers).
inline constexpr std::uint16_t LPR_OK = 0;
inline constexpr std::uint16_t LPR_NO_MEMORY = 8;         // ERROR_NOT_ENOUGH_MEMORY
inline constexpr std::uint16_t LPR_NOT_SENT = 31;         // ERROR_GEN_FAILURE: data not sent
inline constexpr std::uint16_t LPR_NO_NETWORK = 50;       // ERROR_NOT_SUPPORTED: WinSock unavailable
inline constexpr std::uint16_t LPR_NETWORK_FAILED = 59;   // ERROR_UNEXP_NET_ERR: network or LPD failure
inline constexpr std::uint16_t LPR_BAD_NAME = 67;         // ERROR_BAD_NET_NAME: host not found, bad argument
inline constexpr std::uint16_t LPR_NO_FILE = 1200;        // ERROR_BAD_DEVICE: file missing or empty

}  // namespace sk

// The exports of skpplpr.so ("SKPPLPR.DLL"), with their ordinals. A caller
// that links the library at load time declares them from here; one that
// loads it by name looks them up under these names. A program linked with
// it has its attach run at start (win::attach_linked_dll("SKPPLPR.DLL"), as
// the PC's loader does): that binds the library's string table (the error
// texts) and WinSock.
extern "C" {
std::uint16_t LPR_Init(int unused);                                        // 500: 1
std::uint16_t LPR_Print(sk::jobarg* job, sk::commonarg* common);            // 501
std::uint16_t LPR_DeleteJob(sk::deletearg* job, sk::commonarg* common);     // 502
std::uint16_t LPR_GetQueue(sk::queuearg* queue, sk::commonarg* common);     // 503
std::uint16_t LPR_FreeQueue(char** listing);                                // 504: 0
// Copies the last error's text, cut to `size` (with its NUL); returns the
// text's full length.
std::uint32_t LPR_GetLastErrorText(char* buffer, std::uint32_t size);      // 505
// 0 after posting Cancel to the wait dialog, 1 when there is none.
std::uint32_t LPR_CancelBlockingCall();                                     // 506
std::uint16_t WEP(int unused);                                              // 507: 1
}
