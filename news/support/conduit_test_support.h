// Test support for the wrapper's builds: each test runs against both DLLs
// from one table, binds the seven calls by name as the news reader does,
// and runs its calls on a 16-bit task (testdata/conduit_jobs.h).
#pragma once

#include "conduit.h"
#include "conduit_jobs.h"
#include "line_peer.h"
#include "message_box.h"
#include "modules.h"
#include "temp_machine.h"
#include "window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace conduit_test {

using namespace conduit;

struct BuildCase {
    const char* dll;
    bool async;
};

inline const BuildCase kBuilds[] = {{"conduit.dll", false}, {"conduitasync.dll", true}};

// How CTest names each case.
inline void PrintTo(const BuildCase& b, std::ostream* out) { *out << b.dll; }

inline std::string build_name(const ::testing::TestParamInfo<BuildCase>& info) {
    return info.param.async ? "conduitasync" : "conduit";
}

// The seven calls of one loaded build.
struct Calls {
    ConnectProc connect = nullptr;
    GetcharProc getchar = nullptr;
    PutDataProc put_data = nullptr;
    HandleProc close = nullptr;
    GetHostNameProc gethostname = nullptr;
    PutDataProc put_data_buffered = nullptr;
    HandleProc put_data_flush = nullptr;
};

class ConduitTest : public ::testing::TestWithParam<BuildCase> {
protected:
    void SetUp() override {
        module_ = LoadLibraryA(GetParam().dll);
        ASSERT_GE(module_, HINSTANCE_ERROR) << GetParam().dll;
        FARPROC* slots[7] = {
            reinterpret_cast<FARPROC*>(&calls_.connect),     reinterpret_cast<FARPROC*>(&calls_.getchar),
            reinterpret_cast<FARPROC*>(&calls_.put_data),    reinterpret_cast<FARPROC*>(&calls_.close),
            reinterpret_cast<FARPROC*>(&calls_.gethostname), reinterpret_cast<FARPROC*>(&calls_.put_data_buffered),
            reinterpret_cast<FARPROC*>(&calls_.put_data_flush)};
        for (int i = 0; i < 7; ++i) {
            *slots[i] = GetProcAddress(module_, kEntryNames[i]);
            ASSERT_NE(*slots[i], nullptr) << kEntryNames[i];
        }
        // A box that no test expects is journalled and answered at once.
        win::msgbox_script_install({});
        write_windows_file("HOSTS", "127.0.0.1 peerhost\n");
    }
    void TearDown() override {
        win::msgbox_script_remove();
        if (module_ >= HINSTANCE_ERROR) FreeLibrary(module_);
    }

    bool async() const { return GetParam().async; }
    const Calls& c() const { return calls_; }
    HMODULE module() const { return module_; }

    void write_windows_file(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(machine_.dir() / "WINDOWS");
        std::ofstream(machine_.dir() / "WINDOWS" / name, std::ios::binary | std::ios::trunc) << text;
    }

    // Starts the peer and names its port "linepeer" in the services file
    // (which names no other).
    void start_peer(testservers::LinePeer& peer, const std::vector<std::string>& options) {
        ASSERT_TRUE(peer.start(options)) << peer.error();
        write_windows_file("SERVICES", "linepeer " + std::to_string(peer.port()) + "/tcp\n");
    }

    // Reads up to and including a line feed (at most 4096 characters): the
    // wrapper's result, the line in `line`.
    Result read_line(Handle h, std::string& line, std::uint16_t dont_wait = 0) {
        line.clear();
        for (int i = 0; i < 4096; ++i) {
            char ch = 0;
            Result r = calls_.getchar(h, dont_wait, &ch);
            if (r) return r;
            line += ch;
            if (ch == '\n') return CONDUIT_OK;
        }
        return CONDUIT_ERR_INVALID_ARGUMENT;
    }

    // Sends a line to an echoing peer and reads it back.
    void expect_echo(Handle h, const std::string& text) {
        ASSERT_EQ(calls_.put_data(h, text.data(), static_cast<std::uint32_t>(text.size())), 0);
        std::string line;
        EXPECT_EQ(read_line(h, line), 0);
        EXPECT_EQ(line, text);
    }

    // Whether the asynchronous build's window class stands now.
    bool class_registered() const {
        WNDCLASSA wc{};
        return GetClassInfoA(module_, "ConduitClass", &wc) != FALSE;
    }

    // The texts of the boxes shown since the script was installed.
    static std::vector<std::string> box_texts() {
        std::vector<std::string> out;
        for (const auto& b : win::msgbox_journal()) {
            EXPECT_EQ(b.caption, "CONDUIT.DLL Error");
            EXPECT_EQ(b.style & MB_ICONMASK, MB_ICONSTOP);
            out.push_back(b.text);
        }
        return out;
    }

private:
    machine::TempMachine machine_;
    HMODULE module_ = 0;
    Calls calls_;
};

}  // namespace conduit_test
