// CONDUIT_CLOSE and the end of every connection.
#include "conduit_exports.h"
#include "conduit_io.h"
#include "task.h"

namespace conduit {

using namespace winsock16;

void release_connection(Connection* c) {
    list_remove(c);
    free_connection(c);
    if (task_connections(GetCurrentTask()) == 0) {
        WSACleanup();
        after_last_connection();
    }
}

}  // namespace conduit

using namespace conduit;

extern "C" Result CONDUIT_CLOSE(Handle handle) {
    Connection* c = find_connection(handle);
    if (!c) return CONDUIT_ERR_NOT_A_SOCKET;
    if (closesocket(c->socket) == SOCKET_ERROR) return CONDUIT_ERR_CLOSE;
    c->socket = INVALID_SOCKET;
#if CONDUIT_ASYNC
    // Called from a message that another call's wait on this connection
    // dispatched: that call still uses the record, so it ends the
    // connection itself, its wait ending as soon as this message is done.
    if (c->in_wait) {
        c->closing = true;
        return CONDUIT_OK;
    }
#endif
    release_connection(c);
    return CONDUIT_OK;
}
