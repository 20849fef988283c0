// The user name the DOS tools log in with: given, remembered by the
// redirector's logon, configured, or asked for.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "console_line.h"
#include "ini_file.h"
#include "rpc_client.h"
#include "sk_request.h"

namespace {

constexpr size_t kNameBuffer = net_limits::kUserNameMax + 1;
// Holds the result of the last call. The returned pointer refers to this buffer, so the next call
// overwrites the name and the caller frees nothing.
char g_name[kNameBuffer];

// text must not point into g_name, as snprintf does not allow overlapping buffers.
void keep(const char* text) {
    std::snprintf(g_name, sizeof g_name, "%s", text);  // cut to 64 characters
}

// The value of user in [morav <section>], "" when missing.
void configured_user(const char* section, char* out, int size) {
    out[0] = '\0';
    char w1[ini_word_size] = "morav";
    char w2[ini_word_size];
    std::snprintf(w2, sizeof w2, "%s", section);
    char key[ini_word_size] = "user";
    if (!ini_find_section(w1, w2, nullptr, ini_section_rescan) || !ini_get_value(key, 0, out, size, 0))
        out[0] = '\0';
}

// Only the first character counts, so "?x" is unusable too.
bool unusable(const char* v) { return v[0] == '\0' || v[0] == '?' || v[0] == '*'; }

}  // namespace

const char* get_username_with(const char* argument, int (*read_info)(sk::SK_INFO& info)) {
    const char* arg = argument ? argument : "";
    if (std::strcmp(arg, "") != 0 && std::strcmp(arg, "?") != 0 && std::strcmp(arg, "*") != 0) {
        keep(arg);
        return g_name;
    }
    // "*" asks for no prompt; an empty argument and "?" want one.
    bool ask = std::strcmp(arg, "*") != 0;

    sk::SK_INFO info{};
    std::string logon;
    // A null reader is handled like a failed read, with status -1.
    int status = read_info ? read_info(info) : -1;
    if (status != 0) {
        std::printf("get_username: sk_get_info() returned error %d\n", status);
        std::printf("get_username: ignoring any in-memory username\n");
    } else {
        logon = sk::field_text(info.logon_user);
    }

    char value[kNameBuffer];
    // A logon name too long for the buffer is passed over, not cut as an argument would be.
    if (!logon.empty() && logon.size() < kNameBuffer) {
        keep(logon.c_str());
    } else {
        configured_user("skerry", value, sizeof value);
        if (!unusable(value)) {
            keep(value);
        } else {
            // The skerry entry overrides the argument: "*" turns the prompt off, while "?" or an
            // empty value turns it on. The name then comes from the general section.
            ask = value[0] != '*';
            configured_user("general", value, sizeof value);
            keep(unusable(value) ? "nobody" : value);
        }
    }
    // "nobody", in any letter case, is never accepted silently: it leads to the prompt even when
    // ask is false.
    if (!ask && ::strcasecmp(g_name, "nobody") != 0) return g_name;

    std::printf("Username (default is %s)? ", g_name);
    std::fflush(stdout);
    char answer[kNameBuffer] = {};
    (void)console_read_line(answer, sizeof answer, true);
    // An empty answer keeps the default that was shown.
    if (answer[0]) keep(answer);
    return g_name;
}

namespace {
int read_settings(sk::SK_INFO& info) { return sk_get_info(info); }
}  // namespace

const char* get_username(const char* argument) { return get_username_with(argument, read_settings); }
