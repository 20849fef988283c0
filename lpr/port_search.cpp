/*
 * Looks upward for a port that binds: from 800 it goes on at 801, from 850 at 601, and at 1000 it
 * wraps once.
 */
#include "port_search.h"

namespace lpr {

int search_port(int& last, const std::function<bool(int)>& try_bind) {
    int port = last > kPortRestart ? kPortFloor : last;
    for (int round = 0; round < 2; ++round) {
        while (port < kPortCeiling) {
            ++port;
            if (try_bind(port)) {
                last = port;
                return port;
            }
        }
        port = kPortFloor;
    }
    last = kPortFloor;
    return 0;
}

}  // namespace lpr
