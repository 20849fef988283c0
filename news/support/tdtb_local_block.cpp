/*
 * Locks a local-heap block on construction and unlocks it on destruction; resize gives up the lock
 * in between so that the block can move.
 */
#include "tdtb_local_block.h"

#include "local_memory.h"

namespace tdtb {

LocalBlock::LocalBlock(HLOCAL handle) : handle_(handle), data_(handle ? LocalLock(handle) : nullptr) {}

LocalBlock::~LocalBlock() {
    if (data_) LocalUnlock(handle_);
}

UINT LocalBlock::size() const { return data_ ? LocalSize(handle_) : 0; }

bool LocalBlock::resize(UINT bytes) {
    if (!data_) return false;
    LocalUnlock(handle_);
    HLOCAL grown = LocalReAlloc(handle_, bytes, LMEM_MOVEABLE | LMEM_ZEROINIT);
    if (grown) handle_ = grown;
    // Locked again even after a failure; earlier pointers must be fetched anew.
    data_ = LocalLock(handle_);
    return grown != 0 && data_ != nullptr;
}

}  // namespace tdtb
