#include "ui_driver.h"

#include <atomic>

namespace win {
namespace {
std::atomic<int> g_active{0};
}

bool ui_driver_active() { return g_active.load() > 0; }

}  // namespace win

namespace win {
void ui_start_from_environment() {}
bool ui_finish() { return true; }
}  // namespace win
