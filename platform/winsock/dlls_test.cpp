// Both DLL names load the one stand-in: their entry points answer from one
// table of sockets.
#include "modules.h"
#include "version_info.h"
#include "version_resource.h"
#include "winsock16.h"
#include "winsock_test_support.h"

#include <vector>

namespace {

using namespace winsock_test;
using winsock::u_short;

// The caller supplies the signature and nothing checks it against the export. A missing name gives
// null, so the results are asserted before use.
template <class F>
F* proc(HMODULE m, const char* name) {
    return reinterpret_cast<F*>(GetProcAddress(m, name));
}

TEST(WinSockDlls, BothNamesLoadEntryPointsOverOneSocketTable) {
    machine::TempMachine m;
    HMODULE w32 = LoadLibraryA("WSOCK32.DLL");
    HMODULE w16 = LoadLibraryA("winsock.dll");
    // LoadLibraryA reports failure as a value below HINSTANCE_ERROR, not only as null.
    ASSERT_GE(w32, HINSTANCE_ERROR);
    ASSERT_GE(w16, HINSTANCE_ERROR);
    EXPECT_NE(w32, w16);
    // MAKEINTRESOURCEA passes the ordinal in place of the name pointer, so this compares look-up
    // by name with look-up by number.
    EXPECT_EQ(GetProcAddress(w32, "socket"), GetProcAddress(w32, MAKEINTRESOURCEA(23)));
    // The lower-case spelling must find WSAStartup as well.
    EXPECT_EQ(GetProcAddress(w32, "wsastartup"), GetProcAddress(w32, MAKEINTRESOURCEA(115)));
    EXPECT_EQ(GetProcAddress(w16, "__WSAFDIsSet"), GetProcAddress(w16, MAKEINTRESOURCEA(151)));
    // The calls without a socket in them are the very same in both.
    EXPECT_EQ(GetProcAddress(w32, "WSAStartup"), GetProcAddress(w16, "WSAStartup"));
    EXPECT_EQ(GetProcAddress(w32, "WSAStartup"), reinterpret_cast<FARPROC>(&winsock::WSAStartup));
    EXPECT_EQ(GetProcAddress(w16, "socket"), reinterpret_cast<FARPROC>(&winsock16::socket));

    // The calls are taken from both modules on purpose: state made through one DLL has to be seen
    // through the other.
    auto startup = proc<int(WORD, WSADATA*)>(w32, "WSAStartup");
    auto cleanup = proc<int()>(w16, "WSACleanup");
    auto socket16 = proc<winsock16::SOCKET(int, int, int)>(w16, "socket");
    auto close32 = proc<int(SOCKET)>(w32, "closesocket");
    auto last = proc<int()>(w16, "WSAGetLastError");
    ASSERT_TRUE(startup && cleanup && socket16 && close32 && last);
    WSADATA d{};
    ASSERT_EQ(startup(MAKEWORD(1, 1), &d), 0);
    winsock16::SOCKET s = socket16(AF_INET, SOCK_STREAM, 0);
    ASSERT_NE(s, winsock16::INVALID_SOCKET);
    // The handle opened through the 16-bit DLL is closed through the 32-bit one, with its number
    // unchanged. The second close fails because the first removed the socket, and the 16-bit DLL
    // reads the error that left.
    EXPECT_EQ(close32(s), 0);
    EXPECT_EQ(close32(s), SOCKET_ERROR);
    EXPECT_EQ(last(), WSAENOTSOCK);
    // Balances the start-up made through the other DLL, so the count is shared too.
    EXPECT_EQ(cleanup(), 0);

    const char* names[] = {"accept", "bind", "closesocket", "connect", "getpeername", "getsockname",
                           "getsockopt", "htonl", "htons", "inet_addr", "inet_ntoa", "ioctlsocket", "listen",
                           "ntohl", "ntohs", "recv", "recvfrom", "select", "send", "sendto", "setsockopt",
                           "shutdown", "socket", "gethostbyaddr", "gethostbyname", "getservbyname",
                           "gethostname", "WSAAsyncSelect", "WSASetBlockingHook", "WSAUnhookBlockingHook",
                           "WSAGetLastError", "WSASetLastError", "WSACancelBlockingCall", "WSAIsBlocking",
                           "WSAStartup", "WSACleanup", "__WSAFDIsSet"};
    // Each name must be found in both modules; a row dropped from either table fails here with its
    // name.
    for (const char* n : names) {
        EXPECT_NE(GetProcAddress(w32, n), nullptr) << n;
        EXPECT_NE(GetProcAddress(w16, n), nullptr) << n;
    }
    EXPECT_TRUE(FreeLibrary(w16));
    EXPECT_TRUE(FreeLibrary(w32));
}

TEST(WinSockDlls, EachFileCarriesItsVersion) {
    machine::TempMachine m;
    // One file is given by bare name and the other by full path, so both ways of finding it are
    // covered.
    for (const char* file : {"WINSOCK.DLL", "C:\\WINDOWS\\SYSTEM\\WSOCK32.DLL"}) {
        DWORD handle = 0;
        DWORD size = GetFileVersionInfoSize(file, &handle);
        ASSERT_GT(size, 0u) << file;
        std::vector<char> data(size);
        ASSERT_TRUE(GetFileVersionInfo(file, 0, size, data.data()));
        void* value = nullptr;
        UINT len = 0;
        // The single backslash asks for the root block, which holds the fixed version numbers.
        ASSERT_TRUE(VerQueryValue(data.data(), "\\", &value, &len));
        win::FixedFileInfo fixed{};
        // Copied out because value points into a byte buffer, which need not be aligned for the
        // struct.
        std::memcpy(&fixed, value, sizeof fixed);
        // The major number is in the high word and the minor in the low one, so version 1.1 reads
        // 0x00010001.
        EXPECT_EQ(fixed.dwFileVersionMS, (1u << 16) | 1u) << file;
    }
}

}  // namespace
