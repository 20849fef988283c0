// The layer's 4.3BSD error numbers as the host's errno values, for the
// texts that libtirpc builds with strerror.
#include <cerrno>
#include <utility>

#include "ks_rpc.h"

// Turns a layer error into the host's errno by scanning a fixed table of pairs from front to back,
// keeping no state; client creation and failed calls both store the result in re_errno.
int ks_host_errno(int error) {
    // The layer's number comes first and the host's second; a swapped pair would still compile, as
    // both are int.
    static constexpr std::pair<int, int> kTable[] = {
        {KS_EINTR, EINTR},
        {KS_EIO, EIO},
        {KS_EBADF, EBADF},
        {KS_EFAULT, EFAULT},
        {KS_EINVAL, EINVAL},
        {KS_ENFILE, ENFILE},
        {KS_EMFILE, EMFILE},
        {KS_EWOULDBLOCK, EWOULDBLOCK},
        {KS_EINPROGRESS, EINPROGRESS},
        {KS_ENOTSOCK, ENOTSOCK},
        {KS_EDESTADDRREQ, EDESTADDRREQ},
        {KS_EMSGSIZE, EMSGSIZE},
        {KS_EPROTOTYPE, EPROTOTYPE},
        {KS_ENOPROTOOPT, ENOPROTOOPT},
        {KS_EPROTONOSUPPORT, EPROTONOSUPPORT},
        {KS_ESOCKTNOSUPPORT, ESOCKTNOSUPPORT},
        {KS_EOPNOTSUPP, EOPNOTSUPP},
        {KS_EAFNOSUPPORT, EAFNOSUPPORT},
        {KS_EADDRINUSE, EADDRINUSE},
        {KS_EADDRNOTAVAIL, EADDRNOTAVAIL},
        {KS_ENETUNREACH, ENETUNREACH},
        {KS_ENETRESET, ENETRESET},
        {KS_ENOBUFS, ENOBUFS},
        {KS_EISCONN, EISCONN},
        {KS_ENOTCONN, ENOTCONN},
        {KS_ESHUTDOWN, ESHUTDOWN},
        {KS_ETIMEDOUT, ETIMEDOUT},
        {KS_ECONNREFUSED, ECONNREFUSED},
        {KS_EHOSTUNREACH, EHOSTUNREACH},
    };
    for (const auto& [ours, host] : kTable)
        if (ours == error) return host;
    // A layer error without a row in the table also ends here and shows as an I/O error.
    return EIO;
}
