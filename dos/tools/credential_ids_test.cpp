// The ids of a credential, and what stays out of reach when its offsets or
// count point past its 132 bytes.
#include "credential_ids.h"

#include <gtest/gtest.h>

namespace {

TEST(CredentialIds, AreFoundAtTheUidOffsetAndStayInsideTheCredential) {
    sk::MNT_ENTRY e{};
    const uint32_t groups[] = {200, 300, 0xFFFFFFFEu};
    sk::write_entry_credential(e, 1, "pc1", 1001, 100, groups);
    auto ids = credential_ids(e);
    ASSERT_TRUE(ids);
    EXPECT_EQ(cred_word(e, ids->uid_at), 1001u);
    EXPECT_EQ(cred_word(e, ids->gid_at), 100u);
    ASSERT_EQ(ids->groups, 3u);
    // Eight bytes on is the third group; its high bits are set, so all four bytes must come back
    // unsigned.
    EXPECT_EQ(cred_word(e, ids->groups_at + 8), 0xFFFFFFFEu);
    set_cred_word(e, ids->gid_at, 7);
    EXPECT_EQ(cred_word(e, ids->gid_at), 7u);

    struct Case {
        uint32_t uid_offset;
        uint16_t ngroups;
        bool found;
        size_t groups;
    };
    // Offset 20 puts the groups at 32, so 25 of the claimed 200 fit; 116 puts them at 128, room
    // for one; 120 and 124 leave none. At 125 the gid's last byte would be byte 132, just outside,
    // so nothing is found.
    for (const Case& c : {Case{16 + 4, 200, true, (132 - 32) / 4}, Case{124, 5, true, 0}, Case{120, 5, true, 0},
                          Case{116, 5, true, 1}, Case{125, 0, false, 0}, Case{0xFFFFFFFFu, 1, false, 0}}) {
        // The entry is reused as it is, since credential_ids reads just these two fields.
        e.mnt_uid_offset.set(c.uid_offset);
        e.mnt_ngroups.set(c.ngroups);
        ids = credential_ids(e);
        EXPECT_EQ(ids.has_value(), c.found) << c.uid_offset;
        if (ids) {
            EXPECT_EQ(ids->groups, c.groups) << c.uid_offset;
            if (ids->groups) {
                EXPECT_LE(ids->groups_at + 4 * ids->groups, sk::MNT_CRED_SIZE);
            }
            EXPECT_LE(ids->gid_at + 4, sk::MNT_CRED_SIZE);
        }
    }
}

}  // namespace
