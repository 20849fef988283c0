#include "error_mode.h"

#include <atomic>

namespace {
std::atomic<UINT> g_mode{0};
}

UINT SetErrorMode(UINT mode) { return g_mode.exchange(mode); }
