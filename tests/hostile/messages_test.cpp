// Messages a user could not act on. Found as: a PC_ROOT too long for a
// Unix socket gave "the driver did not come up" (the reason went to the
// daemon's /dev/null); permission denied on the socket read "not loaded";
// a damaged registry only said "registry error 1009"; control characters in
// names were printed raw by `pcreg dump`, `pcdrv dump` and `pcnet list`;
// `pcreg dump NOSUCHKEY` exited 0 with nothing.
#include "device_io.h"
#include "driver_link.h"
#include "last_error.h"
#include "machine.h"
#include "mount.h"
#include "run_program.h"
#include "temp_machine.h"
#include "test_driver.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

hostile::Options on(const fs::path& dir) {
    hostile::Options o;
    o.env = {"PC_ROOT=" + dir.string(), "SK_MSGBOX_SCRIPT="};
    return o;
}

TEST(HostileUser, TheDriverSaysWhyItCannotBeReached) {
    machine::TempMachine m;
    // A machine directory whose socket path is longer than the 107 bytes a
    // Unix socket takes.
    fs::path deep = m.dir();
    while (deep.string().size() < 120) deep /= "a-rather-long-directory-name";
    fs::create_directories(deep);
    ::chmod(deep.c_str(), 0700);
    hostile::Run r = hostile::run({hostile::bin("pcdrv"), "start"}, on(deep));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("pcdrv: the machine directory's path is too long for the driver's socket: " +
                         (deep / "driver.sock").string()),
              std::string::npos)
        << r.err;
    r = hostile::run({hostile::bin("pcdrv"), "status"}, on(deep));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("is longer than a Unix socket allows (107 bytes); use a shorter PC_ROOT"), std::string::npos)
        << r.err;

    // A socket this user may not open: the daemon is root's, the directory
    // (since) the user's.
    if (::geteuid() != 0) return;
    driver::TestDriver drv;
    ASSERT_TRUE(drv.loaded());
    const uid_t user = hostile::spare_uid();
    ASSERT_EQ(::chown(m.dir().c_str(), user, user), 0);
    hostile::Options as_user = on(m.dir());
    as_user.uid = user;
    r = hostile::run({hostile::bin("pcdrv"), "status"}, as_user);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "pcdrv: permission denied on the driver's socket " + (m.dir() / "driver.sock").string() + "\n");
    ASSERT_EQ(::chown(m.dir().c_str(), 0, 0), 0);
}

TEST(HostileUser, ADamagedRegistryIsNamedWithItsLineAndFault) {
    machine::TempMachine m;
    const std::string file = (m.dir() / "registry").string();
    struct Case {
        std::string text, fault;
    } cases[] = {
        {"not a registry\n", "line 1: the first line is not \"skerryvane-registry 1\""},
        {"skerryvane-registry 1\n\nV x\t1\t00\n", "line 3: a value before any key"},
        {"skerryvane-registry 1\nK a\nQ b\n", "line 3: neither a key (\"K \") nor a value (\"V \")"},
        {"skerryvane-registry 1\nK a%4\n", "line 2: a key path with a broken %XX escape"},
        {"skerryvane-registry 1\nK a\nV x\t1\n", "line 3: a value without its type and bytes"},
        {"skerryvane-registry 1\nK a\nV x\tone\t00\n", "line 3: a value type that is not a number"},
        {"skerryvane-registry 1\nK a\nV x\t1\t0g\n", "line 3: value bytes that are not pairs of hexadecimal digits"},
        {"skerryvane-registry 1\nK a\nV x\t1\t00\nV X\t1\t00\n", "line 4: a second value of the same name"},
    };
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        for (const std::vector<std::string>& args : {std::vector<std::string>{"dump"}, {"get", "a", "x"}}) {
            std::vector<std::string> argv{hostile::bin("pcreg")};
            argv.insert(argv.end(), args.begin(), args.end());
            const hostile::Run r = hostile::run(argv, on(m.dir()));
            EXPECT_EQ(r.status, 1) << c.fault;
            EXPECT_EQ(r.err, "pcreg: the registry is damaged: " + file + " " + c.fault + " (registry error 1009)\n");
        }
    }
}

TEST(HostileUser, ListingsShowControlCharactersEscapedAndAMissingKeyIsSaid) {
    machine::TempMachine m;
    // pcreg: a key, a value name and a text with control characters.
    hostile::Run r = hostile::run({hostile::bin("pcreg"), "set", "Soft\x1b[2J", "na\nme", "sz", "te\x07xt"}, on(m.dir()));
    ASSERT_EQ(r.status, 0) << r.err;
    r = hostile::run({hostile::bin("pcreg"), "dump"}, on(m.dir()));
    EXPECT_EQ(r.out, "[Soft\\x1b[2J]\n  \"na\\x0ame\" = sz \"te\\x07xt\"\n");
    r = hostile::run({hostile::bin("pcreg"), "dump", "NOSUCHKEY"}, on(m.dir()));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "pcreg: NOSUCHKEY: no such key\n");
    r = hostile::run({hostile::bin("pcreg"), "dump", "soft\x1b[2j"}, on(m.dir()));  // case-blind, as keys are
    EXPECT_EQ(r.status, 0) << r.err;

    // The driver's table: an entry whose name and remote name carry an
    // escape sequence and a line break, installed as the DOS mount tool
    // installs one (a Windows disk connection mounts, which needs a server).
    driver::TestDriver drv({"drive-entries=4", "printer-entries=1"});
    ASSERT_TRUE(drv.loaded());
    sk::MNT_ENTRY e{};
    e.mnt_mark.set(sk::MNT_MARK);
    e.mnt_device = 4;  // E:
    e.mnt_addr.set(0x7F000001);
    sk::set_field_text(e.mnt_user, "al\x1b[31mice");
    sk::set_field_text(e.dos.dir, "//127.0.0.1/ex\nport");
    const uint32_t groups[] = {100};
    sk::write_entry_credential(e, 1, "pc1", 1001, 100, groups);
    driver::DriverRequest install;
    install.transport = driver::Transport::dos;
    install.code = sk::API32_CONNECT;
    install.dos_signature = sk::API_SIGNATURE;
    install.words = {sk::MNT_ENTRY_DOS_SIZE, e.mnt_cred_len.get(), 0, 0};
    install.present[0] = install.present[1] = true;
    install.buffers[0].assign(reinterpret_cast<uint8_t*>(&e), reinterpret_cast<uint8_t*>(&e) + sk::MNT_ENTRY_DOS_SIZE);
    install.buffers[1].assign(e.mnt_cred, e.mnt_cred + e.mnt_cred_len.get());
    driver::DriverLink link;
    uint16_t status = 0xFFFF;
    ASSERT_TRUE(link.call(install, status));
    ASSERT_EQ(status, 0);

    r = hostile::run({hostile::bin("pcdrv"), "dump"}, on(m.dir()));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    EXPECT_NE(r.out.find("//127.0.0.1/ex\\x0aport"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("user al\\x1b[31mice"), std::string::npos) << r.out;

    r = hostile::run({hostile::bin("pcnet"), "list"}, on(m.dir()));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    EXPECT_NE(r.out.find("E:     \\\\127.0.0.1\\ex\\x0aport"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" al\\x1b[31mice\n"), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

}  // namespace
