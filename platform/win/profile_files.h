// The profile files behind the profile calls: a file is read whole and
// kept parsed while it stays unchanged on disk (its identity, size and
// time are checked at every read, so another program's write is seen at
// once), and every change writes the whole file anew beside it and renames
// it into place, so that a reader never meets half a file and a write that
// fails leaves the old file as it was. Changes of several processes to one
// file are taken one at a time under a lock on its directory.
#pragma once

#include "profile_text.h"

#include <functional>
#include <string>

namespace win::profile {

// Files larger than this are not profiles: reads give the defaults and
// writes fail.
constexpr size_t kMaxFileBytes = 1 << 20;

// The text of the file at a host path; false when it cannot be read as a
// profile (missing, a directory, too large).
[[nodiscard]] bool read(const std::string& host_path, Text& out);
// Reads the file (missing: empty), lets `change` edit it and, when it
// reports a change, writes the file back whole. False when the file or its
// directory cannot be read or written; the file is then as it was.
[[nodiscard]] bool update(const std::string& host_path, const std::function<bool(Text&)>& change);

// Makes the n-th profile write from now fail after half the new file is
// written (1: the next one); 0 disarms. For the tests of interrupted writes.
void fail_write(unsigned nth);

}  // namespace win::profile
