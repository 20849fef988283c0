/*
 * Counts allocations and answers for each whether it must fail: fail_allocation sets the failing
 * number, allocation_must_fail counts up to it, and one mutex guards the shared numbers.
 */
#include "memory_faults.h"

#include "machine.h"

#include <mutex>

namespace win {
namespace {

std::mutex g_mutex;
unsigned long g_count = 0;
unsigned long g_fail_at = 0;  // allocation number that fails, 0 = none
bool g_and_after = false;
std::once_flag g_setting;

void read_setting() {
    long n = machine::setting_number("memory.fail_allocation", 0);
    if (n > 0) {
        std::lock_guard lock(g_mutex);
        if (g_fail_at == 0) g_fail_at = static_cast<unsigned long>(n);
    }
}

}  // namespace

void fail_allocation(unsigned long nth, bool and_after) {
    std::call_once(g_setting, [] {});  // an armed test wins over the setting
    std::lock_guard lock(g_mutex);
    // Stored as an absolute number: with 5 allocations counted, `nth` 2 stores 7.
    g_fail_at = nth ? g_count + nth : 0;
    g_and_after = nth && and_after;
}

unsigned long allocation_count() {
    std::lock_guard lock(g_mutex);
    return g_count;
}

bool allocation_must_fail() {
    std::call_once(g_setting, read_setting);
    std::lock_guard lock(g_mutex);
    ++g_count;
    if (g_fail_at == 0) return false;
    if (g_count == g_fail_at) {
        // A single failure disarms itself, so the next allocation succeeds.
        if (!g_and_after) g_fail_at = 0;
        return true;
    }
    return g_and_after && g_count > g_fail_at;
}

}  // namespace win
