// Finds a named section in an ELF file (64-bit, little-endian, as the
// build makes modules) without loading it: GetFileVersionInfo reads a
// module's version resource this way. Every offset and size in the file is
// checked against the file before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// Reads `length` bytes at `offset` into `out`; false past the end.
using ReadAt = std::function<bool(std::uint64_t offset, size_t length, void* out)>;

// The section's bytes (at most `max` of them: a larger section counts as
// missing); false when the file is no ELF file of that kind or has no such
// section.
[[nodiscard]] bool elf_section(const ReadAt& read, std::uint64_t file_size, std::string_view name, size_t max,
                               std::vector<std::uint8_t>& out);
[[nodiscard]] bool elf_file_section(const std::string& host_path, std::string_view name, size_t max,
                                    std::vector<std::uint8_t>& out);

}  // namespace win
