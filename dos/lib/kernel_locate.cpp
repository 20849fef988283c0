// Finding the stack kernel by its signature, the one gate every call goes
// through, and the exit, Ctrl-Break and abort handlers.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "dos_break.h"
#include "kernel_calls.h"
#include "kernel_gate.h"
#include "stack_kernel.h"

int16_t kernel_error = 0;
int16_t kernel_suberror = 0;

namespace {

constexpr int kFirstVector = 0x20;
constexpr int kLastVector = 0xDF;
constexpr char kSignature[6] = {'T', 'C', 'P', 'T', 'S', 'R'};

int g_vector = 0;        // the kernel's interrupt, 0 = not yet located
bool g_loaded = false;   // the first look-up succeeded
bool g_break_was_on = false;
bool g_handlers = false;

void restore_break() {
    if (g_break_was_on) dos_set_break_check(true);
}

// The handlers talk to the kernel only while one is located: going through
// the gate without one would look the kernel up again and, finding none,
// call exit() from inside the at-exit list.
void break_handler(int) {
    if (g_vector) kernel_break_cleanup();
    restore_break();
    ::_exit(1);  // the at-exit list (and so function 09h) is not run
}

void abort_handler(int) {
    if (g_vector) kernel_break_cleanup();
    restore_break();
    ::_exit(3);
}

}  // namespace

void kernel_exit_handler() {
    if (g_vector) kernel_exit_cleanup();
    restore_break();
}

int kernel_locate() {
    if (g_vector) return g_vector;
    int found = 0;
    for (int n = kFirstVector; n <= kLastVector && !found; ++n) {
        char sig[6];
        if (stack::read_vector_signature(n, sig) && std::memcmp(sig, kSignature, 6) == 0) found = n;
    }
    if (!found) return 0;
    g_vector = found;
    if (dos_get_break_check()) {
        g_break_was_on = true;
        dos_set_break_check(false);
    }
    if (!g_handlers) {
        g_handlers = true;
        std::atexit(kernel_exit_handler);
        std::signal(SIGABRT, abort_handler);
        std::signal(SIGINT, break_handler);
    }
    return g_vector;
}

void kernel_require() {
    if (kernel_locate()) return;
    std::printf("Morav resident module is not loaded; aborting program...\n");
    std::fflush(stdout);
    std::exit(255);
}

void kernel_ensure_loaded() {
    if (g_loaded) return;
    kernel_require();
    g_loaded = true;
}

bool kernel_saved_break_state() { return g_break_was_on; }

void kernel_forget_for_tests() {
    g_vector = 0;
    g_loaded = false;
    g_break_was_on = false;
    dos_break_reset();
}

bool kernel_gate(stack::Regs& r) {
    kernel_ensure_loaded();
    r.carry = false;
    if (!stack::raise_interrupt(g_vector, r)) {
        // The kernel went away under the program: nothing answers its vector.
        r.carry = true;
        r.ax = 24;  // "Bad system call"
    }
    if (r.carry) {
        kernel_error = static_cast<int8_t>(r.ax & 0xFF);
        kernel_suberror = static_cast<int8_t>(r.ax >> 8);
        return false;
    }
    return true;
}
