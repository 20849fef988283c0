// The driver daemon reached the way the system reaches it: Windows programs
// through CreateFile/DeviceIoControl on \\.\VSKERRY, DOS programs through
// HLCSKR$$ (or virtual device 3058h) and a far call, several processes at
// once.
#include "device_io.h"
#include "dos_redirector.h"
#include "driver_link.h"
#include "driver_status.h"
#include "last_error.h"
#include "machine.h"
#include "mount.h"
#include "temp_machine.h"
#include "test_driver.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

using namespace sk;

namespace {

// The DOS transport as a DOS program runs it: device, IOCTL read, else the
// virtual device, then the far call with the block at SI:DI.
uint16_t dos_send(uint8_t* block28) {
    // The far call names the block by segment and offset alone, so the block gets a far address
    // that lasts until dos_send returns.
    dos::FarBuffer b(block28, 28);
    int h = 0;
    dos::FarPtr entry = 0;
    int err = dos::device_open("HLCSKR$$", h);
    if (err == 0) {
        uint8_t e[4];
        size_t got = 0;
        if (dos::ioctl_read(h, e, 4, got) != 0 || got != 4) return 0xFFFF;
        // The entry comes low byte first: 34 12 78 56 reads as 0x56781234. The cast on the last
        // byte matters, since a byte of 0x80 or more shifted by 24 would overflow a signed int.
        entry = e[0] | (e[1] << 8) | (e[2] << 16) | (static_cast<uint32_t>(e[3]) << 24);
        EXPECT_EQ(dos::device_close(h), 0);
    } else {
        entry = dos::vxd_entry(0x3058);
        // With neither road open the caller sees the error of the device open, not a code of the
        // virtual device; with no driver loaded the tests get 2 this way.
        if (entry == 0) return static_cast<uint16_t>(err);
    }
    return dos::far_call(entry, dos::far_segment(b.ptr()), dos::far_offset(b.ptr()));
}

// The 28-byte request block of the DOS road: signature in bytes 0 and 1, low byte first, the
// request code in byte 2, byte 3 left zero, words from offset 4 and far pointers from offset 12.
// There is room for four words (4 to 11) and four pointers (12 to 27), so an index above 3 runs
// into the next field or past the end.
struct Block {
    uint8_t b[28]{};
    Block(uint8_t code, uint16_t w1 = 0, uint16_t w2 = 0, uint16_t w3 = 0) {
        b[0] = API_SIGNATURE & 0xFF;
        b[1] = API_SIGNATURE >> 8;
        b[2] = code;
        word(0, w1);
        word(1, w2);
        word(2, w3);
    }
    void word(int i, uint16_t v) {
        // Low byte first whatever the host's order: word(1, 0x0203) puts 03 at offset 6 and 02 at
        // offset 7.
        b[4 + 2 * i] = static_cast<uint8_t>(v);
        b[5 + 2 * i] = static_cast<uint8_t>(v >> 8);
    }
    uint16_t word(int i) const { return static_cast<uint16_t>(b[4 + 2 * i] | (b[5 + 2 * i] << 8)); }
    void ptr(int i, dos::FarPtr p) { put_le32(b + 12 + 4 * i, p); }
};

HANDLE open_device() {
    return CreateFileA("\\\\.\\VSKERRY", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
}

// One buffer serves as input and output, so the reply replaces the request in buf. That also holds
// when the driver answers with an error status and this returns false.
bool win_call(HANDLE h, RequestCode code, std::vector<uint8_t>& buf) {
    DWORD returned = 0;
    return DeviceIoControl(h, control_code(code), buf.data(), static_cast<DWORD>(buf.size()), buf.data(),
                           static_cast<DWORD>(buf.size()), &returned, nullptr) != 0;
}

// A failed call gives back a zeroed SK_INFO, so a flag polled through it reads as clear and a
// count as 0.
SK_INFO win_info(HANDLE h) {
    std::vector<uint8_t> buf(API_SKINFO_BUFFER_SIZE);
    API32_HEADER hd = make_header();
    std::memcpy(buf.data(), &hd, sizeof hd);
    SK_INFO info{};
    if (win_call(h, API32_GETSKINFO, buf)) std::memcpy(&info, buf.data() + 8, sizeof info);
    return info;
}

uint16_t dos_install(char letter, const char* dir) {
    MNT_ENTRY e{};
    e.mnt_mark.set(MNT_MARK);
    // Devices count from 0, so 'a' is 0 and 'f' is 5; the letter has to be lower case.
    e.mnt_device = static_cast<uint8_t>(letter - 'a');
    set_field_text(e.dos.dir, dir);
    const uint32_t groups[] = {7};
    // This has to come before the block is built, which takes the credential's length from
    // mnt_cred_len. The single group is what the later check of mnt_ngroups against 1 relies on.
    write_entry_credential(e, 99, "pc", 1000, 100, groups);
    Block blk(API32_CONNECT, MNT_ENTRY_DOS_SIZE, e.mnt_cred_len.get());
    // The entry and its credential travel as two buffers, with their lengths in words 0 and 1 and
    // their addresses in pointers 0 and 1.
    dos::FarBuffer b1(&e, MNT_ENTRY_DOS_SIZE), b2(e.mnt_cred, MNT_CRED_SIZE);
    blk.ptr(0, b1.ptr());
    blk.ptr(1, b2.ptr());
    return dos_send(blk.b);
}

TEST(DriverTransport, NotLoadedMeansFileNotFoundOnBothRoads) {
    machine::TempMachine m;
    EXPECT_EQ(open_device(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    Block blk(API_PRESENT);
    EXPECT_EQ(dos_send(blk.b), 2);
    // The same refusal by the second road: the device open fails, the virtual device has no entry
    // either, and dos_send falls back to the open's error.
    machine::set_setting("redirector", "vxd");
    EXPECT_EQ(dos::vxd_entry(0x3058), 0u);
    EXPECT_EQ(dos_send(blk.b), 2);
}

TEST(DriverTransport, OneEntryLooksTheSameFromWindowsAndFromDos) {
    machine::TempMachine m;
    driver::TestDriver drv;
    ASSERT_TRUE(drv.loaded());
    HANDLE h = open_device();
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ConnectParams p;
    p.has_device = true;
    p.device = 5;  // F:
    p.uid = 501;
    p.gid = 20;
    p.groups = {4, 24, 80};
    p.user = "alice";
    p.remote = "\\\\127.0.0.1\\export\\data";
    // The entry comes in by DOS (a Windows disk connection would mount, which
    // the peer tests do); Windows finds F: taken before it asks any server.
    ASSERT_EQ(dos_install('f', "//127.0.0.1/export/data"), 0);
    auto again = build_connect_request(p);
    EXPECT_FALSE(win_call(h, API32_CONNECT, again));
    EXPECT_EQ(GetLastError(), SK_TABLE_FULL);

    std::vector<uint8_t> w(API_MNT_BUFFER_SIZE);
    API32_HEADER hd = make_header(SEL_DEVICE | SEL_DISK, 5);
    std::memcpy(w.data(), &hd, sizeof hd);
    ASSERT_TRUE(win_call(h, API32_GETMNT, w));

    uint8_t dos_entry[MNT_ENTRY_DOS_WITH_CRED] = {};
    uint8_t cred[MNT_CRED_SIZE] = {};
    dos::FarBuffer b1(dos_entry, sizeof dos_entry), b2(cred, sizeof cred);
    // DOS picks the entry by its letter in the third word, where the Windows header above carries
    // device number 5; both mean F:.
    Block blk(API32_GETMNT, MNT_ENTRY_DOS_SIZE, MNT_CRED_SIZE, 'f');
    blk.ptr(0, b1.ptr());
    blk.ptr(1, b2.ptr());
    ASSERT_EQ(dos_send(blk.b), 0);
    // Windows gets one buffer with the entry at 8, after the header, and the credential at 8 + 514
    // = 522. DOS gets the two parts apart, so each is compared with its own stretch of the Windows
    // reply.
    for (size_t i = 0; i < MNT_ENTRY_DOS_SIZE; ++i) EXPECT_EQ(dos_entry[i], w[8 + i]) << "offset " << i;
    for (size_t i = 0; i < MNT_CRED_SIZE; ++i) EXPECT_EQ(cred[i], w[8 + 514 + i]) << "credential " << i;
    MNT_ENTRY e;
    std::memcpy(&e, w.data() + 8, sizeof e);
    EXPECT_EQ(field_text(e.mnt_dir), "//127.0.0.1/export/data");
    EXPECT_EQ(e.mnt_ngroups.get(), 1);

    // The DOS drive probe sees F: as remote; unload refuses while it is mounted.
    Block unload(API_UNLOAD);
    EXPECT_EQ(dos_send(unload.b), SK_CANNOT_UNLOAD);
    EXPECT_EQ(driver::run_pcdrv({"stop"}), SK_CANNOT_UNLOAD);
    auto disc = build_disconnect_request(e);
    ASSERT_TRUE(win_call(h, API32_DISCONNECT, disc)) << GetLastError();
    // The request that found F: before is sent again, which shows that a disconnect made by
    // Windows is seen by DOS at once.
    EXPECT_EQ(dos_send(blk.b), SK_NOT_REDIRECTED);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(driver::run_pcdrv({"stop"}), 0);
    Block present(API_PRESENT);
    EXPECT_EQ(dos_send(present.b), 2);  // unloaded: HLCSKR$$ is gone
}

TEST(DriverTransport, VirtualDeviceEntryInADosBoxAndBadFarPointers) {
    machine::TempMachine m;
    // With this setting HLCSKR$$ cannot be opened even though the driver is loaded, so each
    // dos_send below goes through the virtual device.
    machine::set_setting("redirector", "vxd");
    driver::TestDriver drv;
    ASSERT_TRUE(drv.loaded());
    int h = 0;
    EXPECT_EQ(dos::device_open("HLCSKR$$", h), 2);
    EXPECT_NE(dos::vxd_entry(0x3058), 0u);
    uint8_t info[sizeof(SK_INFO)] = {};
    dos::FarBuffer b1(info, sizeof info);
    Block get(API32_GETSKINFO, sizeof(SK_INFO));
    get.ptr(0, b1.ptr());
    ASSERT_EQ(dos_send(get.b), 0);
    SK_INFO i;
    std::memcpy(&i, info, sizeof i);
    EXPECT_EQ(i.drive_entries.get(), 10);

    // A buffer shorter than the length the words give, and a pointer to no
    // buffer at all, are refused before anything is sent.
    uint8_t small[100];
    dos::FarBuffer bs(small, sizeof small);
    Block too_long(API32_GETSKINFO, sizeof(SK_INFO));
    too_long.ptr(0, bs.ptr());
    EXPECT_EQ(dos_send(too_long.b), driver::ST_INVALID_PARAMETER);
    Block dangling(API32_GETSKINFO, sizeof(SK_INFO));
    dangling.ptr(0, dos::far_ptr(0x2345, 0));
    EXPECT_EQ(dos_send(dangling.b), driver::ST_INVALID_PARAMETER);
    Block wrong(API_PRESENT);
    // An XOR with a nonzero value changes the signature byte whatever it was. The driver is loaded
    // here, yet a block it cannot recognize is answered as if it were not.
    wrong.b[0] ^= 0x55;
    EXPECT_EQ(dos_send(wrong.b), SK_NOT_LOADED);
}

TEST(DriverTransport, TwoProcessesInstallingAtOnceLoseNothing) {
    machine::TempMachine m;
    // One drive entry for each letter, 2 x 13 = 26, so both processes can succeed only if no slot
    // is lost or used twice.
    driver::TestDriver drv({"drive-entries=26", "printer-entries=0"});
    ASSERT_TRUE(drv.loaded());
    pid_t kids[2];
    for (int k = 0; k < 2; ++k) {
        kids[k] = fork();
        if (kids[k] == 0) {
            int bad = 0;
            for (int i = 0; i < 13; ++i) {
                // The first child takes a to m and the second n to z: 'a' + 13 + 12 is 'z'. The
                // two never ask for the same letter.
                const char letter = static_cast<char>('a' + 13 * k + i);
                if (dos_install(letter, "//127.0.0.1/x") != 0) ++bad;
                // Interleave whole SK_INFO reads and writes, as the tools do.
                uint8_t info[sizeof(SK_INFO)] = {};
                dos::FarBuffer b(info, sizeof info);
                Block get(API32_GETSKINFO, sizeof(SK_INFO));
                get.ptr(0, b.ptr());
                Block set(API32_SETSKINFO, sizeof(SK_INFO));
                set.ptr(0, b.ptr());
                // The block read may be out of date when it is written back, because the other
                // child can install in between. The final count of 26 shows that such a write does
                // not undo the other's installs.
                if (dos_send(get.b) != 0 || dos_send(set.b) != 0) ++bad;
            }
            // _exit skips destructors; a normal return would run the child's copy of drv and stop
            // the daemon that the others still use. The status is the failure count, at most 2 x
            // 13 = 26, so it fits an exit code.
            _exit(bad);
        }
    }
    for (pid_t kid : kids) {
        int st = 0;
        ASSERT_EQ(waitpid(kid, &st, 0), kid);
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    }
    for (char c = 'a'; c <= 'z'; ++c) {
        Block g(API_GETDRIVE, static_cast<uint16_t>(c));
        EXPECT_EQ(dos_send(g.b), 0) << c;
    }
    HANDLE h = open_device();
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(win_info(h).drives_in_use.get(), 26);
    CloseHandle(h);
}

TEST(DriverTransport, HelperBlocksInOneProcessWhileAnotherQueuesAJob) {
    machine::TempMachine m;
    driver::TestDriver drv;
    ASSERT_TRUE(drv.loaded());
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t helper = fork();
    if (helper == 0) {
        // The helper: first call, answer one resolve job with 10.0.0.1,
        // then wait again until killed.
        HANDLE hh = open_device();
        HELPER_REQUEST blk{};
        blk.request.set(HELPER_FIRST_CALL);
        std::vector<uint8_t> b(reinterpret_cast<uint8_t*>(&blk), reinterpret_cast<uint8_t*>(&blk) + sizeof blk);
        // Blocks until a job is queued, and then b holds the job in place of the first call.
        if (!win_call(hh, API32_HELPER, b)) _exit(2);
        std::memcpy(&blk, b.data(), sizeof blk);
        const char tag = blk.request.get() == HELPER_JOB_RESOLVE &&
                                 std::strcmp(reinterpret_cast<char*>(blk.data), "nfshost") == 0
                             ? 'Y'
                             : 'N';
        (void)!write(pipefd[1], &tag, 1);
        // The address goes in high byte first, 0A 00 00 01, which the waiting side reads back as
        // 0a000001. The rest of the block returns as the job came.
        put_be32(blk.data, 0x0A000001);
        std::memcpy(b.data(), &blk, sizeof blk);
        // This one call delivers the answer and waits for the next job, so the process normally
        // stays here until it is killed.
        win_call(hh, API32_HELPER, b);
        _exit(3);
    }
    // With the parent's write end closed, the read below meets end of file if the helper dies
    // early, where it would otherwise wait forever.
    close(pipefd[1]);
    HANDLE h = open_device();
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    bool running = false;
    // The helper counts as running only once its first call has reached the driver, at a time the
    // parent cannot know, so the flag is polled: 500 tries of 10 ms, about five seconds.
    for (int i = 0; i < 500 && !running; ++i) {
        running = win_info(h).flags.get() & SKF_HELPER_RUNNING;
        if (!running) usleep(10000);
    }
    ASSERT_TRUE(running);
    // A second helper is refused.
    HELPER_REQUEST blk{};
    blk.request.set(HELPER_FIRST_CALL);
    std::vector<uint8_t> b(reinterpret_cast<uint8_t*>(&blk), reinterpret_cast<uint8_t*>(&blk) + sizeof blk);
    EXPECT_FALSE(win_call(h, API32_HELPER, b));
    EXPECT_EQ(GetLastError(), driver::ST_BUSY);

    driver::DriverLink link;
    uint16_t status = 0;
    std::string answer;
    ASSERT_TRUE(link.control(driver::CTL_QUEUE, "resolve nfshost", status, answer));
    ASSERT_EQ(status, 0) << answer;
    char tag = 0;
    ASSERT_EQ(read(pipefd[0], &tag, 1), 1);
    EXPECT_EQ(tag, 'Y');
    // The first line of the queue's answer names the job to wait for. The argument is a temporary
    // built before the call, so answer can be both its source and the place for the reply.
    ASSERT_TRUE(link.control(driver::CTL_WAIT, answer.substr(0, answer.find('\n')) + " 10000", status, answer));
    EXPECT_EQ(status, 0);
    // The 13 characters are "done " and eight hex digits; anything after them is not compared.
    EXPECT_EQ(answer.substr(0, 13), "done 0a000001");

    // The helper dies: its claim goes with its connection.
    kill(helper, SIGKILL);
    waitpid(helper, nullptr, 0);
    close(pipefd[0]);
    bool cleared = false;
    // The driver notices the lost connection in its own time, so the flag is polled here as well.
    for (int i = 0; i < 500 && !cleared; ++i) {
        cleared = !(win_info(h).flags.get() & SKF_HELPER_RUNNING);
        if (!cleared) usleep(10000);
    }
    EXPECT_TRUE(cleared);
    CloseHandle(h);
}

}  // namespace
