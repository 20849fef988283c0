// Fuzz target of the morav.ini reader: the input is the whole file, with a
// continuation file C:\CONT.INI beside it that "[--> cont.ini]" can name.
// The target walks every section header and every value the reader finds,
// as the tools' look-ups do, with the value flags taken from the input's
// length; every walk must end (a bounded number of steps), every value must
// fit the room given, and no handle may stay open after ini_close. Inputs
// holding '/' are skipped: a continuation path beginning with '/' is a host
// path, and the fuzzer should not read the host's files.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "dos_drives.h"
#include "dos_files.h"
#include "ini_file.h"
#include "machine.h"
#include "temp_machine.h"

namespace {

constexpr int kMaxSteps = 20000;  // far more than a 4 kB file has lines

std::string g_file;

void check(bool ok) {
    if (!ok) std::abort();
}

// The machine the reader's files live on, with the continuation file.
struct Machine : machine::TempMachine {
    Machine() {
        ::unsetenv("MORAV");
        std::ofstream(machine::drive_root('c') / "CONT.INI", std::ios::binary)
            << "[morav general]\nuser = cont\n[continuation-file morav.ini]\n[morav skerry]\nkey=1\n= 2\n";
        g_file = (dir() / "morav.ini").string();
    }
};

void walk_values(int flags, int size) {
    char key[ini_word_size] = "";
    char out[ini_line_size];
    for (int step = 0;; ++step) {
        check(step < kMaxSteps);
        key[0] = '\0';
        std::memset(out, 'x', sizeof out);
        if (!ini_get_value(key, -1, out, size, flags)) break;
        check(std::strlen(out) < static_cast<size_t>(size) && std::strlen(key) < ini_word_size);
    }
}

struct Header {
    char words[3][ini_word_size];
};

// Every header in turn, each section's values read as they come; then each
// header asked again by the words found, as a tool asks for its section.
void walk(int flags, int size) {
    static Header found[64];
    int count = 0;
    int how = ini_section_rescan;
    for (int step = 0;; ++step) {
        check(step < kMaxSteps);
        Header h{};
        if (!ini_find_section(h.words[0], h.words[1], h.words[2], how)) break;
        walk_values(flags, size);
        if (count < 64) found[count++] = h;
        how = ini_section_next;
    }
    for (int i = 0; i < count; ++i) {
        // Flags 0 may answer from the search before (a cached "not found"
        // too); the rescan must find the header again.
        Header h = found[i];
        (void)ini_find_section(h.words[0], h.words[1], h.words[2], 0);
        h = found[i];
        check(ini_find_section(h.words[0], h.words[1], h.words[2], ini_section_rescan) == 1 ||
              std::strlen(h.words[0]) == ini_word_size - 1 || std::strlen(h.words[1]) == ini_word_size - 1 ||
              std::strlen(h.words[2]) == ini_word_size - 1);
        char key[ini_word_size] = "user";
        char out[16];
        (void)ini_get_value(key, 1, out, sizeof out, flags);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Machine machine;
    if (std::memchr(data, '/', size)) return 0;
    {
        std::ofstream f(g_file, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    dos::reset_drive_state();
    const int flags = static_cast<int>((size % 16) << 4);
    const int room = size % 2 ? 8 : ini_line_size;
    if (ini_open(g_file.c_str())) {
        walk(flags, room);
        char out[ini_word_size];
        (void)ini_get("general", "host-name", out, sizeof out);
        (void)ini_get_named(g_file.c_str(), "morav", "skerry", nullptr, "user", "nobody", out, sizeof out);
        check(std::strlen(out) < sizeof out);
    }
    ini_close();
    check(dos::open_handle_count() == 0);
    return 0;
}
