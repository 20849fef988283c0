// A block of the library's local heap, locked for as long as the object
// lives. Moveable blocks move while unlocked, so a pointer into one is good
// only while some LocalBlock holds it; code that sends a message (whose
// handler may add buttons and so move the block) lets its LocalBlock go
// first and locks the block again afterwards.
#pragma once

#include "win16_types.h"

namespace tdtb {

class LocalBlock {
public:
    explicit LocalBlock(HLOCAL handle);
    ~LocalBlock();
    LocalBlock(const LocalBlock&) = delete;
    LocalBlock& operator=(const LocalBlock&) = delete;

    explicit operator bool() const { return data_ != nullptr; }
    void* data() const { return data_; }
    HLOCAL handle() const { return handle_; }
    UINT size() const;

    // Makes the block `bytes` long (new bytes zeroed), unlocking it around
    // the change; false, and the block as it was, when the heap has no
    // room. The handle of a moveable block stays the same.
    [[nodiscard]] bool resize(UINT bytes);

private:
    HLOCAL handle_;
    void* data_;
};

}  // namespace tdtb
