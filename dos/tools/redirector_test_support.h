// Test helpers of the redirector tools: a stand-in PC with the driver
// loaded, drive entries installed and read back as the redirector holds
// them, and the numbers of "[n]" in SKDEBUG output.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dos_records.h"
#include "machine.h"
#include "mount.h"
#include "sk_request.h"
#include "temp_machine.h"
#include "test_driver.h"
#include "tool_run.h"

namespace tooltest {

// True when wanted appears in all in this order (other numbers between).
inline bool in_order(const std::vector<int>& all, const std::vector<int>& wanted) {
    size_t i = 0;
    for (int n : all)
        if (i < wanted.size() && n == wanted[i]) ++i;
    return i == wanted.size();
}

// The text with every "[n]" of the debug switch taken out.
inline std::string without_numbers(const std::string& out) {
    std::string s;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '[') {
            const size_t end = out.find(']', i);
            if (end != std::string::npos && end > i + 1 &&
                out.find_first_not_of("0123456789", i + 1) == end) {
                i = end;
                continue;
            }
        }
        s += out[i];
    }
    return s;
}

// A drive entry as the mount tool installs one (no server behind it
// unless the test gives its address).
inline sk::MNT_ENTRY drive_entry(char letter, const char* name, const char* dir) {
    sk::MNT_ENTRY e{};
    e.mnt_mark.set(sk::MNT_MARK);
    e.mnt_device = static_cast<uint8_t>(letter - 'a');
    e.mnt_pmask.set(0xFF00);
    std::strcpy(e.mnt_user, name);
    std::strcpy(e.dos.dir, dir);
    e.mnt_addr.set(0x7F000001);  // 127.0.0.1
    e.mnt_nfs_port.set(2049);
    e.mnt_timeout.set(25);
    e.mnt_max_transfer.set(8192);
    e.mnt_read_size.set(1024);
    e.mnt_write_size.set(1024);
    e.mnt_read_stream = 2;
    e.mnt_write_stream = 2;
    e.mnt_reply_overhead.set(24);
    e.mnt_root_attr.mode.set(040755);
    e.mnt_root_attr.uid.set(1001);
    e.mnt_root_attr.gid.set(100);
    const uint32_t groups[] = {200, 0xFFFFFFFEu};  // the primary group is not among them
    sk::write_entry_credential(e, 4242, "pc1", 1001, 100, groups);
    return e;
}

// Request 3 for a new drive entry.
inline uint16_t install(sk::MNT_ENTRY& e) {
    SK_DOS_REQUEST b = sk_block();
    b.word[0].set(DOS_MNT_PART);
    b.word[1].set(e.mnt_cred_len.get());
    return sk_send(b, sk::API32_CONNECT, {&e, DOS_MNT_PART}, {e.mnt_cred, e.mnt_cred_len.get()});
}

// The 562 bytes the redirector holds for a drive (empty when it has none).
inline std::vector<uint8_t> held_bytes(char letter) {
    sk::MNT_ENTRY e{};
    if (sk_read_drive(letter, e) != 0) return {};
    std::vector<uint8_t> out(reinterpret_cast<const uint8_t*>(&e), reinterpret_cast<const uint8_t*>(&e) + DOS_MNT_PART);
    out.insert(out.end(), e.mnt_cred, e.mnt_cred + sk::MNT_CRED_SIZE);
    return out;
}

inline sk::MNT_ENTRY held(char letter) {
    sk::MNT_ENTRY e{};
    EXPECT_EQ(sk_read_drive(letter, e), 0) << letter;
    return e;
}

inline sk::SK_INFO info_now() {
    sk::SK_INFO info{};
    EXPECT_EQ(sk_get_info(info), 0);
    return info;
}

// Offsets of the bytes that differ between two copies of a record.
inline std::vector<size_t> changed_offsets(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::vector<size_t> out;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) out.push_back(i);
    return out;
}

// A PC with the driver stand-in loaded and the catalogue beside the tools.
class ToolPc : public ::testing::Test {
protected:
    explicit ToolPc(const std::vector<std::string>& seeds = {"drive-entries=8", "printer-entries=2"})
        : driver_(seeds) {
        machine::set_setting("stack.loaded", "yes");
        machine::set_setting("stack.address", "10.11.12.13");
        machine::set_setting("lastdrive", "p");
        ::setenv("MORAVMSG", SK_BIN_DIR, 1);
        ::setenv("SKDEBUG", "1", 1);
    }
    ~ToolPc() override {
        ::unsetenv("MORAVMSG");
        ::unsetenv("SKDEBUG");
        ::unsetenv("MORAV");
    }
    void SetUp() override { ASSERT_TRUE(driver_.loaded()); }

    tooltest::Run run(const std::string& program, const std::vector<std::string>& args,
                      const std::string& input = "") {
        RunOptions o;
        o.input = input;
        return run_tool(program, args, o);
    }

    machine::TempMachine m_;
    driver::TestDriver driver_;
};

}  // namespace tooltest
