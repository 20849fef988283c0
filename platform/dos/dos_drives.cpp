/*
 * Keeps a current drive and 26 current directories for the process and for each context key, and
 * decides which drives exist and where they lie on the host. Calls that are given a drive check
 * its range and ask the redirector probe before the machine settings, and the record to read or
 * change comes from state(). g_mutex guards the records and is not recursive, so helpers that lock
 * it, such as current_drive and drive0_of, must run before a function takes the lock itself.
 */
#include "dos_drives.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <map>
#include <mutex>

#include "dos_files.h"
#include "machine.h"

namespace dos {
namespace {

struct DriveState {
    bool loaded = false;
    int current = 2;
    std::array<std::string, 26> cwd;  // without leading '\', upper case
};

std::mutex g_mutex;
DriveState g_state;  // the process's own
// Under Windows every task has its own current drive and directories,
// starting from those of the process (dos_drives.h).
std::map<unsigned long, DriveState> g_context_states;
ContextKey g_context_key = nullptr;
RemoteDriveProbe g_probe = nullptr;
std::string g_program_dir;

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Current directories are kept as DOS shows them: '\' separators, no
// leading or trailing '\', upper case.
std::string clean_dir(std::string_view text) {
    std::string out;
    for (char c : text) out += (c == '/') ? '\\' : c;
    while (!out.empty() && out.front() == '\\') out.erase(out.begin());
    while (!out.empty() && out.back() == '\\') out.pop_back();
    return upper(out);
}

// The caller must hold g_mutex for as long as it uses the returned reference. The process's record
// is filled from the settings on first use, before any context can copy it. The key function runs
// under the lock, so it must not call back into functions here that lock.
DriveState& state() {
    if (!g_state.loaded) {
        g_state.loaded = true;
        std::string d = machine::setting("dos-drive").value_or("c");
        // Only the first character counts: "D:" gives 3, and an empty or non-letter setting falls
        // back to 2, drive C.
        g_state.current = (!d.empty() && std::isalpha(static_cast<unsigned char>(d[0])))
                              ? lower(d[0]) - 'a' : 2;
        for (int i = 0; i < 26; ++i) {
            std::string name = "dos-cwd-";
            name += static_cast<char>('a' + i);
            g_state.cwd[i] = clean_dir(machine::setting(name).value_or(""));
        }
    }
    unsigned long key = g_context_key ? g_context_key() : 0;
    if (key == 0) return g_state;
    auto it = g_context_states.find(key);
    // The context gets a copy of the process's record as it is now; later changes to either one do
    // not reach the other.
    if (it == g_context_states.end()) it = g_context_states.emplace(key, g_state).first;
    return it->second;
}

bool is_local(int drive0) {
    // Removable, CD-ROM and RAM drives (dos_volumes.h) are the machine's too.
    std::string letters = machine::setting("dos-drives").value_or("c");
    // The extra letters are simply appended, and separators between them do no harm because only a
    // match with the wanted letter counts.
    for (const char* more : {"dos-removable", "dos-cdrom", "dos-ramdrive"})
        letters += machine::setting(more).value_or("");
    for (char c : letters)
        if (lower(c) == 'a' + drive0) return true;
    return false;
}

bool is_remote(int drive0, std::string* host_root) {
    return g_probe && g_probe(drive0, host_root);
}

bool drive_known(int drive0) { return is_remote(drive0, nullptr) || is_local(drive0); }

// Counts from 1, so "e" gives 5. "none" has to be caught before the letter is used, or its 'n'
// would count as 14.
int lastdrive_count() {
    std::string v = machine::setting("lastdrive").value_or("e");
    if (v.empty() || !std::isalpha(static_cast<unsigned char>(v[0]))) return 0xFF;
    std::string l = v;
    for (char& c : l) c = lower(c);
    if (l == "none") return 0xFF;
    return lower(v[0]) - 'a' + 1;
}

// Turns 1 = A: into 0 = A:, with 0 meaning the current drive. The result is not range checked
// here; callers do that before indexing cwd.
int drive0_of(int drive1) {
    if (drive1 == 0) {
        std::lock_guard lock(g_mutex);
        return state().current;
    }
    return drive1 - 1;
}

}  // namespace

int current_drive() {
    std::lock_guard lock(g_mutex);
    return state().current;
}

int select_drive(int drive) {
    int count = static_cast<int>(machine::setting_number("logical-drives", 0));
    if (count <= 0) {
        int last = lastdrive_count();
        // Without a positive logical-drives setting the count is at least 5: lastdrive "c" (3) and
        // "none" both give 5, while "h" gives 8.
        count = last == 0xFF ? 5 : (last < 5 ? 5 : last);
    }
    // A drive must exist and also lie below the count; otherwise the selection stays as it was and
    // the count is still returned.
    if (drive >= 0 && drive < 26 && drive < count && drive_known(drive)) {
        std::lock_guard lock(g_mutex);
        state().current = drive;
    }
    return count;
}

int list_of_lists_lastdrive() { return lastdrive_count(); }

int ioctl_drive_attributes(int drive, unsigned& attr) {
    int d = drive0_of(drive);
    if (d < 0 || d >= 26) return err_invalid_drive;
    // Remote is tested first, so a letter that is both redirected and listed as local reports as
    // remote.
    if (is_remote(d, nullptr)) {
        attr = 0x1000;
        return 0;
    }
    if (is_local(d)) {
        attr = 0x0800;  // block device, removable-media calls supported
        return 0;
    }
    return err_invalid_drive;
}

int get_current_dir(int drive, std::string& dir) {
    int d = drive0_of(drive);
    if (d < 0 || d >= 26 || !drive_known(d)) return err_invalid_drive;
    std::lock_guard lock(g_mutex);
    dir = state().cwd[d];
    return 0;
}

// Changes the directory of the drive named in the path, or of the current drive without a prefix;
// the current drive itself stays selected.
int change_dir(std::string_view path) {
    int d = current_drive();
    std::string_view rest = path;
    if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
        d = lower(rest[0]) - 'a';
        rest.remove_prefix(2);
    }
    if (d < 0 || d >= 26 || !drive_known(d)) return err_invalid_drive;
    std::string root = drive_host_root(d);
    if (root.empty()) return err_path_not_found;
    std::string host;
    if (int rc = map_path(path, host); rc != 0) return rc;
    struct stat st{};
    if (::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return err_path_not_found;
    // The new directory is the host path below the drive root (C:\WINDOWS
    // lies where the machine keeps its Windows directory).
    std::string below = host.size() > root.size() ? host.substr(root.size()) : "";
    std::string windows = machine::windows_dir().string();
    // A host path inside the Windows directory is stored under WINDOWS whatever its real place:
    // with that directory at /w/win, /w/win/system becomes WINDOWS\SYSTEM. The test for '/' or the
    // end keeps a sibling such as /w/win2 from matching.
    if (d == 2 && host.compare(0, windows.size(), windows) == 0 &&
        (host.size() == windows.size() || host[windows.size()] == '/'))
        below = "WINDOWS" + host.substr(windows.size());
    std::lock_guard lock(g_mutex);
    state().cwd[d] = clean_dir(below);
    return 0;
}

std::string drive_host_root(int drive) {
    if (drive < 0 || drive >= 26) return {};
    std::string remote_root;
    if (is_remote(drive, &remote_root)) return remote_root;
    if (is_local(drive)) return machine::drive_root(static_cast<char>('a' + drive)).string();
    return {};
}

void set_remote_drive_probe(RemoteDriveProbe probe) { g_probe = probe; }

std::string program_directory() {
    {
        std::lock_guard lock(g_mutex);
        if (!g_program_dir.empty()) return g_program_dir;
    }
    char buf[4096];
    // readlink does not terminate the buffer, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string exe(buf, static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : exe.substr(0, slash);
}

// An empty dir removes the override, and program_directory goes back to the executable's own
// place.
void set_program_directory(std::string_view dir) {
    std::lock_guard lock(g_mutex);
    g_program_dir = std::string(dir);
}

// The key function, the probe and the program directory stay installed; only the drive records go.
void reset_drive_state() {
    std::lock_guard lock(g_mutex);
    g_state = DriveState{};
    g_context_states.clear();
}

void set_context_key(ContextKey key) {
    std::lock_guard lock(g_mutex);
    g_context_key = key;
}

// If the key comes up again, its context starts from a fresh copy of the process's record.
void forget_context(unsigned long key) {
    std::lock_guard lock(g_mutex);
    g_context_states.erase(key);
}

}  // namespace dos
