// SKNP32.DLL loaded as the router loads it: its DllMain runs the start-up
// on attach and the shutdown on detach. The test reaches the provider only
// through the router and reads the driver back through `pcdrv dump`.
#include "provider.h"
#include "registry_settings.h"
#include "scripted_boxes.h"
#include "sknp32_test_support.h"
#include "temp_machine.h"
#include "test_driver.h"
#include "winsock_startup.h"

#include <gtest/gtest.h>

using namespace sknp32_test;
using sknp32::kLogonKey;
using sknp32::kMstcpKey;
using sknp32::kTimeZoneKey;

namespace {

// The socket library is counted per process: it answers while the
// provider holds a start-up of it.
bool socket_library_started() {
    char name[64];
    return winsock::gethostname(name, sizeof name) == 0;
}

TEST(Sknp32Dll, TheRoutersLoadStartsTheProvider) {
    machine::TempMachine m;
    driver::TestDriver drv({"flags=0x0002"});
    ASSERT_TRUE(drv.loaded());
    reg_sz(kLogonKey, "PrimaryProvider", "");
    reg_sz(kMstcpKey, "NameServer", "10.1.2.3");
    reg_bin32(kTimeZoneKey, "Bias", -60);
    reg_bin32(kTimeZoneKey, "DaylightBias", 0);
    reg_sz(sknp32::kSkerryConfigKey, "central-authentication", "0");
    ASSERT_TRUE(machine::set_setting("winsock.hostname", "beta.example.net"));
    install_fake_helper();

    win::ScriptedBoxes boxes;
    router::Provider p;
    ASSERT_EQ(router::load_provider("SKNP32.DLL", p), 0u);
    EXPECT_EQ(wait_helper_log(), "ran detached\n");
    const std::string dump = pcdrv_dump();
    EXPECT_NE(dump.find("flags           0x0002\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("tmoffset        -60\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("local name      beta.example.net\n  logon user      \n  dns server      10.1.2.3\nMount"),
              std::string::npos)
        << dump;
    std::string primary;
    ASSERT_TRUE(reg_text(kLogonKey, "PrimaryProvider", primary));
    EXPECT_EQ(primary, "Skerryvane");
    EXPECT_TRUE(socket_library_started());
    router::unload_provider(p);
    EXPECT_FALSE(socket_library_started());
    EXPECT_EQ(read_file(machine::root() / "debug.log"), "");
}

TEST(Sknp32Dll, AFailedStartKeepsTheLibraryLoaded) {
    machine::TempMachine m;
    win::ScriptedBoxes boxes({IDOK});
    router::Provider p;
    ASSERT_EQ(router::load_provider("SKNP32.DLL", p), 0u);
    ASSERT_EQ(boxes.journal().size(), 1u);
    EXPECT_EQ(boxes.journal()[0].text, "Skerryvane has not been loaded\n");
    EXPECT_NE(GetModuleHandleA("SKNP32.DLL"), 0u);
    EXPECT_FALSE(socket_library_started());
    router::unload_provider(p);
    EXPECT_EQ(GetModuleHandleA("SKNP32.DLL"), 0u);
}

}  // namespace
