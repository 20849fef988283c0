// The daemon's control commands, as they come in a control frame (see
// driver_frame.h: CTL_PING, CTL_DUMP, CTL_SEED, CTL_QUEUE, CTL_WAIT). The
// text is the caller's; every word is checked for what its place asks for
// (queue_words.h) and a bad one gets ST_INVALID_PARAMETER and a line that
// says why, with nothing queued or changed.
#pragma once

#include "driver_core.h"

#include <cstdint>
#include <string>

namespace driver {

// The answer text; status 0 or the reason's status.
std::string serve_control(DriverCore& core, uint8_t op, const std::string& text, uint16_t& status);

}  // namespace driver
