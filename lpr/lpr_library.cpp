// The library's own small calls: its attach and detach, the last-error
// text and Cancel.
#include "lpr_exports.h"
#include "lpr_state.h"
#include "wait_dialog.h"
#include "winsock_binding.h"

#include <cstring>

namespace lpr {

std::uint32_t get_last_error_text(char* buffer, std::uint32_t size) {
    const std::string text = last_error_text();
    if (buffer && size > 0) {
        const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<std::uint32_t>(text.size());
}

std::uint32_t cancel_blocking_call() { return post_cancel() ? 0 : 1; }

void library_attach(HINSTANCE module) {
    set_instance(module);
    set_last_error_text("");
    // A PC without WinSock still loads the library; each call tries again.
    (void)LoadWinsock();
}

void library_detach() { UnloadWinsock(); }

}  // namespace lpr
