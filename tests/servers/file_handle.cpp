/*
 * Packs a file's identity into a fixed 32-byte handle and unpacks it, refusing bytes whose tag,
 * cookie or zero tail differ; writer and reader must keep the same offsets.
 */
#include "file_handle.h"

#include <cstring>

namespace testservers {

namespace {
void put32(unsigned char* p, uint32_t v) {
  p[0] = v >> 24; p[1] = v >> 16; p[2] = v >> 8; p[3] = v;
}
uint32_t get32(const unsigned char* p) {
  // Widened before shifting, since a byte of 0x80 or more shifted by 24 would not fit a signed
  // int.
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
}  // namespace

void make_file_handle(uint32_t cookie, uint32_t export_index, uint64_t inode,
                      unsigned char out[kFileHandleSize], uint32_t node) {
  std::memset(out, 0, kFileHandleSize);
  std::memcpy(out, "SKFH", 4);
  put32(out + 4, cookie);
  put32(out + 8, export_index);
  // Inode 0x100000002 is stored as 1 here and 2 at offset 16.
  put32(out + 12, static_cast<uint32_t>(inode >> 32));
  put32(out + 16, static_cast<uint32_t>(inode));
  put32(out + 20, node);
}

bool read_file_handle(const unsigned char fh[kFileHandleSize], uint32_t cookie, FileHandle& out) {
  if (std::memcmp(fh, "SKFH", 4) != 0 || get32(fh + 4) != cookie) return false;
  // Checked before out is written, so a refused handle leaves it unchanged.
  for (unsigned i = 24; i < kFileHandleSize; ++i)
    if (fh[i] != 0) return false;
  out.export_index = get32(fh + 8);
  out.inode = uint64_t(get32(fh + 12)) << 32 | get32(fh + 16);
  out.node = get32(fh + 20);
  return true;
}

bool read_file_handle(const unsigned char fh[kFileHandleSize], uint32_t cookie,
                      uint32_t& export_index) {
  FileHandle h;
  // The FileHandle argument selects the full reader above, not this overload.
  if (!read_file_handle(fh, cookie, h)) return false;
  export_index = h.export_index;
  return true;
}

}  // namespace testservers
