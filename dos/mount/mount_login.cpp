/*
 * Turns a user name into an identity held by the RPC library, in at most three rounds. The first
 * round can use a password from the caller or from SK_INFO without asking; each later one reads
 * the console. A round asks version 2 and then version 1, and only a refusal starts another; any
 * other result ends the loop.
 */
#include "mount_login.h"

#include <cstdio>
#include <cstring>

#include "console_line.h"
#include "mount_config.h"
#include "mount_drive.h"
#include "msg_catalogue.h"
#include "rpc_client.h"

namespace {

constexpr int kTries = 3;
constexpr int kPasswordBuffer = 65;

void ask_password(const char* user, char* out) {
    msg_print(207);
    std::printf("%s", user);
    msg_print(208);
    // The prompt may still sit in stdout's buffer; flushing shows it before the read waits.
    std::fflush(stdout);
    (void)console_read_line(out, kPasswordBuffer, false);
}

}  // namespace

int pcnfsd_login(const char* user, const char* given_password, const sk::SK_INFO& info) {
    char password[kPasswordBuffer] = {};
    const std::string logon = sk::field_text(info.logon_password);
    int refused = 0;
    int rc = -1;
    for (;;) {
        if (refused == 0 && given_password) {
            copy_cut(password, sizeof password, given_password);
        } else if (refused == 0 && mount_run().logon_password_first && !logon.empty()) {
            copy_cut(password, sizeof password, logon.c_str());
        } else {
            ask_password(user, password);
        }
        rc = pcnfsd_login_v2(user, password);
        // Any failure of version 2, a refusal included, goes on to version 1, whose result is then
        // the one judged.
        if (rc != 0) rc = pcnfsd_login_v1(user, password);
        if (rc != ST_LOGIN_FAILED) break;
        if (++refused == kTries) {
            msg_print(107);
            break;
        }
        msg_print(108);
    }
    std::memset(password, 0, sizeof password);  // no copy of the secret outlives the login
    if (rc == 0) return 0;
    if (rc == ST_NO_PORT) {
        msg_print(106);
    } else if (rc != ST_LOGIN_FAILED) {
        msg_print(209);
        std::printf("%d", rc);
        msg_print(300);
    }
    return -1;
}
