// The read limit of SKCONFIG -r: what one reply of the stack kernel can
// carry of a drive's read, from the kernel's buffer sizes.
#include <algorithm>

#include "kernel_calls.h"
#include "skconfig.h"

namespace {

// A TCP stream, or a redirector that says the kernel takes big reads.
constexpr int kStreamLimit = 8192;
// RPC and NFS header bytes of a read reply beyond the reply overhead.
constexpr int kReadReplyHeader = 104;
// A kernel without the information block: one Ethernet frame and its
// header, what every kernel can take.
constexpr uint16_t kFrameBuffer = 1514;
constexpr uint8_t kFrameHeader = 14;

constexpr size_t kInfoSize = 32;
constexpr size_t kItemRoom = 10;

std::optional<uint16_t> item_word(int tag) {
    uint8_t item[kItemRoom] = {};
    uint16_t len = sizeof item;
    if (kernel_get_config(tag, 0, item, &len) != 0 || len < 2) return std::nullopt;
    return static_cast<uint16_t>(item[0] | (item[1] << 8));
}

}  // namespace

int read_limit(const ReadLimitParts& p) {
    int limit = kStreamLimit;
    if (!p.tcp && !p.big_reads) {
        uint32_t buffer = p.buffer_size.value_or(kFrameBuffer);
        const int header = p.buffer_size ? p.header_size : kFrameHeader;
        if (p.item_39 && *p.item_39 != 0 && p.item_3a && *p.item_3a > buffer) buffer = *p.item_3a;
        limit = static_cast<int>(buffer) - (header + p.reply_overhead + kReadReplyHeader);
    }
    return std::min<int>(limit, p.max_transfer);
}

ReadLimitParts read_limit_parts(const sk::MNT_ENTRY& entry, const sk::SK_INFO& info) {
    ReadLimitParts p;
    p.tcp = (entry.mnt_state & sk::MNT_TCP) != 0;
    p.big_reads = (info.flags.get() & sk::SKF_WINDOWS_TCPIP) != 0;
    p.reply_overhead = entry.mnt_reply_overhead.get();
    p.max_transfer = entry.mnt_max_transfer.get();
    if (p.tcp || p.big_reads) return p;
    uint8_t block[kInfoSize] = {};
    if (kernel_get_info(block) == 0) {
        p.buffer_size = static_cast<uint16_t>(block[14] | (block[15] << 8));
        p.header_size = block[12];
    }
    // Item 3Ah counts only when the kernel keeps buffers of item 39h.
    p.item_39 = item_word(KCFG_PACKET_BUFFERS);
    if (p.item_39 && *p.item_39 != 0) p.item_3a = item_word(KCFG_PACKET_BUFFER_SIZE);
    return p;
}
