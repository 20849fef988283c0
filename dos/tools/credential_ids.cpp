/*
 * Turns an entry's stored uid offset and group count into offsets that stay inside the credential,
 * for callers to hand to the word reader and setter.
 */
#include "credential_ids.h"

std::optional<CredentialIds> credential_ids(const sk::MNT_ENTRY& entry) {
    const size_t uid_at = entry.mnt_uid_offset.get();
    if (uid_at > sk::MNT_CRED_SIZE - 8) return std::nullopt;
    CredentialIds ids;
    ids.uid_at = uid_at;
    ids.gid_at = uid_at + 4;
    ids.groups_at = uid_at + 12;
    // For uid offset 124 groups_at is 136, past 132, and the unsigned subtraction would wrap to a
    // huge room; 116 gives 128, room for one.
    const size_t room = ids.groups_at <= sk::MNT_CRED_SIZE ? (sk::MNT_CRED_SIZE - ids.groups_at) / 4 : 0;
    ids.groups = entry.mnt_ngroups.get() < room ? entry.mnt_ngroups.get() : room;
    return ids;
}

uint32_t cred_word(const sk::MNT_ENTRY& entry, size_t at) {
    const uint8_t* p = entry.mnt_cred + at;
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void set_cred_word(sk::MNT_ENTRY& entry, size_t at, uint32_t value) { sk::put_be32(entry.mnt_cred + at, value); }
