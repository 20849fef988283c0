// The words of `pcdrv queue` and of the daemon's queue and wait commands:
// what counts as a number and as a name. Both ends check, so that a word
// that is neither is refused instead of read as 0, cut at its first blank
// or clamped to the largest number.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

namespace driver {

// The longest a `pcdrv queue --wait` may wait in the daemon.
inline constexpr uint32_t MAX_WAIT_MS = 600000;

// Decimal digits only, at most max.
bool parse_decimal(std::string_view text, uint64_t max, uint64_t& out);

// A host name: 1 to 79 letters, digits, '.', '-' and '_' (what a resolve
// job can carry).
bool is_host_name(std::string_view text);

// A printer queue name: 1 to 75 printable characters other than a blank.
bool is_queue_name(std::string_view text);

// The first blank-separated word and the rest after the blanks behind it.
std::pair<std::string_view, std::string_view> split_word(std::string_view text);

}  // namespace driver
