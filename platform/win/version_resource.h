// Version resources in the 16-bit layout that VerQueryValue walks: each
// block is a 16-bit total length, a 16-bit value length, its NUL-ended
// ANSI key, its value and its child blocks, every part starting on a
// 4-byte boundary. The root block "VS_VERSION_INFO" holds the fixed file
// information; its children "StringFileInfo" (one table per language and
// code page, each holding named texts) and "VarFileInfo" (the translation
// list) follow.
//
// The resource compiler builds them (build_version_resource) and puts each
// module's into the ELF section ".sk_version" of its file, where
// GetFileVersionInfo finds it without loading the module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace win {

constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;

struct FixedFileInfo {
    std::uint32_t dwSignature;
    std::uint32_t dwStrucVersion;
    std::uint32_t dwFileVersionMS;  // major << 16 | minor
    std::uint32_t dwFileVersionLS;  // third << 16 | fourth
    std::uint32_t dwProductVersionMS;
    std::uint32_t dwProductVersionLS;
    std::uint32_t dwFileFlagsMask;
    std::uint32_t dwFileFlags;
    std::uint32_t dwFileOS;
    std::uint32_t dwFileType;
    std::uint32_t dwFileSubtype;
    std::uint32_t dwFileDateMS;
    std::uint32_t dwFileDateLS;
};
static_assert(sizeof(FixedFileInfo) == 52);

struct VersionFields {
    std::uint16_t file_version[4] = {};
    std::uint16_t product_version[4] = {};
    std::uint32_t file_flags = 0;
    std::uint32_t file_os = 0x00010001;  // VOS_DOS_WINDOWS16
    std::uint32_t file_type = 2;         // VFT_DLL
    std::uint16_t language = 0x0409;     // U.S. English
    std::uint16_t code_page = 1252;      // Windows ANSI
    std::vector<std::pair<std::string, std::string>> strings;  // name, text
};

std::vector<std::uint8_t> build_version_resource(const VersionFields& fields);

// VerQueryValue's walk: the value of the block that `sub_block` names
// (a backslash alone: the root; keys without regard to case), inside
// `data` of `size` bytes; "\VarFileInfo\Translation" and
// "\StringFileInfo\040904E4\CompanyName" name the others. False when
// the path names no block or the bytes are malformed; nothing outside the
// bytes is read.
bool query_version_value(const std::uint8_t* data, size_t size, std::string_view sub_block,
                         const std::uint8_t*& value, size_t& value_size);

}  // namespace win
