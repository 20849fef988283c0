/*
 * Checks the provider loader by its visible effects: the attach and detach lines in debug.log,
 * entries found or missing by ordinal, and the error for an absent DLL. A second test calls an
 * MPR.DLL export found by name, without a Provider record.
 */
#include "provider.h"

#include "machine.h"
#include "np_ordinals.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

namespace {

TEST(Router, LoadsAProviderRunsItsAttachAndDetachAndFindsEntriesByOrdinal) {
    machine::TempMachine m;
    router::Provider p;
    ASSERT_EQ(router::load_provider("TESTNP.DLL", p), 0u);
    EXPECT_EQ(m.read("debug.log"), "testnp attach\n");
    auto caps = reinterpret_cast<DWORD (*)(DWORD)>(router::provider_entry(p, router::kNPGetCaps));
    ASSERT_NE(caps, nullptr);
    // The test provider answers 1 for index 12 and 0 otherwise, so this also shows that the
    // argument arrived.
    EXPECT_EQ(caps(12), 1u);
    EXPECT_EQ(router::provider_entry(p, router::kNPLogon), nullptr);
    router::unload_provider(p);
    EXPECT_EQ(m.read("debug.log"), "testnp attach\ntestnp detach\n");
    EXPECT_EQ(router::load_provider("NONE.DLL", p), ERROR_FILE_NOT_FOUND);
}

TEST(Router, IsMprDllByName) {
    HMODULE h = LoadLibraryA("MPR.DLL");
    ASSERT_GE(h, HINSTANCE_ERROR);
    auto get = reinterpret_cast<DWORD (*)(LPSTR, LPDWORD, LPDWORD)>(GetProcAddress(h, "NPSDeviceGetNumberA"));
    ASSERT_NE(get, nullptr);
    char name[] = "LPT2";
    DWORD number = 0, type = 0;
    EXPECT_EQ(get(name, &number, &type), 0u);
    EXPECT_EQ(number, 2u);
    FreeLibrary(h);
}

}  // namespace
