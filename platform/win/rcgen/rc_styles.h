// The named numbers a resource script may use in styles and keys: window,
// dialog and control styles and virtual keys, with their published values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rcgen {

// The value of a name ("WS_TABSTOP", "VK_F1") or of a number ("0x80",
// "12"); nullopt for neither.
std::optional<std::uint32_t> named_value(const std::string& word);

}  // namespace rcgen
