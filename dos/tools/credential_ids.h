// The ids of a mount entry's AUTH_UNIX credential as the redirector tools
// show and change them: the uid at mnt_uid_offset, the gid after it, the
// extra groups from 12 bytes after it (mnt_ngroups of them), each 32-bit in
// network order. An entry whose offsets or count point outside the 132
// bytes shows only what lies inside them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "mount.h"

struct CredentialIds {
    size_t uid_at = 0;  // byte offsets within mnt_cred
    size_t gid_at = 0;
    size_t groups_at = 0;
    size_t groups = 0;  // extra group ids that lie inside the credential
};

// Nothing when the uid and gid themselves do not lie inside the credential.
std::optional<CredentialIds> credential_ids(const sk::MNT_ENTRY& entry);

// The 32-bit network-order word at offset `at` of the credential (which the
// caller has checked lies inside it), and its setter.
uint32_t cred_word(const sk::MNT_ENTRY& entry, size_t at);
void set_cred_word(sk::MNT_ENTRY& entry, size_t at, uint32_t value);
