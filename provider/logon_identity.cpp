#include "logon_identity.h"

#include "driver_client.h"
#include "provider_state.h"

#include <cstring>
#include <mutex>

namespace sknp32 {
namespace {

// The router may call on several threads; the own copies are shared.
std::mutex g_mutex;

void set_copy(char (&copy)[kLogonCopyMax + 1], const char* text) {
    std::memset(copy, 0, sizeof copy);
    if (text) std::strncpy(copy, text, kLogonCopyMax);
}

std::string read_field(size_t size, char (&copy)[kLogonCopyMax + 1], bool user) {
    sk::SK_INFO info{};
    std::lock_guard lock(g_mutex);
    if (sk::sk_get_sk_info(info) == 0) {
        const char* f = user ? info.logon_user : info.logon_password;
        const std::string text(f, strnlen(f, size));
        if (!text.empty()) {
            set_copy(copy, text.c_str());
            return text;
        }
    }
    return std::string(copy, strnlen(copy, sizeof copy));
}

void store(const char* text, bool user) {
    ProviderState& s = provider_state();
    std::lock_guard lock(g_mutex);
    set_copy(user ? s.logon_user : s.logon_password, text);
    // The driver's record carries the user cut to 31 characters. A password
    // longer than its 20 is left out there instead: a cut password would
    // only be refused in every other process.
    const std::string_view v(text ? text : "");
    const std::string_view kept =
        user || v.size() <= sk::SK_LOGON_PASSWORD_MAX ? v : std::string_view();
    sk::SK_INFO info{};
    if (sk::sk_get_sk_info(info) != 0) return;
    if (user) sk::set_logon_user(info, kept);
    else sk::set_logon_password(info, kept);
    (void)sk::sk_set_sk_info(info);
}

}  // namespace

std::string GetLogonUser() {
    return read_field(sk::SK_LOGON_USER_SIZE, provider_state().logon_user, true);
}

std::string GetLogonPassword() {
    return read_field(sk::SK_LOGON_PASSWORD_SIZE, provider_state().logon_password, false);
}

void SetLogonUser(const char* user) { store(user, true); }
void SetLogonPassword(const char* password) { store(password, false); }

}  // namespace sknp32
