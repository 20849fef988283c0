/*
 * Reads the mount index out of a spool file name and builds the file's full path, each refusing
 * input that does not fit.
 */
#include "helper_spool.h"

namespace skhelper {

bool spool_index(std::string_view name, unsigned& index) {
    // The minimum of 11 makes name[9] and name[10] exist; on refusal index keeps its old value.
    if (name.size() < 11 || name.size() > kMaxSpoolName) return false;
    if (name.find_first_of("\\/:") != std::string_view::npos) return false;
    const char hi = name[9], lo = name[10];
    if (hi < 'a' || hi > 'p' || lo < 'a' || lo > 'p') return false;
    index = 16u * static_cast<unsigned>(hi - 'a') + static_cast<unsigned>(lo - 'a');
    return true;
}

std::string spool_path(std::string_view windows_dir, std::string_view name) {
    if (windows_dir.empty()) return {};
    std::string path(windows_dir);
    if (path.back() != '\\') path += '\\';
    path += "spool\\";
    path += name;
    if (path.size() + 1 > kMaxPath) return {};
    return path;
}

}  // namespace skhelper
