/*
 * Reads the process environment; an unset name gives nullopt, while a variable set to nothing
 * gives an empty string.
 */
#include "dos_env.h"

#include <cstdlib>

namespace dos {

std::optional<std::string> get_env(std::string_view name) {
    const char* v = std::getenv(std::string(name).c_str());
    if (!v) return std::nullopt;
    return std::string(v);
}

}  // namespace dos
