/*
 * Keeps the break check in one atomic that is filled from the machine's setting on the first read;
 * setting the check earlier means the setting is not consulted until a reset.
 */
#include "dos_break.h"

#include <atomic>
#include <string>

#include "machine.h"

namespace {

std::atomic<int> g_state{-1};  // -1: not yet read from the machine

bool initial_state() {
    auto v = machine::setting("break");
    // Only these four spellings mean on; "On" or an absent setting means off.
    return v && (*v == "on" || *v == "ON" || *v == "yes" || *v == "1");
}

}  // namespace

bool dos_get_break_check() {
    int s = g_state.load();
    if (s < 0) {
        s = initial_state() ? 1 : 0;
        g_state.store(s);
    }
    return s == 1;
}

void dos_set_break_check(bool on) { g_state.store(on ? 1 : 0); }

void dos_break_reset() { g_state.store(-1); }
