// The start that SKLS and SKCHMOD share: help and version for a single
// argument, the catalogue, the redirector, and SK_INFO read once.
#pragma once

#include "mount.h"

// -1 to go on with info read; otherwise the exit status to end with.
[[nodiscard]] int attr_tool_start(int argc, char** argv, void (*print_usage)(), sk::SK_INFO& info);
