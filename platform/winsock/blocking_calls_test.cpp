// Blocking calls as WinSock 1.1 has them, with hooks of the test's own
// (the default hook, which serves the caller's messages, has tests of its
// own beside the window system's).
#include "winsock_test_support.h"

#include <functional>
#include <string>

namespace {

using namespace winsock_test;
using winsock::fd_set;
using winsock::timeval;
using winsock::u_long;
using winsock::u_short;

// What the test's hook saw, and after how many calls it cancels.
struct HookLog {
    // Counted from zero in each recv or loop case, because a fresh HookLog is assigned before the
    // call.
    int calls = 0;
    int cancel_after = 3;
    bool blocking_inside = false;
    int nested_error = 0;
    // Starts as 1, neither null nor a real hook, so the null answered to the refused nested call
    // differs from a field never written. The -2 in cancel_result does the same job beside 0 and
    // SOCKET_ERROR.
    FARPROC nested_hook = reinterpret_cast<FARPROC>(1);
    int cancel_result = -2;
};
HookLog g_log;
SOCKET g_other = INVALID_SOCKET;

// FALSE tells block_until that the hook has nothing more to do, so one network wait follows each
// call. With cancel_after at 3, calls 1 and 2 are each followed by a wait, and call 3 cancels
// before another wait starts.
BOOL cancelling_hook() {
    ++g_log.calls;
    g_log.blocking_inside = WSAIsBlocking();
    if (g_log.calls == 1) {
        // Any other WinSock call of the task fails while it blocks.
        if (send(g_other, "x", 1, 0) == SOCKET_ERROR) g_log.nested_error = WSAGetLastError();
        g_log.nested_hook = WSASetBlockingHook(reinterpret_cast<FARPROC>(&cancelling_hook));
    }
    if (g_log.calls == g_log.cancel_after) g_log.cancel_result = WSACancelBlockingCall();
    return FALSE;
}

TEST(WinSockBlocking, TheHookRunsWhileARecvBlocksAndItsCancelEndsTheCallWithEINTR) {
    Started ws;
    SOCKET c, s;
    connected_pair(c, s);
    g_log = HookLog{};
    // The nested send goes to the peer of s. Were it let through, its byte would reach s and recv
    // would end with data instead of WSAEINTR.
    g_other = c;
    FARPROC previous = WSASetBlockingHook(reinterpret_cast<FARPROC>(&cancelling_hook));
    ASSERT_NE(previous, nullptr);
    EXPECT_FALSE(WSAIsBlocking());
    char buf[4];
    EXPECT_EQ(recv(s, buf, sizeof buf, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINTR);
    EXPECT_EQ(g_log.calls, 3);
    EXPECT_TRUE(g_log.blocking_inside);
    EXPECT_EQ(g_log.nested_error, WSAEINPROGRESS);
    EXPECT_EQ(g_log.nested_hook, nullptr);
    EXPECT_EQ(g_log.cancel_result, 0);
    EXPECT_FALSE(WSAIsBlocking());
    // The socket still works.
    ASSERT_EQ(send(c, "ok", 2, 0), 2);
    // The bytes are already there or arrive during the wait; the count checked next shows that the
    // first attempt found them.
    EXPECT_EQ(recv(s, buf, sizeof buf, 0), 2);
    EXPECT_EQ(g_log.calls, 3);  // data waiting: no hook
    EXPECT_EQ(WSASetBlockingHook(previous), reinterpret_cast<FARPROC>(&cancelling_hook));
    closesocket(c);
    closesocket(s);
}

TEST(WinSockBlocking, EveryBlockingCallCanBeCancelled) {
    Started ws;
    SOCKET c, s;
    connected_pair(c, s);
    u_short port = 0;
    SOCKET l = listener(port);
    FullListener full;
    ASSERT_NE(WSASetBlockingHook(reinterpret_cast<FARPROC>(&cancelling_hook)), nullptr);
    struct Case {
        const char* what;
        std::function<int()> call;
    } cases[] = {
        {"recv", [&] {
             char b[4];
             return recv(s, b, sizeof b, 0);
         }},
        {"recvfrom", [&] {
             char b[4];
             return recvfrom(s, b, sizeof b, 0, nullptr, nullptr);
         }},
        {"accept", [&] { return static_cast<int>(accept(l, nullptr, nullptr)); }},
        {"select", [&] {
             fd_set r;
             FD_ZERO(&r);
             FD_SET(s, &r);
             // A null timeout sets no limit, so only the hook's cancel can end this select.
             return select(0, &r, nullptr, nullptr, nullptr);
         }},
        {"connect", [&] {
             SOCKET t = socket(AF_INET, SOCK_STREAM, 0);
             sockaddr_in a = loopback(full.port());
             int r = connect(t, as_addr(a), sizeof a);
             int e = WSAGetLastError();
             closesocket(t);
             // closesocket may change the last error, so the one connect left is put back for the
             // loop to check.
             WSASetLastError(e);
             return r;
         }},
    };
    for (const Case& k : cases) {
        g_log = HookLog{};
        g_other = c;
        // accept answers a SOCKET, whose INVALID_SOCKET becomes -1 when cast to int and so equals
        // SOCKET_ERROR.
        EXPECT_EQ(k.call(), SOCKET_ERROR) << k.what;
        EXPECT_EQ(WSAGetLastError(), WSAEINTR) << k.what;
        EXPECT_EQ(g_log.calls, 3) << k.what;
    }
    EXPECT_EQ(WSAUnhookBlockingHook(), 0);
    closesocket(c);
    closesocket(s);
    closesocket(l);
}

TEST(WinSockBlocking, SetHookAnswersThePreviousOneAndUnhookRestoresTheDefault) {
    Started ws;
    FARPROC first = WSASetBlockingHook(reinterpret_cast<FARPROC>(&cancelling_hook));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, reinterpret_cast<FARPROC>(&cancelling_hook));
    EXPECT_EQ(WSAUnhookBlockingHook(), 0);
    // Getting the first hook back again proves that the unhook put the default in place.
    EXPECT_EQ(WSASetBlockingHook(reinterpret_cast<FARPROC>(&cancelling_hook)), first);
    // A null hook is refused and changes nothing: the last set below still answers
    // cancelling_hook.
    EXPECT_EQ(WSASetBlockingHook(nullptr), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
    EXPECT_EQ(WSASetBlockingHook(first), reinterpret_cast<FARPROC>(&cancelling_hook));
    // No call is blocking here, so there is nothing to cancel.
    EXPECT_EQ(WSACancelBlockingCall(), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
}

}  // namespace
