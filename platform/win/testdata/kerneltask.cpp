// A 16-bit test program for the KERNEL side's per-task state. Its command
// line names one job; WinMain returns the answer as its exit code:
//   share | own       a 64-byte block (GMEM_SHARE or not) holding
//                     "made by a task"; the answer is its handle
//   read H            1 when block H holds that text and this task frees it
//   hold PATH         opens PATH OF_SHARE_EXCLUSIVE and ends with it open;
//                     the answer is SetHandleCount(40)
//   cd PATH           changes the current directory; 0 when it could
#include "dos_drives.h"
#include "global_memory.h"
#include "lfile.h"
#include "module_bits.h"

#include <cstdlib>
#include <cstring>
#include <string>

SK_MODULE_BITS(16)

namespace {
constexpr const char* kText = "made by a task";
}

extern "C" int WinMain(HINSTANCE, HINSTANCE, LPSTR cmdline, int) {
    std::string line = cmdline ? cmdline : "";
    std::string job = line.substr(0, line.find(' '));
    std::string arg = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
    if (job == "share" || job == "own") {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | (job == "share" ? GMEM_SHARE : 0), 64);
        if (auto* p = static_cast<char*>(GlobalLock(h))) {
            std::strcpy(p, kText);
            GlobalUnlock(h);
        }
        return static_cast<int>(h);
    }
    if (job == "read") {
        auto h = static_cast<HGLOBAL>(std::strtoul(arg.c_str(), nullptr, 10));
        auto* p = static_cast<const char*>(GlobalLock(h));
        bool same = p && std::strcmp(p, kText) == 0;
        GlobalUnlock(h);
        return same && GlobalFree(h) == 0 ? 1 : 0;
    }
    if (job == "hold") {
        if (_lopen(arg.c_str(), OF_READ | OF_SHARE_EXCLUSIVE) == HFILE_ERROR) return -1;
        return static_cast<int>(SetHandleCount(40));
    }
    if (job == "cd") return dos::change_dir(arg);
    return -2;
}
