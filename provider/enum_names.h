// The remote names under which the enumeration lists a server's exports
// and printers.
#pragma once

#include <string>
#include <string_view>

namespace sknp32 {

// \\host\dir for an export; a directory that looks like a DOS path (a
// letter, ':', then '\' or the end) has every '\' turned into '/'.
std::string ExportRemoteName(std::string_view host, std::string_view dir);
// The same into `name`, whose storage a caller listing thousands of
// exports reuses.
void ExportRemoteName(std::string_view host, std::string_view dir, std::string& name);
// \\host\/printer: the "\/" makes NPAddConnection connect it as an NFS
// printer only.
std::string PrinterRemoteName(std::string_view host, std::string_view printer);

}  // namespace sknp32
