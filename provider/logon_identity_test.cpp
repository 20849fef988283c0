/*
 * Follows a user and a password from the setters into the driver's record and back through the
 * getters, against a test driver that must be open first. The steps build on each other, since
 * each one overwrites what the last one stored.
 */
#include "logon_identity.h"

#include <gtest/gtest.h>

#include "driver_client.h"
#include "mount.h"
#include "provider_state.h"
#include "temp_machine.h"
#include "test_driver.h"

namespace {

struct Stored {
    std::string user, password;
};

// Reads the record directly, because the getters could hide an empty field behind the provider's
// own copy.
Stored driver_fields() {
    sk::SK_INFO info{};
    EXPECT_EQ(sk::sk_get_sk_info(info), sk::SK_OK);
    return {sk::field_text(info.logon_user), sk::field_text(info.logon_password)};
}

}  // namespace

TEST(LogonIdentity, LongValuesKeepTheirOwnCopyAndTheDriverRecordStaysSound) {
    machine::TempMachine m;
    driver::TestDriver drv;
    ASSERT_TRUE(drv.loaded());
    ASSERT_EQ(sk::sk_driver_open(), 0u);

    sknp32::SetLogonUser("alice");
    sknp32::SetLogonPassword("secret");
    EXPECT_EQ(driver_fields().user, "alice");
    EXPECT_EQ(driver_fields().password, "secret");
    EXPECT_EQ(sknp32::GetLogonUser(), "alice");

    // Both lengths exceed the record's limits of 31 and 20 but fit the own copy's 39.
    const std::string user35(35, 'u'), password25(25, 'p');
    sknp32::SetLogonUser(user35.c_str());
    sknp32::SetLogonPassword(password25.c_str());
    Stored s = driver_fields();
    EXPECT_EQ(s.user, std::string(31, 'u'));  // cut to the record's 31
    EXPECT_EQ(s.password, "");                // never a shortened password
    // The record's field is empty, so the getter falls back to the own copy with all 25
    // characters.
    EXPECT_EQ(sknp32::GetLogonPassword(), password25);

    // Another process's logon reaches this one through the driver's record.
    sk::SK_INFO info{};
    // Reads the whole record before changing two fields, so that writing it back keeps the others.
    ASSERT_EQ(sk::sk_get_sk_info(info), sk::SK_OK);
    sk::set_logon_user(info, "bob");
    sk::set_logon_password(info, "pw2");
    ASSERT_EQ(sk::sk_set_sk_info(info), sk::SK_OK);
    EXPECT_EQ(sknp32::GetLogonUser(), "bob");
    EXPECT_EQ(sknp32::GetLogonPassword(), "pw2");
    sk::sk_driver_close();
}
