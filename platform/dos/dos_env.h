// The DOS environment block of the running program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dos {

// The value of an environment entry "NAME=value", exactly as named (DOS
// keeps names as written; callers ask each spelling they accept).
std::optional<std::string> get_env(std::string_view name);

}  // namespace dos
