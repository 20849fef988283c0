/*
 * Checks the record builders against outside references: libtirpc's decoder for credentials and
 * hand-written bytes or sizes for the request buffers. The credential tests write into a zeroed
 * entry, decode its bytes back and compare both the decoded values and the lengths stored in the
 * entry. The remaining tests cover the cuts to field sizes and group limits, the disconnect name
 * and the request codes. No state passes from one test to another.
 */
#include "mount.h"

#include <gtest/gtest.h>
#include <rpc/rpc.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The verifier fields start at 99 so that a decode which never reaches them can't be mistaken for
// a null verifier, whose two words are 0.
struct DecodedCred {
    uint32_t flavour = 0, body_len = 0;
    std::string machine;
    uint32_t uid = 0, gid = 0;
    std::vector<uint32_t> groups;
    uint32_t verf_flavour = 99, verf_len = 99;
    uint32_t stamp = 0;
    unsigned consumed = 0;
};

// Decodes the credential with libtirpc's own AUTH_UNIX filter, so the
// records are checked against an independent reading of RFC 5531.
bool decode(const uint8_t* cred, size_t len, DecodedCred& out) {
    XDR x;
    xdrmem_create(&x, const_cast<char*>(reinterpret_cast<const char*>(cred)), len, XDR_DECODE);
    // Zeroed pointers make the XDR filter allocate the machine name and the group array itself;
    // xdr_free below releases them.
    authunix_parms parms{};
    // Each filter advances the stream, so this order is the wire order, and the first failure
    // stops the chain.
    bool ok = xdr_u_int(&x, &out.flavour) && xdr_u_int(&x, &out.body_len) &&
              xdr_authunix_parms(&x, &parms) && xdr_u_int(&x, &out.verf_flavour) &&
              xdr_u_int(&x, &out.verf_len);
    if (ok) {
        // Everything is copied into out here because parms loses its memory at xdr_free.
        out.stamp = static_cast<uint32_t>(parms.aup_time);
        out.machine = parms.aup_machname;
        out.uid = parms.aup_uid;
        out.gid = parms.aup_gid;
        out.groups.assign(parms.aup_gids, parms.aup_gids + parms.aup_len);
        out.consumed = xdr_getpos(&x);
    }
    // Also runs after a failed decode, which may have allocated the name before it stopped.
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_authunix_parms), reinterpret_cast<char*>(&parms));
    xdr_destroy(&x);
    return ok;
}

// Gives distinct ids (1000, 1007, 1014 and so on), so a lost or swapped group shows up in a
// comparison.
std::vector<uint32_t> make_groups(size_t n) {
    std::vector<uint32_t> g;
    for (size_t i = 0; i < n; ++i) g.push_back(1000 + static_cast<uint32_t>(i) * 7);
    return g;
}

}  // namespace

TEST(AuthUnix, DecodesWithLibtirpcForEveryNameAndGroupCount) {
    // The lengths cover a name that needs padding, one that doesn't, one that crowds out two of 16
    // groups, one that leaves room for no groups, and one that is itself cut to 96.
    for (size_t name_len : {3u, 4u, 40u, 96u, 255u}) {
        for (size_t ngroups : {0u, 1u, 16u}) {
            SCOPED_TRACE("name " + std::to_string(name_len) + " groups " + std::to_string(ngroups));
            std::string name(name_len, 'm');
            // A first byte unlike the rest makes a shifted name visible.
            name[0] = 'p';
            auto groups = make_groups(ngroups);
            sk::MNT_ENTRY e{};
            sk::AuthUnixResult r =
                sk::write_entry_credential(e, sk::PROVIDER_CRED_STAMP, name, 501, 20, groups);

            // The expected sizes are worked out here separately from the writer; for 40 and 16
            // they give 14 groups and 36 + 40 + 56 = 132 bytes.
            const size_t kept_name = std::min<size_t>(name_len, 96);
            const size_t padded = (kept_name + 3) / 4 * 4;
            size_t kept_groups = ngroups;
            if (36 + padded + 4 * kept_groups > 132) kept_groups = (96 - padded) / 4;

            EXPECT_LE(r.cred_len, 132);
            EXPECT_EQ(r.cred_len, 36 + padded + 4 * kept_groups);
            EXPECT_EQ(r.uid_offset, 16 + padded);
            EXPECT_EQ(e.mnt_cred_len.get(), r.cred_len);
            EXPECT_EQ(e.mnt_ngroups.get(), kept_groups);
            EXPECT_EQ(e.mnt_uid_offset.get(), r.uid_offset);

            DecodedCred d;
            ASSERT_TRUE(decode(e.mnt_cred, r.cred_len, d));
            // The decoder must end exactly at cred_len, which rules out stray bytes after the
            // verifier as well as a length that is too short.
            EXPECT_EQ(d.consumed, r.cred_len);
            EXPECT_EQ(d.flavour, 1u);
            EXPECT_EQ(d.body_len, 20 + padded + 4 * kept_groups);
            EXPECT_EQ(d.stamp, 12345u);
            EXPECT_EQ(d.machine, name.substr(0, kept_name));
            EXPECT_EQ(d.uid, 501u);
            EXPECT_EQ(d.gid, 20u);
            EXPECT_EQ(d.groups, std::vector<uint32_t>(groups.begin(), groups.begin() + kept_groups));
            EXPECT_EQ(d.verf_flavour, 0u);
            EXPECT_EQ(d.verf_len, 0u);
            // Reads the uid straight from the raw bytes, proving that the offset holds even after
            // a padded or cut name.
            EXPECT_EQ(sk::get_be32(e.mnt_cred + r.uid_offset), 501u);
        }
    }
}

// 38 characters pad to 40, leaving 56 of the 96 variable bytes, which is 14 ids of four bytes.
TEST(AuthUnix, FortyBytePaddedNameWithSixteenGroupsKeepsFourteen) {
    sk::MNT_ENTRY e{};
    auto groups = make_groups(16);
    auto r = sk::write_entry_credential(e, 7, std::string(38, 'h'), 1, 2, groups);
    EXPECT_EQ(r.ngroups, 14);
    EXPECT_EQ(r.cred_len, 132);
}

TEST(ConnectRequest, MatchesTheRecordByteForByte) {
    sk::ConnectParams p;
    p.type = sk::CONNECT_DISK;
    p.has_device = true;
    p.device = 3;  // D:
    // Four different bytes expose a wrong byte order, which a small value like the gid would show
    // less plainly.
    p.uid = 0x01020304;
    p.gid = 0x00000014;
    p.groups = {0x0A0B0C0D, 5};
    p.user = "ann";
    p.remote = "\\\\h\\x";
    const std::vector<uint8_t> expected = {
        0x07, 0x56, 0x00, 0x00,  // signature 22023, little-endian
        0x03, 0x00,              // device D:, no index
        0x03, 0x00,              // selector: disk | device given
        0x01, 0x02, 0x03, 0x04,  // uid, network order
        0x00, 0x00, 0x00, 0x14,  // gid, network order
        0x02, 0x00, 0x00, 0x00,  // group count, host order
        0x0A, 0x0B, 0x0C, 0x0D,  // groups, network order
        0x00, 0x00, 0x00, 0x05,
        'a', 'n', 'n', 0x00,
        '\\', '\\', 'h', '\\', 'x', 0x00,
    };
    EXPECT_EQ(sk::build_connect_request(p), expected);
}

TEST(ConnectRequest, SixteenGroupsAllPresentAndMoreAreCut) {
    sk::ConnectParams p;
    p.type = sk::CONNECT_NFS_PRINTER;
    p.user = "someone";
    p.remote = "\\\\server\\printer";
    p.groups = make_groups(16);
    auto buf = sk::build_connect_request(p);
    // Must hold before the indexing below; 64 is 16 groups of four bytes, and 2 the two NULs.
    ASSERT_EQ(buf.size(), 8 + 12 + 64 + p.user.size() + p.remote.size() + 2);
    EXPECT_EQ(buf[6], sk::CONNECT_NFS_PRINTER);  // no device bit
    // The groups start at 20: 8 bytes of header, then uid, gid and count.
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(sk::get_be32(buf.data() + 20 + 4 * i), p.groups[i]);

    // Four groups too many must leave the size unchanged.
    p.groups = make_groups(20);
    EXPECT_EQ(sk::build_connect_request(p).size(), buf.size());
}

TEST(Disconnect, NameAndRequestFollowTheEntry) {
    EXPECT_EQ(sk::disconnect_name("//host/a/b"), "\\\\host\\a/b");
    EXPECT_EQ(sk::disconnect_name("//host"), "\\\\host");

    sk::MNT_ENTRY e{};
    sk::set_field_text(e.mnt_dir, "//host/a/b");
    e.mnt_device = 2;
    e.mnt_kind = sk::MNTK_LOCAL_DEVICE;
    auto buf = sk::build_disconnect_request(e);
    // 9 is the header plus the NUL, 10 the length of the name, which the slash changes don't
    // alter.
    ASSERT_EQ(buf.size(), 9 + 10u);
    EXPECT_EQ(buf[4], 2);
    EXPECT_EQ(buf[6], sk::SEL_DISK | sk::SEL_DEVICE);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data() + 8)), "\\\\host\\a/b");

    // mnt_device still holds 2 here, so the 0 expected below shows that it is left out.
    e.mnt_kind = sk::MNTK_PRINTER;  // a UNC printer connection: no device
    buf = sk::build_disconnect_request(e);
    EXPECT_EQ(buf[4], 0);
    EXPECT_EQ(buf[6], sk::SEL_PRINTER);
}

TEST(SkInfo, LongIdentityValuesAreCutWithinTheirFields) {
    sk::SK_INFO info{};
    // dns_server directly follows logon_password, so this value would change if the 40-character
    // password ran over its 21 bytes.
    info.dns_server[0].set(0x7F000001);
    sk::set_logon_password(info, std::string(40, 'p'));
    sk::set_logon_user(info, std::string(40, 'u'));
    EXPECT_EQ(sk::field_text(info.logon_password), std::string(20, 'p'));
    EXPECT_EQ(sk::field_text(info.logon_user), std::string(31, 'u'));
    EXPECT_EQ(info.dns_server[0].get(), 0x7F000001u);
    EXPECT_EQ(info.logon_password[20], '\0');
}

TEST(Records, ControlCodesAndNames) {
    EXPECT_EQ(sk::control_code(sk::API32_HELPER), 132u);
    EXPECT_EQ(sk::control_code(sk::API32_GETMNT), 105u);
    EXPECT_STREQ(sk::request_name(17), "API_ENUMMAP");
    // 16 is the gap in the enum between API_MAPNAME and API_ENUMMAP.
    EXPECT_STREQ(sk::request_name(16), "?");
}
