// The stack's hosts file: "address name [name...]" lines, '#' comments.
#include <strings.h>

#include <cstring>

#include "dos_files.h"
#include "kernel_calls.h"
#include "resolver.h"
#include "resolver_state.h"

namespace {

// Opens the hosts file, or sets kernel_error 8.
bool open_hosts(int& handle) {
    load_name_servers();  // the path is loaded with the name servers
    const char* path = resolver_state::hosts_path();
    if (!*path || dos::open(path, dos::open_read | dos::open_text, handle) != 0) {
        kernel_error = KERR_CANT_OPEN_FILE;
        return false;
    }
    return true;
}

}  // namespace

// Returns the next usable line and skips blank, comment and malformed ones; false means the end of
// the file or a read error. The names point into line.text, so they last only until the next call
// with the same line.
bool hosts_read_line(int handle, HostsLine& line) {
    for (;;) {
        char buf[net_limits::kHostsLineMax + 2];
        bool got = false;
        if (dos::read_line(handle, buf, sizeof buf, got) != 0 || !got) return false;
        size_t len = std::strlen(buf);
        // A last line without a newline also comes here. The next read then finds nothing, and the
        // line is kept.
        if (len && buf[len - 1] != '\n') {
            // A line longer than the room: the rest of it is not a line of
            // its own; drop it.
            char rest[64];
            bool more = true;
            while (more) {
                bool g = false;
                if (dos::read_line(handle, rest, sizeof rest, g) != 0 || !g) break;
                size_t n = std::strlen(rest);
                more = n && rest[n - 1] != '\n';
            }
        }
        // Cuts at the first line end or '#', so a comment needs no blank before it and a comment
        // line becomes empty.
        buf[std::strcspn(buf, "\r\n#")] = '\0';
        line = HostsLine{};
        net_copy_cut(line.text, sizeof line.text, buf);
        char* fields[1 + net_limits::kHostsNamesMax];
        int count = 0;
        char* save = nullptr;
        // strtok_r treats a run of blanks as one separator and writes terminators into line.text.
        // Names beyond kHostsNamesMax are ignored.
        for (char* f = strtok_r(line.text, " \t", &save); f && count < 1 + int(net_limits::kHostsNamesMax);
             f = strtok_r(nullptr, " \t", &save))
            fields[count++] = f;
        if (count < 2) continue;
        uint32_t a = parse_address(fields[0]);
        // 0 counts as no address, so a line whose first field yields 0 is skipped.
        if (a == 0) continue;
        line.address = a;
        for (int i = 1; i < count; ++i) line.names[line.count++] = fields[i];
        return true;
    }
}

uint32_t hosts_lookup_name(const char* name, char* canonical, size_t size) {
    int h;
    if (!open_hosts(h)) return 0;
    HostsLine line;
    uint32_t found = 0;
    // Stops at the first line that holds the name, so file order decides between duplicates.
    while (!found && hosts_read_line(h, line)) {
        for (int i = 0; i < line.count; ++i) {
            if (::strcasecmp(line.names[i], name) == 0) {
                found = line.address;
                // The canonical name is the first on the line, even when a later alias matched.
                net_copy_cut(canonical, size, line.names[0]);
                // Clearing first leaves this address as the only one in the resolver's result.
                resolver_state::clear_result();
                resolver_state::add_address(found);
                break;
            }
        }
    }
    (void)dos::close(h);
    // Reached only after a successful open, so the error set by open_hosts is not overwritten.
    if (!found) kernel_error = KERR_HOST_UNKNOWN;
    return found;
}

int hosts_lookup_address(uint32_t address, char* name, size_t size) {
    int h;
    if (!open_hosts(h)) return -1;
    HostsLine line;
    int rc = -1;
    // As with names, the first line with the address wins.
    while (rc != 0 && hosts_read_line(h, line)) {
        if (line.address == address) {
            net_copy_cut(name, size, line.names[0]);
            rc = 0;
        }
    }
    (void)dos::close(h);
    if (rc) kernel_error = KERR_HOST_UNKNOWN;
    return rc;
}
