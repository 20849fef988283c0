// The wrapper is one source built twice: the waiting build (conduit.dll)
// waits for the network with select and a 30-second time-out; the
// asynchronous build (conduitasync.dll, compiled with CONDUIT_ASYNC=1) has
// WinSock post its socket events to a hidden window and runs a local
// message loop while it waits, so that the caller's windows stay alive.
// The rules that differ between them and need no network are plain
// functions of the build (conduit_port.h, conduit_results.h), so that one
// test table covers both.
#pragma once

namespace conduit {

enum class Build { kWaiting, kAsync };

#if defined(CONDUIT_ASYNC) && CONDUIT_ASYNC
constexpr Build kBuild = Build::kAsync;
#else
constexpr Build kBuild = Build::kWaiting;
#endif

}  // namespace conduit
