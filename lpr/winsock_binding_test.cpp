// The library on a PC whose WinSock lacks an entry or will not start: the
// DLL is left unloaded and every call fails with its own result.
#include "lpr_test_support.h"
#include "lpr_texts.h"
#include "machine.h"
#include "modules.h"
#include "winsock_binding.h"

#include <gtest/gtest.h>

namespace {

using namespace lpr_test;

// The module check comes last, so it covers the three calls too: none of them may leave
// WSOCK32.DLL loaded after failing.
void expect_every_call_fails(PrintMachine& pc) {
    Call c(pc.file("a.txt", "x"));
    EXPECT_EQ(c.print(), 59);
    EXPECT_EQ(c.common.errorcode, lpr::kNetworkError);
    EXPECT_EQ(last_error(), "Network error");
    sk::commonarg common{};
    common.user = "alice";
    common.reply_timeout = 1000;
    char* listing = nullptr;
    sk::queuearg q{"127.0.0.1", "lp", &listing};
    EXPECT_EQ(lpr::get_queue(q, common), 50);
    EXPECT_EQ(listing, nullptr);
    sk::deletearg d{"127.0.0.1", "lp", 5};
    EXPECT_EQ(lpr::delete_job(d, common), 50);
    EXPECT_EQ(GetModuleHandleA("WSOCK32.DLL"), 0u);
}

// setsockopt is the last name looked up, index 19, so WSAStartup has already succeeded when the
// lookup fails. LoadWinsock must then undo both steps, with WSACleanup and FreeLibrary.
TEST(WinsockBinding, AMissingEntryLeavesWinsockUnloaded) {
    PrintMachine pc;
    ASSERT_TRUE(machine::set_setting("modules.missing_exports", "wsock32.dll!setsockopt"));
    EXPECT_EQ(lpr::LoadWinsock(), 1);
    expect_every_call_fails(pc);
}

// The start fails at index 0, before any other name is looked up; the DLL is freed without
// WSACleanup, since no start succeeded.
TEST(WinsockBinding, AStackThatWillNotStartLeavesItUnloaded) {
    PrintMachine pc;
    ASSERT_TRUE(machine::set_setting("winsock.startup_error", "10091"));
    EXPECT_EQ(lpr::LoadWinsock(), 1);
    expect_every_call_fails(pc);
}

TEST(WinsockBinding, LoadsOnceAndStartsForEachCall) {
    PrintMachine pc;
    ASSERT_EQ(lpr::LoadWinsock(), 0);
    const HMODULE module = GetModuleHandleA("WSOCK32.DLL");
    EXPECT_NE(module, 0u);
    EXPECT_EQ(lpr::LoadWinsock(), 0);
    // The second load returns before LoadLibraryA, so the count stays at 1 and the single
    // FreeLibrary in UnloadWinsock drops the module.
    EXPECT_EQ(GetModuleUsage(module), 1);
    ASSERT_EQ(lpr::WinsockStartup(), 0);
    lpr::WinsockCleanup();
    lpr::UnloadWinsock();
    EXPECT_EQ(GetModuleHandleA("WSOCK32.DLL"), 0u);
}

}  // namespace
