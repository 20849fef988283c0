#include "mount_xdr.h"

#include <cstdlib>

namespace mountproto {

namespace {

// One chain of optional records (RFC 4506 4.19): before each record a
// boolean "one more follows", FALSE after the last. `Next` names the link
// field; `body` handles the fields of one node in the stream's direction.
template <typename Node, Node* Node::*Next, typename Body>
bool_t xdr_chain(XDR* x, Node** head, Body body) {
    switch (x->x_op) {
        case XDR_FREE:
            while (Node* n = *head) {
                *head = n->*Next;
                body(x, n);
                std::free(n);
            }
            return TRUE;
        case XDR_ENCODE:
            for (Node* n = *head;; n = n->*Next) {
                bool_t more = n != nullptr;
                if (!xdr_bool(x, &more)) return FALSE;
                if (!more) return TRUE;
                if (!body(x, n)) return FALSE;
            }
        case XDR_DECODE: {
            *head = nullptr;
            Node** tail = head;
            for (;;) {
                bool_t more = FALSE;
                if (!xdr_bool(x, &more)) return FALSE;
                if (!more) return TRUE;
                // Linked in before its fields are read, zeroed, so that a
                // record that breaks off is still freed whole.
                auto* n = static_cast<Node*>(std::calloc(1, sizeof(Node)));
                if (!n) return FALSE;
                *tail = n;
                tail = &(n->*Next);
                if (!body(x, n)) return FALSE;
            }
        }
    }
    return FALSE;
}

bool_t xdr_group_fields(XDR* x, groupnode* g) { return xdr_string(x, &g->gr_name, MNTNAMLEN); }

bool_t xdr_groups(XDR* x, groupnode** head) {
    return xdr_chain<groupnode, &groupnode::gr_next>(x, head, xdr_group_fields);
}

bool_t xdr_export_fields(XDR* x, exportnode* e) {
    return xdr_string(x, &e->ex_dir, MNTPATHLEN) && xdr_groups(x, &e->ex_groups);
}

}  // namespace

bool_t xdr_exports(XDR* x, exportnode** list) {
    return xdr_chain<exportnode, &exportnode::ex_next>(x, list, xdr_export_fields);
}

}  // namespace mountproto
