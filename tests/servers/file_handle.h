// The 32-byte file handles of MOUNT and NFS version 2 (RFC 1094 FHSIZE):
// "SKFH", the server run's cookie, the export's index, the file's inode and
// the number of the node the host gave out for it (0: the export's root),
// all big-endian, the rest zero. A handle stays valid for the server's life
// and goes stale when the server restarts (new cookie).
#pragma once

#include <cstdint>

namespace testservers {

constexpr unsigned kFileHandleSize = 32;

struct FileHandle {
  uint32_t export_index = 0;
  uint64_t inode = 0;
  uint32_t node = 0;  // 0: the export's root
};

void make_file_handle(uint32_t cookie, uint32_t export_index, uint64_t inode,
                      unsigned char out[kFileHandleSize], uint32_t node = 0);

// The fields of a handle of this run; false when the handle is not one.
[[nodiscard]] bool read_file_handle(const unsigned char fh[kFileHandleSize], uint32_t cookie,
                                    FileHandle& out);
// The export index alone (a root handle's reader).
[[nodiscard]] bool read_file_handle(const unsigned char fh[kFileHandleSize], uint32_t cookie,
                                    uint32_t& export_index);

}  // namespace testservers
