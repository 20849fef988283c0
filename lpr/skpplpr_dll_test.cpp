// SKPPLPR.DLL as its callers load it: the exports under their names and
// ordinals, and the small calls that need no network.
#include "lpr_args.h"
#include "modules.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

template <class F>
F* entry(HMODULE m, const char* name) {
    return reinterpret_cast<F*>(GetProcAddress(m, name));
}

TEST(SkpplprDll, ExportsItsEntriesByNameAndOrdinal) {
    machine::TempMachine pc;
    HMODULE m = LoadLibraryA("SKPPLPR.DLL");
    ASSERT_GE(m, HINSTANCE_ERROR);
    const struct {
        const char* name;
        WORD ordinal;
    } exports[] = {{"LPR_Init", 500},       {"LPR_Print", 501},           {"LPR_DeleteJob", 502},
                   {"LPR_GetQueue", 503},   {"LPR_FreeQueue", 504},       {"LPR_GetLastErrorText", 505},
                   {"LPR_CancelBlockingCall", 506}, {"WEP", 507},        {"WNWaitDlg", 510}};
    for (const auto& e : exports) {
        FARPROC by_name = GetProcAddress(m, e.name);
        EXPECT_NE(by_name, nullptr) << e.name;
        EXPECT_EQ(GetProcAddress(m, MAKEINTRESOURCEA(e.ordinal)), by_name) << e.name;
    }
    EXPECT_EQ(entry<decltype(LPR_Init)>(m, "LPR_Init")(0), 1);
    EXPECT_EQ(entry<decltype(WEP)>(m, "WEP")(0), 1);
    // Nothing to cancel: no call holds the wait dialog.
    EXPECT_EQ(entry<decltype(LPR_CancelBlockingCall)>(m, "LPR_CancelBlockingCall")(), 1u);
    // The attach loaded WinSock.
    EXPECT_NE(GetModuleHandleA("WSOCK32.DLL"), 0u);
    EXPECT_TRUE(FreeLibrary(m));
    EXPECT_EQ(GetModuleHandleA("WSOCK32.DLL"), 0u);
}

TEST(SkpplprDll, TheLastErrorTextIsCutToTheBufferAndItsLengthTold) {
    machine::TempMachine pc;
    HMODULE m = LoadLibraryA("SKPPLPR.DLL");
    ASSERT_GE(m, HINSTANCE_ERROR);
    auto print = entry<decltype(LPR_Print)>(m, "LPR_Print");
    auto text = entry<decltype(LPR_GetLastErrorText)>(m, "LPR_GetLastErrorText");
    char empty[8] = "x";
    EXPECT_EQ(text(empty, sizeof empty), 0u);
    EXPECT_STREQ(empty, "");
    // A host that resolves nowhere: its text comes from the DLL's own table.
    sk::jobarg job{"C:\\A.TXT", "no-such-host.invalid", "lp", 1, 'f', nullptr, nullptr, 1, 0, 0};
    sk::commonarg common{"alice", "pc1", 0, 1000, 5, 0, 0};
    EXPECT_EQ(print(&job, &common), 67);
    EXPECT_EQ(common.errorcode, 4914);
    char full[100];
    const std::uint32_t length = text(full, sizeof full);
    EXPECT_STREQ(full, "Can't resolve host name no-such-host.invalid");
    EXPECT_EQ(length, std::strlen(full));
    char small[6];
    EXPECT_EQ(text(small, sizeof small), length);
    EXPECT_STREQ(small, "Can't");
    FreeLibrary(m);
}

}  // namespace
