// What the pages save is what the driver stand-in takes when it loads.
#include "child_process.h"
#include "message_box.h"
#include "netdi.h"
#include "skerry_config.h"
#include "temp_machine.h"
#include "test_driver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The record is changed directly, without the pages, and the component is closed before the driver
// loads, so the values in the dump have to come from what the install saved.
TEST(NdiDriverSettings, TheDriverLoadedAfterAnInstallShowsTheNewSettings) {
    machine::TempMachine m;
    win::msgbox_script_install({});
    HNDI h = netdi::open_component("SKNPNDI.DLL", "SKERRYNDIPROC", "Skerryvane 95");
    ASSERT_TRUE(h);
    LPVOID data = nullptr;
    ASSERT_EQ(NdiGetPrivateData(h, &data), 0u);
    auto& c = *static_cast<ndi::SKERRY_CONFIG*>(data);
    c.map_char = '$';
    c.pmask = 0750;
    c.timeout = 60;
    c.cache_timeout = 100;
    c.lock_timeout = 3;
    ASSERT_EQ(netdi::install(h), 0);
    EXPECT_EQ(netdi::restart_requested(h), kNdiRestartSystem);
    netdi::close_component(h);
    win::msgbox_script_remove();

    driver::TestDriver drv;
    ASSERT_TRUE(drv.loaded());
    std::string out;
    // The exit code is asserted before the text is searched, and the dump is printed on failure.
    ASSERT_EQ(testservers::run_program({std::string(SK_BIN_DIR) + "/pcdrv", "dump"}, out), 0) << out;
    EXPECT_NE(out.find("map_char        '$'\n"), std::string::npos) << out;
    EXPECT_NE(out.find("pmask           750\n"), std::string::npos) << out;
    // The dump shows each of these numbers at five times its record value: 3 gives lock 15, 100
    // gives cache 500 and 60 gives drive 300.
    EXPECT_NE(out.find("timeouts        lock 15 cache 500 drive 300 "), std::string::npos) << out;
}

}  // namespace
