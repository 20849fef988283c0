// read, write and close of DOS files through the layer, the stream
// wrappers, host look-ups and the time of day.
#include <cstdlib>
#include <fstream>

#include "dos_files.h"
#include "ini_file.h"
#include "socket_test_support.h"

using namespace socktest;

namespace {

using SocketFiles = Layer;

// The handle comes from dos::open and not from ks_socket, so ks_write, ks_read and ks_close have
// to hand it on to DOS instead of treating it as a socket.
TEST_F(SocketFiles, NumbersWithoutASocketAreDosFiles) {
    int h = -1;
    ASSERT_EQ(dos::open("c:\\out.txt", dos::open_read_write | dos::open_create, h), 0);
    ASSERT_EQ(ks_write(h, "file data", 9), 9);
    // The write left the file position at 9. Without the seek back to 0 the read would start at
    // the end of the file and find nothing.
    int32_t pos = 0;
    ASSERT_EQ(dos::seek(h, 0, dos::Seek::set, pos), 0);
    // Zero-filled and larger than the 9 bytes written, so the text ends in a null for EXPECT_STREQ
    // and the count shows that the read stops at the end of the file.
    char b[16] = {};
    EXPECT_EQ(ks_read(h, b, sizeof b), 9);
    EXPECT_STREQ(b, "file data");
    EXPECT_EQ(ks_close(h), 0);
    EXPECT_EQ(dos::open_handle_count(), 0);
    // After the close the number stands for neither a file nor a socket, and both calls must say
    // so with KS_EBADF.
    EXPECT_EQ(ks_read(h, b, sizeof b), -1);
    EXPECT_EQ(ks_errno, KS_EBADF);
    EXPECT_EQ(ks_close(h), -1);
    EXPECT_EQ(ks_errno, KS_EBADF);
}

TEST_F(SocketFiles, ASocketIsAStream) {
    int s = bound_udp();
    FILE* f = ks_fdopen(s, "r+");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ks_fileno(f), s);
    EXPECT_EQ(ks_ftell(f), 0);
    // A socket has no position to move: telling gives 0, but even a seek to that same 0 fails.
    EXPECT_EQ(ks_fseek(f, 0, SEEK_SET), -1);
    EXPECT_EQ(ks_fflush(f), 0);
    EXPECT_EQ(ks_fclose(f), 0) << "closing the stream leaves the socket";
    EXPECT_EQ(stack::open_descriptors(), 1);
    EXPECT_EQ(ks_fileno(stdout), 1) << "other streams are the run time's";
    EXPECT_EQ(ks_fileno(nullptr), -1);
    EXPECT_EQ(ks_fclose(nullptr), EOF);
    // The stream's close did not give the descriptor back, so the socket needs a close of its own
    // before the count falls to 0.
    ks_close(s);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

TEST_F(SocketFiles, HostLookUps) {
    auto hosts = machine.dir() / "hosts";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a look-up can read it.
    std::ofstream(hosts) << "10.1.2.3 printhost ph\n";
    ASSERT_TRUE(machine::set_setting("stack.hosts", hosts.string()));
    // The question is the alias, the answer the first name on the hosts line.
    ks_hostent* h = ks_gethostbyname("ph");
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(h->h_name, "printhost");
    EXPECT_EQ(h->h_addrtype, KS_AF_INET);
    EXPECT_EQ(h->h_length, 4);
    uint32_t a;
    std::memcpy(&a, h->h_addr_list[0], 4);
    EXPECT_EQ(a, nettest::ip("10.1.2.3"));
    EXPECT_EQ(h->h_addr_list[1], nullptr);
    EXPECT_EQ(h->h_aliases[0], nullptr);
    // h_name points into the static buffer that the look-up fills with its answer, so this works
    // only because ks_gethostbyname copies the question first.
    h = ks_gethostbyname(h->h_name);  // the record's own name as the question
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(h->h_name, "printhost");
    h = ks_gethostbyname("192.168.7.9");
    ASSERT_NE(h, nullptr);
    std::memcpy(&a, h->h_addr_list[0], 4);
    EXPECT_EQ(a, nettest::ip("192.168.7.9"));

    EXPECT_EQ(ks_gethostbyname("nowhere"), nullptr) << "no name servers either";
    EXPECT_EQ(ks_errno, KS_EIO);
    uint32_t by = nettest::ip("10.1.2.3");
    h = ks_gethostbyaddr(&by, 4, KS_AF_INET);
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(h->h_name, "printhost");
    // Each bad call has one fault: first a length below 4 with the right family, then the right
    // length with a family other than KS_AF_INET.
    EXPECT_EQ(ks_gethostbyaddr(&by, 2, KS_AF_INET), nullptr);
    EXPECT_EQ(ks_errno, KS_ENOBUFS);
    EXPECT_EQ(ks_gethostbyaddr(&by, 4, 3), nullptr);
    EXPECT_EQ(ks_errno, KS_EPROTONOSUPPORT);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

// Takes TZ out of the environment for each test and puts the process's own value back afterwards,
// so a test decides whether the zone comes from TZ or from the configuration.
class TimeOfDay : public Layer {
protected:
    TimeOfDay() {
        // The text is copied because the pointer from getenv need not outlive the unsetenv below;
        // had_ tells an unset TZ from an empty one.
        if (const char* tz = std::getenv("TZ")) saved_ = tz, had_ = true;
        ::unsetenv("TZ");
    }
    ~TimeOfDay() override {
        ini_close();
        if (had_) ::setenv("TZ", saved_.c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }
    // A failed ASSERT in here leaves only this helper, not the test that called it.
    void ini(const char* text) {
        std::ofstream(machine.dir() / "morav.ini") << text;
        ASSERT_EQ(ini_open((machine.dir() / "morav.ini").c_str()), 1);
    }
    std::string saved_;
    bool had_ = false;
};

TEST_F(TimeOfDay, ZoneFromTheConfigurationWithoutTz) {
    ini("[morav general]\ntime-zone-offset = -60\n");
    ks_timeval t{};
    // Both fields start at 1, so the 0 expected in tz_dsttime must have been written by the call.
    ks_timezone z{1, 1};
    ASSERT_EQ(ks_gettimeofday(&t, &z), 0);
    EXPECT_EQ(z.tz_minuteswest, -60);
    EXPECT_EQ(z.tz_dsttime, 0);
    EXPECT_GT(t.tv_sec, 1000000000);
    EXPECT_EQ(t.tv_usec % 1000, 0) << "milliseconds as microseconds";
    EXPECT_LT(t.tv_usec, 1000000);
    EXPECT_EQ(ks_gettimeofday(nullptr, &z), -1);
    EXPECT_EQ(ks_errno, KS_EFAULT);
}

TEST_F(TimeOfDay, NoKeyIsGreenwichAndTzWins) {
    ini("[morav general]\nhost-name = pc1\n");
    ks_timeval t{};
    ks_timezone z{5, 1};
    ASSERT_EQ(ks_gettimeofday(&t, &z), 0);
    EXPECT_EQ(z.tz_minuteswest, 0);
    ::setenv("TZ", "EST5EDT", 1);
    // The configuration is unchanged, so the new answer comes from TZ: EST5EDT lies 5 hours west,
    // 5 * 60 = 300 minutes, and names a summer time, hence tz_dsttime 1.
    ASSERT_EQ(ks_gettimeofday(&t, &z), 0);
    EXPECT_EQ(z.tz_minuteswest, 300);
    EXPECT_EQ(z.tz_dsttime, 1);
}

TEST_F(SocketFiles, DelayWaitsAtLeastTheWholeSeconds) {
    const auto start = std::chrono::steady_clock::now();
    ks_delay(1);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::seconds(1));
    EXPECT_LT(waited, std::chrono::seconds(5)) << "two clock seconds at most, with a loaded machine's margin";
}

}  // namespace
