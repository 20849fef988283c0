// The library's only door to the stack kernel: the kernel is found by its
// signature on the first kernel call, every call goes through one gate, the
// last failure's codes are kept, and the DOS Ctrl-Break check is off while
// the program runs (restored at every kind of exit).
//
// Every stub returns -1 (or the failure value named) when the kernel sets
// the carry flag, with the kernel's error byte in kernel_error and its
// second byte in kernel_suberror; on success they leave both unchanged.
#pragma once

#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "kernel records are little-endian");

// Error code of the last failed kernel call (13 = "Timeout").
extern int16_t kernel_error;
// Second error byte of that call: for most errors an ICMP sub-text index.
extern int16_t kernel_suberror;

// Error codes the callers test for.
enum : int16_t {
    KERR_NO_ERROR = 0,
    KERR_NO_RESOURCES = 3,
    KERR_CANT_OPEN_FILE = 8,
    KERR_NET_UNREACHABLE = 9,
    KERR_HOST_UNREACHABLE = 10,
    KERR_PROTOCOL_NOT_ACTIVE = 11,
    KERR_NOT_LISTENING = 12,
    KERR_TIMEOUT = 13,
    KERR_HOST_UNKNOWN = 14,
    KERR_NO_SERVERS = 15,
    KERR_BAD_FORMAT = 17,
    KERR_ICMP = 28,
};

// The address block of connect, send-to and receive, in the kernel's layout.
#pragma pack(push, 1)
struct NET_ADDR {
    uint32_t remote_addr;  // IPv4, network order (bytes as on the wire)
    uint16_t remote_port;  // host order
    uint16_t local_port;   // 0 = any
    uint8_t flags;         // 0 from the RPC client, 3 from the DNS query
};
#pragma pack(pop)
static_assert(sizeof(NET_ADDR) == 9);

// Connection types of net_connect.
enum : int { NET_UDP = 3, NET_TCP = 4 };
// Flags of net_read.
enum : int { NET_READ_WAIT = 0, NET_READ_PEEK = 66 };
// Options of net_set_option.
enum : int { NET_OPT_RECEIVE_TIMEOUT = 2, NET_OPT_11 = 11 };
// Configuration tags of kernel_get_config.
enum : int {
    KCFG_DOMAIN = 0x07,
    KCFG_HOSTS_FILE = 0x08,
    KCFG_NAME_SERVERS = 0x09,
    KCFG_BUFFER_SIZE = 0x18,
    KCFG_SEARCH_LIST = 0x31,
    KCFG_PACKET_BUFFERS = 0x39,
    KCFG_PACKET_BUFFER_SIZE = 0x3A,
    KCFG_LARGE_BUFFER_SIZE = 0x3F,
    KCFG_DNS_TIMEOUT = 0x40,
    KCFG_OWN_ADDRESS = 0x82,
    KCFG_NETMASK = 0x85,
};

// Locating the kernel.
int kernel_locate();          // the vector number, 0 when no kernel is found
void kernel_require();        // kernel_locate, or the "not loaded" message and exit 255
void kernel_ensure_loaded();  // kernel_require on the first call only

// Stubs the DOS tools call.
int net_get_descriptor();                                                   // 22h
int net_new_descriptor();                                                   // 29h
int net_set_option(int d, int level, int option, uint32_t value, int size);  // 20h
int net_connect(int d, int type, const NET_ADDR* addr);                     // 13h
int net_write(int d, const void* buf, int len, int flags);                  // 1Ah
int net_write_to(int d, const void* buf, int len, const NET_ADDR* addr, int flags);  // 1Ch
int net_read(int d, void* buf, int len, NET_ADDR* from, int flags);         // 1Bh
int net_release(int d);                                                     // 08h
int net_abort(int d);                                                       // 19h
uint32_t net_get_local_address(int d);                                      // 05h, 0 on failure
// 02h: len in = room, out = bytes returned. Returns the kernel's AX (0 = found) or -1.
int kernel_get_config(int tag, int index, void* buf, uint16_t* len);
uint16_t kernel_get_version();                                              // 0Fh
int kernel_get_info(void* buf);                                             // 2Ah, 32 bytes
int kernel_exit_cleanup();                                                  // 09h
int kernel_break_cleanup();                                                 // 24h

// Stubs of the print tool's socket layer.
using NetAsyncHandler = void (*)(int descriptor, int event, void* data);
int net_get_status(int d, void* buf);                                       // 16h
int net_poll(int d, void* buf, void* buf2);                                 // 0Eh
int net_attach(int d, int second);                                          // 28h
// 1Fh and 21h: the kernel's 32-bit answer, or -1 in both halves (0xFFFFFFFF).
uint32_t net_set_async_handler(int d, int event, NetAsyncHandler handler, void* data);
void net_hold_async();                                                      // 11h
void net_resume_async();                                                    // 12h
uint32_t net_get_option(int d, int level, int option, uint32_t value, void* ptr, int size);

// Kernel functions with no caller in the system, kept with the library.
int kernel_fn_00(void* buf);
int kernel_fn_01(int tag, int index, void* buf, int len);
int kernel_fn_06(int d, void* buf);
int kernel_fn_07(int d);
int kernel_fn_0c(int d, int dx);
int kernel_fn_0d(int d);
int kernel_fn_10();
int kernel_fn_17();
int kernel_fn_1d(int d, void* buf, int len, NET_ADDR* from, int flags);
int kernel_fn_2b(int d, int dx, int cx, NetAsyncHandler handler, void* data);
int kernel_fn_30(int d, int dx, int cx);
int kernel_fn_32();
int kernel_fn_57(void* buf);
// Gives up the time slice through the multiplex interrupt when it has a
// handler (AX=1680h); returns what that call leaves in AX.
int release_time_slice();

// Error texts.
inline constexpr int kKernelErrorTexts = 43;  // codes 0 to 42
inline constexpr int kIcmpTexts = 14;         // sub-codes 0 to 13
extern const char* const kernel_error_texts[kKernelErrorTexts + 1];  // ends with ""
extern const char* const icmp_error_texts[kIcmpTexts + 1];           // ends with ""
// "prefix: text[: icmp text]\n" on standard error.
void print_net_error(const char* prefix);
// The same without the newline, built in a 128-byte buffer and handed over.
void format_net_error(const char* prefix, void (*callback)(const char* text));

// Byte order (host to network and back).
constexpr uint16_t swap16(uint16_t v) { return static_cast<uint16_t>((v << 8) | (v >> 8)); }
constexpr uint32_t swap32(uint32_t v) {
    return (v << 24) | ((v << 8) & 0x00FF0000u) | ((v >> 8) & 0x0000FF00u) | (v >> 24);
}

// The exit and signal handlers (registered by kernel_locate); exposed so
// that their effect can be checked without ending the process.
void kernel_exit_handler();
// True once kernel_locate switched the DOS Ctrl-Break check off.
bool kernel_saved_break_state();
// Forgets the located kernel (a test that changes the machine).
void kernel_forget_for_tests();
