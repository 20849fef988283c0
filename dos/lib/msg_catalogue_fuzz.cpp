// Fuzz target of the message catalogue reader: the catalogue is the input
// after its first byte, behind a filler of 32 x that byte's value bytes, so
// that small inputs still place their entries across the reader's 4096-byte
// blocks. The first dozen numbers the catalogue seems to hold are looked up
// in the order met, then backwards (each look-up that goes back wraps to the start), in a
// full and in a small buffer: each result is a length within the buffer or
// one of the reader's failures, and the text is NUL-terminated and no longer
// than that length.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "msg_catalogue.h"
#include "temp_machine.h"

namespace {

// The catalogue's directory: MORAVMSG names a fresh machine's.
struct Directory : machine::TempMachine {
    Directory() { ::setenv("MORAVMSG", dir().c_str(), 1); }
    ~Directory() { msg_file_close(); }
};

void look_up(unsigned number, size_t size) {
    std::vector<char> buf(size + 16, 'x');
    const int rc = msg_file_read(number, buf.data(), size);
    if (rc == msg_err_dos || rc == msg_err_too_long || rc == msg_err_no_entry) {
        if (buf[0] != '\0') std::abort();
        return;
    }
    if (rc < 0 || static_cast<size_t>(rc) >= size) std::abort();
    const void* end = std::memchr(buf.data(), '\0', size);
    if (!end || std::strlen(buf.data()) > static_cast<size_t>(rc)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Directory d;
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    {
        std::ofstream f(d.dir() / "fuzz.msg", std::ios::binary | std::ios::trunc);
        f << std::string(size_t{data[0]} * 32, '.') << text;
    }
    if (msg_file_open("fuzz.msg") != 0) std::abort();
    // The numbers behind each "$$" (65535 and beyond as well), and a few more.
    std::vector<unsigned> numbers;
    for (size_t at = text.find("$$"); at != std::string::npos && numbers.size() < 12; at = text.find("$$", at + 2)) {
        size_t p = at + 2;
        while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
        unsigned long n = 0;
        while (p < text.size() && text[p] >= '0' && text[p] <= '9' && n < 1000000) n = n * 10 + unsigned(text[p++] - '0');
        numbers.push_back(static_cast<unsigned>(n));
    }
    for (unsigned n : {0u, 1u, 65535u, 65536u}) numbers.push_back(n);
    for (unsigned n : numbers) look_up(n, 4096);
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) look_up(*it, 6);
    msg_file_close();
    return 0;
}
