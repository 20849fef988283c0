// Names that come from files, the registry or the driver's table may hold
// control characters (an escape sequence, a line break). The stand-ins'
// commands print them through shown_text, so that such a name can neither
// drive the terminal nor fake a line of the listing.
#pragma once

#include <string>
#include <string_view>

namespace machine {

// The text with every control character (below 0x20, and 0x7F) as \xHH and
// a backslash that begins such a form doubled; everything else as it stands.
std::string shown_text(std::string_view text);

}  // namespace machine
