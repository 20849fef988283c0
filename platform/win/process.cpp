/*
 * Starts host programs for CreateProcessA and lets callers wait for them and read their exit
 * status through handles. A command line is split into arguments, the program is resolved to a
 * host file, and posix_spawn runs it with the signals, session and directory that the flags and
 * parameters ask for. The resulting pid lives in one Process object shared by the process and
 * thread handles. That object collects the exit status once and keeps it, because the kernel hands
 * it out a single time. When the last reference goes while the program still runs, a detached
 * thread takes over the reaping.
 */
#include "process.h"

#include "dos_path.h"
#include "handles.h"
#include "machine.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Waiting and status queries both go through reaped(), which caches the result of waitpid. The
// mutex guards done_ and code_, since several threads may hold handles to the same program.
class Process : public win::HandleObject {
public:
    explicit Process(pid_t pid) : pid_(pid) {
        // A pidfd becomes readable when the process ends, so wait() can sleep in poll. Where the
        // kernel refuses one, pidfd_ is -1 and wait() falls back to short sleeps.
        pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    }
    ~Process() override {
        if (pidfd_ >= 0) ::close(pidfd_);
        if (!reaped()) {
            // Nobody waits for the program any more; reap it when it ends so
            // that it leaves no zombie behind.
            pid_t pid = pid_;
            // The thread gets a copy of the pid, because this object is gone by the time the
            // program ends. Closing handles does not stop the program.
            std::thread([pid] {
                int status = 0;
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
            }).detach();
        }
    }

    DWORD wait(DWORD ms) override {
        // The deadline is fixed once, so early wake-ups don't lengthen the wait. For INFINITE the
        // 0 is a placeholder that the loop doesn't look at.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms == INFINITE ? 0 : ms);
        // The program's state is checked before the time: wait(0) on a program that has ended
        // gives WAIT_OBJECT_0, not WAIT_TIMEOUT.
        while (!reaped()) {
            int left = -1;
            if (ms != INFINITE) {
                auto now = std::chrono::steady_clock::now();
                if (now >= deadline) return WAIT_TIMEOUT;
                // The cast drops fractions, so 0.4 ms left would become 0 and the loop would spin;
                // adding one makes it 1. The -1 kept for INFINITE tells poll to wait without
                // limit.
                left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1;
            }
            if (pidfd_ >= 0) {
                // The result of poll is not needed: after readiness, a timeout or an interrupting
                // signal, the loop asks reaped() again.
                pollfd p{pidfd_, POLLIN, 0};
                ::poll(&p, 1, left);
            } else {
                // Sleeps in slices of at most 5 ms: -1 (no limit) and 200 both give 5, while 3
                // gives 3.
                std::this_thread::sleep_for(std::chrono::milliseconds(left < 0 || left > 5 ? 5 : left));
            }
        }
        return WAIT_OBJECT_0;
    }

    // code_ isn't written again once done_ is set, so it can be read after reaped() has released
    // the lock. Exit statuses end at 255, below Windows' STILL_ACTIVE of 259, so a finished
    // program can't look like a running one.
    DWORD code() { return reaped() ? code_ : STILL_ACTIVE; }
    pid_t pid() const { return pid_; }

private:
    bool reaped() {
        // Without the lock, two threads could both call waitpid; the loser would get ECHILD and
        // might record the status as lost.
        std::lock_guard lock(mutex_);
        if (done_) return true;
        int status = 0;
        // WNOHANG makes this return 0 at once while the program runs, which leaves done_ false. An
        // exit with 3 is stored as 3, an end by signal 9 as 137.
        pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            done_ = true;
            code_ = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status))
                                      : 128u + static_cast<DWORD>(WTERMSIG(status));
        } else if (r < 0 && errno == ECHILD) {
            done_ = true;  // reaped elsewhere; its status is lost
        }
        return done_;
    }

    std::mutex mutex_;
    pid_t pid_;
    int pidfd_ = -1;
    bool done_ = false;
    DWORD code_ = 0;
};

// The dot must come after the last separator: "C:\a.b\prog" has no extension, although its
// folder's name has a dot.
bool has_extension(std::string_view name) {
    size_t dot = name.find_last_of('.');
    size_t sep = name.find_last_of("\\/:");
    return dot != std::string_view::npos && (sep == std::string_view::npos || dot > sep);
}

// Directories also carry the execute bit, hence the test for a regular file. With the error code,
// a failing lookup counts as no program instead of throwing.
bool is_program(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

// A program file of `dir` for the file name `name` (with its extension):
// the name itself or, for an .exe, the Linux program without it.
std::string in_dir(const fs::path& dir, const std::string& name) {
    fs::path p = win::find_case_blind(dir, name);
    if (!p.empty() && is_program(p)) return p.string();
    // The length test keeps a bare ".exe" from giving an empty stem. This step is also reached
    // when the full name exists but can't be executed.
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0) {
        std::string stem = name.substr(0, name.size() - 4);
        std::string lower;
        for (char c : stem) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        p = win::find_case_blind(dir, lower);
        if (!p.empty() && is_program(p)) return p.string();
    }
    return {};
}

// Empty entries are dropped: "/a::/b" adds /a and /b. A null list, as from an unset variable, adds
// nothing.
void add_colon_list(std::vector<fs::path>& dirs, const char* list) {
    if (!list) return;
    std::string_view s = list;
    size_t pos = 0;
    while (pos <= s.size()) {
        size_t colon = s.find(':', pos);
        if (colon == std::string_view::npos) colon = s.size();
        if (colon > pos) dirs.emplace_back(std::string(s.substr(pos, colon - pos)));
        pos = colon + 1;
    }
}

// The build's program folders: SK_BIN_PATH (a colon list) or SK_BIN_DIR.
std::vector<fs::path> program_dirs() {
    std::vector<fs::path> dirs;
    const char* bin = std::getenv("SK_BIN_PATH");
    // A set but empty variable counts as unset. A non-empty one replaces the built-in folder, it
    // does not add to it.
    if (bin && *bin) add_colon_list(dirs, bin);
    else dirs.emplace_back(SK_BIN_DIR);
    return dirs;
}

// The order is the precedence, as find_program takes the first match. The build's folders come
// last, so that a file installed on the machine wins over them. The list is built anew for each
// search and so follows changes to the environment and current directory.
std::vector<fs::path> search_dirs() {
    std::vector<fs::path> dirs;
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) dirs.push_back(self.parent_path());
    dirs.push_back(fs::current_path(ec));
    dirs.push_back(machine::system_dir());
    dirs.push_back(machine::windows_dir());
    add_colon_list(dirs, std::getenv("PATH"));
    for (auto& d : program_dirs()) dirs.push_back(std::move(d));
    return dirs;
}

// Takes the error number that posix_spawn returns directly; it is not read from errno.
DWORD error_of(int e) {
    switch (e) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case EACCES: case EPERM: return ERROR_ACCESS_DENIED;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case ENOMEM: case EAGAIN: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INVALID_FUNCTION;
    }
}

}  // namespace

namespace win {

std::vector<std::string> split_command_line(std::string_view s) {
    std::vector<std::string> args;
    size_t i = 0;
    // False at the end of the text as well, so loops on it need no bounds check of their own.
    auto blank = [&](size_t k) { return k < s.size() && (s[k] == ' ' || s[k] == '\t'); };
    while (blank(i)) ++i;
    if (i >= s.size()) return args;
    // The program name: quotes group it, backslashes are plain.
    std::string first;
    if (s[i] == '"') {
        ++i;
        while (i < s.size() && s[i] != '"') first += s[i++];
        // Steps over the closing quote. Text that follows it without a blank starts a new
        // argument: "a"b gives a and b.
        if (i < s.size()) ++i;
    } else {
        while (i < s.size() && !blank(i)) first += s[i++];
    }
    args.push_back(first);
    while (true) {
        while (blank(i)) ++i;
        if (i >= s.size()) break;
        std::string arg;
        bool quoted = false;
        // Blanks end the argument only outside quotes, so an unclosed quote runs to the end of the
        // line. The argument is added even when empty, which is how "" passes an empty string.
        while (i < s.size() && (quoted || !blank(i))) {
            if (s[i] == '\\') {
                size_t n = 0;
                while (i < s.size() && s[i] == '\\') ++n, ++i;
                // Backslashes are halved only before a quote. With two, one is kept and the quote
                // is left for the next turn to open or close a group; with one, the quote itself
                // becomes text. Elsewhere, as in a\b, they stay as they are.
                if (i < s.size() && s[i] == '"') {
                    arg.append(n / 2, '\\');
                    if (n % 2) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(n, '\\');
                }
            } else if (s[i] == '"') {
                // Within quotes a doubled quote is one literal quote and the group stays open:
                // "a""b" gives a"b.
                if (quoted && i + 1 < s.size() && s[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg += s[i++];
            }
        }
        args.push_back(arg);
    }
    return args;
}

std::string find_program(std::string_view program) {
    if (program.empty()) return {};
    std::string name(program);
    if (!has_extension(name)) name += ".exe";
    if (name.find_first_of("\\/:") != std::string::npos) {
        // A path: no search, the named directory only. The build's programs
        // stand for the suite's programs installed in the system directory,
        // so a path into it that names no file there is the build's program.
        fs::path p = host_path(name);
        std::string found = in_dir(p.parent_path(), p.filename().string());
        std::error_code ec;
        // fs::equivalent compares the directories themselves, so another spelling or a link still
        // matches. A directory that doesn't exist gives false through the error code instead of an
        // exception.
        if (found.empty() && fs::equivalent(p.parent_path(), machine::system_dir(), ec)) {
            for (const auto& dir : program_dirs()) {
                found = in_dir(dir, p.filename().string());
                if (!found.empty()) break;
            }
        }
        return found;
    }
    for (const auto& dir : search_dirs()) {
        std::string found = in_dir(dir, name);
        if (!found.empty()) return found;
    }
    return {};
}

}  // namespace win

BOOL CreateProcessA(LPCSTR application, LPSTR command_line, SECURITY_ATTRIBUTES*, SECURITY_ATTRIBUTES*, BOOL,
                    DWORD flags, LPVOID environment, LPCSTR directory, STARTUPINFOA*,
                    PROCESS_INFORMATION* information) {
    std::vector<std::string> args = win::split_command_line(command_line ? command_line : "");
    // The application name decides which file runs, but the arguments still come from the command
    // line. The child sees its first token as typed, not the host path that was found.
    std::string program = application ? application : (args.empty() ? "" : args[0]);
    if (args.empty()) args.push_back(program);
    if (program.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string path = win::find_program(program);
    if (path.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }

    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must therefore stay unchanged until
    // posix_spawn has returned.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<char*> envp;
    char** env = environ;
    if (environment) {
        // An empty text ends the block: A=1, NUL, B=2, NUL, NUL gives two entries. The array's
        // address is taken after the last push_back, since growth may move it.
        for (char* e = static_cast<char*>(environment); *e; e += std::strlen(e) + 1) envp.push_back(e);
        envp.push_back(nullptr);
        env = envp.data();
    }

    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
    // A blocked signal mask and an ignored SIGPIPE would otherwise be inherited by the new
    // program.
    short spawn_flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // Detaching comes first when both flags are given: a session leader already leads its own
    // process group and can't be moved to another.
    if (flags & DETACHED_PROCESS) {
        spawn_flags |= POSIX_SPAWN_SETSID;
        for (int fd = 0; fd <= 2; ++fd)
            posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    } else if (flags & CREATE_NEW_PROCESS_GROUP) {
        spawn_flags |= POSIX_SPAWN_SETPGROUP;
        // Group 0 means a new group numbered by the child's own pid.
        posix_spawnattr_setpgroup(&attr, 0);
    }
    posix_spawnattr_setflags(&attr, spawn_flags);
    std::string dir;
    if (directory && *directory) {
        dir = win::host_path(directory).string();
        std::error_code ec;
        // Checked here so that a bad directory is reported as a missing path; a failed chdir
        // inside posix_spawn would come back as an error number like that of a missing program.
        if (!fs::is_directory(dir, ec)) {
            posix_spawnattr_destroy(&attr);
            posix_spawn_file_actions_destroy(&actions);
            SetLastError(ERROR_PATH_NOT_FOUND);
            return FALSE;
        }
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    }
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), env);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        SetLastError(error_of(rc));
        return FALSE;
    }
    // Both handles refer to the same object, so they are signalled together, and the object lives
    // until both are closed and no wait still uses it.
    auto process = std::make_shared<Process>(pid);
    HANDLE hp = win::handle_add(process);
    HANDLE ht = hp ? win::handle_add(process) : 0;
    if (!hp || !ht) {
        if (hp) CloseHandle(hp);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    if (information) {
        information->hProcess = hp;
        information->hThread = ht;
        information->dwProcessId = static_cast<DWORD>(pid);
        information->dwThreadId = static_cast<DWORD>(pid);
    } else {
        // With nowhere to return the handles they are closed at once. The program runs on, and the
        // destructor's thread reaps it.
        CloseHandle(hp);
        CloseHandle(ht);
    }
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE h, LPDWORD code) {
    // Null for a handle that isn't a Process, so other kinds of objects fail here too.
    auto p = win::handle_get_as<Process>(h);
    if (!p || !code) return FALSE;
    *code = p->code();
    return TRUE;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }
