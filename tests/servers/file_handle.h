// The 32-byte file handles of MOUNT and NFS version 2 (RFC 1094 FHSIZE):
// "SKFH", the server run's cookie, the export's index and the root's inode,
// all big-endian, the rest zero. A handle stays valid for the server's life
// and goes stale when the server restarts (new cookie).
#pragma once

#include <cstdint>

namespace testservers {

constexpr unsigned kFileHandleSize = 32;

void make_file_handle(uint32_t cookie, uint32_t export_index, uint64_t inode,
                      unsigned char out[kFileHandleSize]);

// The export index of a handle of this run; false when the handle is not one.
[[nodiscard]] bool read_file_handle(const unsigned char fh[kFileHandleSize], uint32_t cookie,
                                    uint32_t& export_index);

}  // namespace testservers
