// print [/D:device] file...: Windows' own command for sending files to a
// printer port, for a person at the stand-in PC. Each file is opened with
// CreateFile on the port (LPT1 unless /D names another), written with
// WriteFile and closed with CloseHandle, as a Windows program prints; on a
// port connected to an LPR printer the driver spools it and the helper
// process sends it to the LPD.
#include "device_io.h"
#include "dos_path.h"
#include "handles.h"
#include "last_error.h"

#include <strings.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kPiece = 32768;

int usage() {
    std::fprintf(stderr, "Usage: print [/D:device] file...\n");
    return 1;
}

// Sends one file to the port; false after saying why.
bool print_file(const std::string& device, const std::string& file) {
    std::ifstream in(win::host_path(file), std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "Can't find file %s\n", file.c_str());
        return false;
    }
    HANDLE port = CreateFileA(device.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
    if (port == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "Unable to initialize device %s (error %lu)\n", device.c_str(),
                     static_cast<unsigned long>(GetLastError()));
        return false;
    }
    std::vector<char> piece(kPiece);
    bool ok = true;
    while (ok && in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const DWORD n = static_cast<DWORD>(in.gcount());
        DWORD written = 0;
        if (n > 0 && !WriteFile(port, piece.data(), n, &written, nullptr)) ok = false;
    }
    if (!ok || in.bad())
        std::fprintf(stderr, "Error writing to device %s (error %lu)\n", device.c_str(),
                     static_cast<unsigned long>(GetLastError()));
    if (!CloseHandle(port) && ok) {
        std::fprintf(stderr, "Error writing to device %s (error %lu)\n", device.c_str(),
                     static_cast<unsigned long>(GetLastError()));
        ok = false;
    }
    if (ok) std::printf("%s is currently being printed\n", file.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string device = "LPT1";
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.size() > 3 && (a[0] == '/' || a[0] == '-') && strncasecmp(a.c_str() + 1, "d:", 2) == 0) {
            device = a.substr(3);
        } else if (a == "/?" || a == "-?") {
            return usage();
        } else {
            files.push_back(a);
        }
    }
    if (files.empty() || device.empty()) return usage();
    if (strcasecmp(device.c_str(), "PRN") == 0) device = "LPT1";
    bool ok = true;
    for (const std::string& f : files) ok = print_file(device, f) && ok;
    return ok ? 0 : 1;
}
