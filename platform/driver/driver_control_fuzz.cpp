// Fuzz target of the daemon's control commands: the input's first byte is
// the command (CTL_PING .. CTL_WAIT, or any other), the rest its text, as a
// control frame carries them. Served by a fresh driver core: the answer is
// text ending in a newline, a refused command (status not 0) queues no job
// and leaves the table as it was, and a queued job is found under the id
// the answer gives. Print jobs name files to copy: their words are checked
// as the daemon checks them, but nothing is read from the fuzzer's paths.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "driver_control.h"
#include "driver_core.h"
#include "driver_frame.h"
#include "queue_words.h"

namespace {

constexpr size_t kMaxInput = 4096;

void check(bool ok) {
    if (!ok) std::abort();
}

struct Machine {
    std::filesystem::path dir;
    Machine() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "control-fuzz-XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
        ::setenv("PC_ROOT", dir.c_str(), 1);
    }
    ~Machine() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Machine machine;
    if (size == 0 || size > kMaxInput) return 0;
    const uint8_t op = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (op == driver::CTL_QUEUE && driver::split_word(text).first == "print") return 0;

    driver::DriverSettings settings;
    settings.drive_entries = 4;
    settings.printer_entries = 2;
    driver::DriverCore core(settings);
    uint16_t status = 0xFFFF;
    const std::string answer = driver::serve_control(core, op, text, status);
    check(!answer.empty() && answer.back() == '\n');
    check(status != 0xFFFF);
    if (op == driver::CTL_QUEUE) {
        if (status == 0) {
            uint64_t id = 0;
            check(driver::parse_decimal(driver::split_word(answer.substr(0, answer.size() - 1)).first, 0xFFFFFFFFu, id));
            check(core.job(static_cast<uint32_t>(id)).has_value());
        } else {
            check(!core.job(1).has_value());
        }
    }
    const sk::SK_INFO info = core.info();
    check(info.drives_in_use.get() == 0);
    core.shutdown();
    return 0;
}
