// The machine's hosts and services files, as Windows keeps them in its
// directory: one entry a line, fields parted by blanks and tabs, '#'
// beginning a comment that runs to the end of the line.
//
//   hosts:     address name [alias...]        127.0.0.1  localhost loopback
//   services:  name port/protocol [alias...]  nntp  119/tcp  readnews
//
// Names match without regard to case. A line that does not parse (a bad
// address or port, a field or line beyond the limits below) is skipped, as
// the real files' readers skip it; only the first kMaxNamesFileBytes of a
// file are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace winsock {

constexpr std::size_t kMaxNamesFileBytes = 1 << 20;
constexpr std::size_t kMaxNamesLine = 1024;
constexpr std::size_t kMaxNameLength = 255;
constexpr std::size_t kMaxAliases = 35;     // names after the first on one line
constexpr std::size_t kMaxHostAddresses = 35;

struct HostEntry {
    std::string name;                      // the first name of the first line found
    std::vector<std::string> aliases;      // the other names of that line
    std::vector<std::uint32_t> addresses;  // network order, in file order, no repeats
};

struct ServiceEntry {
    std::string name;
    std::vector<std::string> aliases;
    std::uint16_t port = 0;  // host order
    std::string protocol;
};

// Every line that names `name` gives its address (the first such line its
// names).
std::optional<HostEntry> find_host_by_name(std::string_view text, std::string_view name);
// The first line of `address` (network order).
std::optional<HostEntry> find_host_by_address(std::string_view text, std::uint32_t address);
// The first line whose name or alias is `name` and, when `protocol` is not
// empty, whose protocol is `protocol`.
std::optional<ServiceEntry> find_service(std::string_view text, std::string_view name, std::string_view protocol);

// The text of a file of the machine by its DOS path, at most
// kMaxNamesFileBytes; nullopt when it does not exist or cannot be read.
std::optional<std::string> read_machine_file(std::string_view dos_path);

}  // namespace winsock
