/*
 * Holds the debug switch and prints catalogue texts by number. Opening sets the switch from the
 * environment, where the presence of a variable counts and not its value; printing takes the text
 * from the reader and writes it out literally.
 */
#include <cstdio>
#include <string>

#include "dos_env.h"
#include "msg_catalogue.h"

namespace {
bool g_debug = false;
constexpr size_t kTextBuffer = 512;
}  // namespace

bool msg_debug_enabled() { return g_debug; }
void msg_set_debug(bool on) { g_debug = on; }

int msg_open_catalogue() {
    g_debug = dos::get_env("SKDEBUG").has_value() || dos::get_env("skdebug").has_value();
    int rc = msg_file_open("skerry.msg");
    if (rc != 0) std::fputs("ERROR: Can't open message file \"skerry.msg\"\n", stdout);
    return rc;
}

void msg_write_literal(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        out += *p;
        // "%%%" gives "%%": a pair, then a single one.
        if (p[0] == '%' && p[1] == '%') ++p;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

int msg_print(unsigned number) {
    if (g_debug) std::printf("[%u]", number);
    char text[kTextBuffer];
    int n = msg_file_read(number, text, sizeof text);
    if (n > 0) msg_write_literal(text);
    return n;
}
