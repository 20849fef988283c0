// The exit status of a DOS tool's result: -1 (a refusal) ends with 255, a
// status that an exit status cannot carry too (a multiple of 256 would read
// as success), every other status as it is.
#pragma once

constexpr int tool_exit_status(int result) { return result >= 0 && result <= 255 ? result : 255; }
