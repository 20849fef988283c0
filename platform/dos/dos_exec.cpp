/*
 * Runs a child program to its end and reports its exit code, and splits PATH into directories.
 * exec_program resolves the DOS path to a host file, checks that it can run, spawns it with copies
 * of the arguments and environment, and then blocks until it has ended.
 */
#include "dos_exec.h"

#include <errno.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "dos_env.h"
#include "dos_files.h"
#include "machine.h"

namespace dos {

namespace {

// The pointers lead into texts, so the vector must not grow or change while they are in use; that
// is why PC_ROOT is added before this is called. The closing null ends the list for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> p;
    p.reserve(texts.size() + 1);
    for (auto& t : texts) p.push_back(t.data());
    p.push_back(nullptr);
    return p;
}

void split(std::string_view text, char at, std::vector<std::string>& out) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(at, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) out.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

int exec_program(std::string_view program, const std::vector<std::string>& args,
                 const std::vector<std::string>& environment, int& exit_code) {
    exit_code = 0;
    if (args.empty()) return err_invalid_function;
    std::string host;
    // A path whose directory cannot be resolved is reported like a missing program.
    if (int rc = map_path(program, host); rc != 0) return rc == err_path_not_found ? err_file_not_found : rc;
    struct stat st{};
    if (::stat(host.c_str(), &st) != 0) return err_file_not_found;
    if (!S_ISREG(st.st_mode) || ::access(host.c_str(), X_OK) != 0) return err_access_denied;

    std::vector<std::string> argv(args);
    std::vector<std::string> env(environment);
    env.push_back("PC_ROOT=" + machine::root().string());
    auto av = pointers(argv);
    auto ev = pointers(env);
    std::fflush(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, host.c_str(), nullptr, nullptr, av.data(), ev.data()) != 0) return err_access_denied;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return err_invalid_function;
    }
    // A child that calls exit(7) gives 7; one ended by signal 9 gives 128 + 9 = 137.
    exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return 0;
}

std::vector<std::string> path_directories() {
    std::vector<std::string> out;
    auto path = get_env("PATH");
    if (!path) return out;
    std::vector<std::string> parts;
    split(*path, ';', parts);
    for (const std::string& p : parts) {
        // split drops empty pieces, so p[0] exists. "/opt/a:/opt/b" becomes two entries, while
        // "C:\DOS" keeps its colon.
        if (p[0] == '/') split(p, ':', out);
        else out.push_back(p);
    }
    return out;
}

}  // namespace dos
