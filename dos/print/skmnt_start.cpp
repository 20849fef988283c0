/*
 * Runs the mount program as a child and reduces the outcome to 0 or -1. The environment is built
 * first, and nothing is started if an entry does not fit. The candidate paths are then tried in
 * order until one is found.
 */
#include "skmnt_start.h"

#include "dos_drives.h"
#include "dos_env.h"
#include "dos_exec.h"
#include "dos_files.h"

namespace {

constexpr size_t kEntrySize = 80;  // each entry with its NUL
constexpr const char kProgram[] = "skmnt";

// A directory of the stand-in's host ('/...') or a DOS one, and the
// separator that joins a name to it.
char separator(const std::string& dir) { return !dir.empty() && dir[0] == '/' ? '/' : '\\'; }

std::string joined(std::string dir, const char* name) {
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += separator(dir);
    return dir + name;
}

bool add_entry(std::vector<std::string>& env, const std::string& entry) {
    // The NUL counts, so name, equals sign and value may take 79 characters together.
    if (entry.size() + 1 > kEntrySize) return false;
    env.push_back(entry);
    return true;
}

}  // namespace

bool skmnt_environment(std::vector<std::string>& env) {
    env.clear();
    std::string catalogue;
    if (auto v = dos::get_env("MORAVMSG")) {
        catalogue = *v;
    } else {
        // The program's own directory, its separator kept at the end.
        catalogue = dos::program_directory();
        // Adds a separator only if there is none yet; an empty directory becomes a lone backslash.
        if (catalogue.empty() || (catalogue.back() != '/' && catalogue.back() != '\\')) catalogue += separator(catalogue);
    }
    const std::string config = dos::get_env("MORAV").value_or("");
    return add_entry(env, "MORAVMSG=" + catalogue) && add_entry(env, "MORAV=" + config);
}

std::vector<std::string> skmnt_candidates() {
    std::vector<std::string> out;
    for (const std::string& dir : dos::path_directories()) out.push_back(joined(dir, kProgram));
    out.push_back(joined(dos::program_directory(), kProgram));
    return out;
}

int start_skmnt(const std::vector<std::string>& args) {
    std::vector<std::string> env;
    if (!skmnt_environment(env)) return -1;
    for (const std::string& program : skmnt_candidates()) {
        int exit_code = 0;
        const int rc = dos::exec_program(program, args, env, exit_code);
        // Only a missing file or path moves on to the next candidate. Any other error, or a
        // non-zero exit status, ends the search, so the program is not run a second time from
        // elsewhere.
        if (rc == dos::err_file_not_found || rc == dos::err_path_not_found) continue;
        return rc == 0 && exit_code == 0 ? 0 : -1;
    }
    return -1;
}
