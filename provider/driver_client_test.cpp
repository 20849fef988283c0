/*
 * Runs the client against a test driver: the device missing, a full connect and disconnect of a
 * printer, and a driver with another signature. The client's handle outlives a single test, so the
 * tests that open it close it at their end; otherwise the next one would start with an open
 * client.
 */
#include "driver_client.h"

#include "machine.h"
#include "message_box.h"
#include "temp_machine.h"
#include "test_driver.h"
#include "test_probe_helper.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace sk;

namespace {

TEST(DriverClient, NotLoadedOpenGivesFileNotFound) {
    machine::TempMachine m;
    EXPECT_EQ(sk_driver_open(), 2u);
    EXPECT_FALSE(sk_driver_is_open());
    // Can stay uninitialised, because the client writes the record only on SK_OK.
    SK_INFO info;
    EXPECT_EQ(sk_get_sk_info(info), SK_NOT_LOADED);
}

TEST(DriverClient, ConnectFindAndDisconnect) {
    machine::TempMachine m;
    driver::TestDriver drv;
    ASSERT_TRUE(drv.loaded());
    ASSERT_EQ(sk_driver_open(), 0u);
    SK_INFO info{};
    ASSERT_EQ(sk_get_sk_info(info), SK_OK);
    // Changes one field of the record just read, so that writing it back keeps the driver's other
    // values.
    set_local_name(info, "pc1");
    ASSERT_EQ(sk_set_sk_info(info), SK_OK);

    driver::ProbeHelper helper;  // the LPD takes the queue
    ConnectParams p;
    p.type = CONNECT_LPR_PRINTER;
    p.has_device = true;
    p.device = 1;  // LPT2
    p.user = "nobody";
    p.remote = "\\\\127.0.0.1\\lp";
    ASSERT_EQ(sk_connect(p), SK_OK);
    MNT_ENTRY e{};
    ASSERT_EQ(sk_get_mnt_by_device(1, true, e), SK_OK);
    EXPECT_EQ(field_text(e.mnt_printer), "lp");
    // The credential names the machine the provider wrote into SK_INFO.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(e.mnt_cred + 16), 3), "pc1");
    MNT_ENTRY by_name{};
    ASSERT_EQ(sk_get_mnt_by_name("\\\\127.0.0.1\\lp", false, true, by_name), SK_OK);
    // Both lookups must return the same record, byte for byte.
    EXPECT_EQ(std::memcmp(&by_name, &e, sizeof e), 0);
    // The same name asked for as a disk only must miss, since the connection is a printer.
    EXPECT_EQ(sk_get_mnt_by_name("\\\\127.0.0.1\\lp", true, false, by_name), SK_NOT_REDIRECTED);
    ASSERT_EQ(sk_disconnect(e), SK_OK);
    EXPECT_EQ(sk_get_mnt_by_device(1, true, e), SK_NOT_REDIRECTED);
    // One connect makes one probe; the lookups and the disconnect add none.
    EXPECT_EQ(helper.probes(), 1);
    sk_driver_close();
}

TEST(DriverClient, ChangedSignatureShowsTheVersionMismatchBox) {
    machine::TempMachine m;
    driver::TestDriver drv({"signature=22024"});
    ASSERT_TRUE(drv.loaded());
    ASSERT_EQ(sk_driver_open(), 0u);
    // Two answers are scripted because each of the two checked requests below shows its own box.
    win::msgbox_script_install({IDOK, IDOK});
    SK_INFO info;
    EXPECT_EQ(sk_get_sk_info(info), SK_NOT_LOADED);
    MNT_ENTRY e;
    EXPECT_EQ(sk_get_mnt_by_index(0, e), SK_NOT_LOADED);
    auto boxes = win::msgbox_journal();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& b : boxes) {
        EXPECT_EQ(b.text, "Skerryvane version mismatch\n");
        EXPECT_EQ(b.caption, "Skerryvane 95 Error");
        EXPECT_EQ(b.style, MB_OK | MB_ICONWARNING);
        EXPECT_EQ(b.owner, 0u);
    }
    // Requests without the check go through.
    SK_INFO zero{};
    EXPECT_EQ(sk_set_sk_info(zero), SK_OK);
    win::msgbox_script_remove();
    sk_driver_close();
}

}  // namespace
