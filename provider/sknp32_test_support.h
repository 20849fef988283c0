// Test support for the provider's start-up tests: registry values, the
// helper's stand-in on the machine's search path, and `pcdrv dump`.
#pragma once

#include "machine.h"
#include "registry.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

namespace sknp32_test {

inline void reg_put(const char* key, const char* name, DWORD type, const void* data, DWORD size) {
    HKEY h = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr), 0);
    if (name) {
        ASSERT_EQ(RegSetValueExA(h, name, 0, type, static_cast<const BYTE*>(data), size), 0);
    }
    RegCloseKey(h);
}
inline void reg_sz(const char* key, const char* name, const char* text) {
    reg_put(key, name, REG_SZ, text, static_cast<DWORD>(std::strlen(text) + 1));
}
inline void reg_bin32(const char* key, const char* name, int32_t v) { reg_put(key, name, REG_BINARY, &v, 4); }
inline void reg_key(const char* key) { reg_put(key, nullptr, 0, nullptr, 0); }

// Whether `name` exists under `key`, and its text.
inline bool reg_text(const char* key, const char* name, std::string& text) {
    HKEY h = 0;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &h) != 0) return false;
    char buf[256] = {};
    DWORD type = 0, size = sizeof buf - 1;
    LONG e = RegQueryValueExA(h, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(h);
    text = buf;
    return e == 0;
}

inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Puts the helper's stand-in into the machine's system directory, which
// the process starter searches before the PATH and the build's programs.
inline void install_fake_helper() {
    std::filesystem::copy_file(SK_FAKE_HELPER, machine::system_dir() / "skhelper",
                               std::filesystem::copy_options::overwrite_existing);
}

inline std::filesystem::path helper_log() { return machine::root() / "skhelper.ran"; }

// Waits for the helper's stand-in to have run: up to 30 seconds, so that a
// start under a loaded machine (sanitizers, many tests at once) still counts.
inline std::string wait_helper_log() {
    for (int i = 0; i < 3000; ++i) {
        std::string s = read_file(helper_log());
        if (!s.empty()) return s;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

// The output of `pcdrv dump` on the current machine.
inline std::string pcdrv_dump() {
    std::filesystem::path out = machine::root() / "dump.txt";
    std::string prog = std::string(SK_BIN_DIR) + "/pcdrv";
    char dump[] = "dump";
    char* argv[] = {prog.data(), dump, nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return {};
    int st = 0;
    waitpid(pid, &st, 0);
    return read_file(out);
}

}  // namespace sknp32_test
