// The redirector's view of one mounted drive for the file requests, and
// the walk of a remote path from the drive's root handle: each component
// looked up in turn, a generated alias ("NAME~XY.EXT") taken back to the
// long name it stands for.
#pragma once

#include "attr.h"
#include "driver_core.h"
#include "nfs_client.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace driver {

struct DriveView {
    size_t index = 0;
    uint16_t drive_id = 0;
    sk::MNT_ENTRY entry{};
    nfs::RpcTarget target;
    bool upper_case = false;  // the drive keeps its names in upper case
    std::vector<std::pair<std::string, std::string>> aliases;  // alias (upper case), long name
};

// The driver status of an NFS call's outcome.
uint16_t nfs_status(clnt_stat rpc, uint32_t nfs_status);

// The components of an absolute remote path ("/a/b"); "." dropped, ".."
// taking the one before it (never above the root). False when the path is
// not absolute.
bool split_remote_path(std::string_view path, std::vector<std::string>& parts);

// Walks the components from the root. 0 with the last one's handle and
// attributes (the root's for no component); SK_PATH_NOT_FOUND when a
// directory on the way is missing, SK_NOT_FOUND when the last one is, else
// the call's status.
uint16_t walk_path(const DriveView& drive, const std::vector<std::string>& parts,
                   nfs::DirOpRes& out);

// ATTR_ENTRY of NFS attributes: the file-type bits from the type, the
// permission bits from the mode.
sk::ATTR_ENTRY attr_entry_of(const nfs::Fattr& a);

// What one request on the drive may spend on its calls together: one and a
// half of the drive's time-outs (nfs::CallBudget).
int request_budget_ms(const DriveView& v);

// A request's text buffer up to its length word or its first NUL.
std::string request_text(const std::vector<uint8_t>& buf, size_t length);

}  // namespace driver
