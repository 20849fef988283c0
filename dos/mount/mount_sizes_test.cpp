#include "mount_sizes.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct SizeCase {
    uint16_t tsize;
    bool udp;
    int raw_buffer;
    int overhead;
    bool large_aux;
    uint16_t read, aux;
};

// Names the case in test listings; without it the listing shows the
// record's raw bytes, padding included, and test names change between builds.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << "tsize " << c.tsize << (c.udp ? " udp" : " tcp") << " buffer " << c.raw_buffer
        << " overhead " << c.overhead << (c.large_aux ? " large-aux" : "");
}

class TransferSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(TransferSizes, FollowServerAndKernelBuffer) {
    const SizeCase& c = GetParam();
    sk::MNT_ENTRY e{};
    apply_transfer_sizes(e, c.tsize, c.udp, usable_buffer_size(c.raw_buffer, c.overhead), c.large_aux);
    EXPECT_EQ(e.mnt_read_size.get(), c.read);
    EXPECT_EQ(e.mnt_aux_size.get(), c.aux);
    EXPECT_EQ(e.mnt_max_transfer.get(), c.tsize);
    EXPECT_EQ(e.mnt_read_transfer.get(), c.tsize);
    EXPECT_EQ(e.mnt_write_size.get(), c.tsize);
    EXPECT_EQ(e.mnt_write_transfer.get(), c.tsize);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransferSizes,
    ::testing::Values(
        // 4096 - 24 - 12 - 72 = 3988, rounded down to 3072; aux capped at 1024.
        SizeCase{8192, true, 4096, 24, false, 3072, 1024},
        // With the large-aux flag the UDP cap is the buffer less 128 (3932).
        SizeCase{8192, true, 4096, 24, true, 3072, 3932},
        // TCP keeps the server's size.
        SizeCase{8192, false, 4096, 24, false, 8192, 1024},
        SizeCase{8192, false, 4096, 24, true, 8192, 8192},
        // The default buffer 1006: 1006 - 24 - 12 - 72 = 898 is not rounded.
        SizeCase{8192, true, 1006, 24, false, 898, 840},
        // A server size below every limit stays.
        SizeCase{512, true, 4096, 24, false, 512, 512},
        SizeCase{1022, true, 4096, 24, true, 1022, 1020}));

TEST(RoundTrip, TwentiethsOfASecondAtLeastOne) {
    EXPECT_EQ(rtt_from_elapsed_ms(130), 2);
    EXPECT_EQ(rtt_from_elapsed_ms(10), 1);
    EXPECT_EQ(rtt_from_elapsed_ms(0), 1);
    EXPECT_EQ(rtt_from_elapsed_ms(1000), 20);
    EXPECT_EQ(rtt_from_elapsed_ms(149), 2);
}

TEST(KernelBuffer, UsableSizeLeavesOverheadAndHeader) {
    EXPECT_EQ(usable_buffer_size(4096, 24), 4060);
    EXPECT_EQ(usable_buffer_size(1006, 0), 994);
}

}  // namespace
