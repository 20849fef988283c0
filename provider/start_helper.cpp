#include "start_helper.h"

#include "error_box.h"
#include "handles.h"
#include "process.h"
#include "provider_state.h"
#include "string_table.h"

#include <memory>
#include <new>

namespace sknp32 {

bool StartHelper() {
    char command_line[] = "skhelper.exe";  // kHelperProgram, writable as CreateProcess wants
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, command_line, nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                       nullptr, &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return true;
    }
    std::unique_ptr<char[]> text(new (std::nothrow) char[kErrorBoxBufferSize]);
    if (text && LoadStringA(provider_state().instance, kHelperMissingText, text.get(),
                            static_cast<int>(kErrorBoxBufferSize)) > 0)
        ErrorBox("%s", text.get());
    return false;
}

}  // namespace sknp32
