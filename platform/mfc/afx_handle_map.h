// Which framework object stands for a window, menu, device context or GDI
// object handle. An object that owns its handle is in the permanent map
// from Attach to Detach. Asking for a handle that no object owns gives a
// temporary object made for it, which the framework deletes at idle time
// (CWinApp::OnIdle): callers use such a pointer within the message they
// got it in and do not keep it. Each thread (each task) has its own maps,
// as each 16-bit application had its own.
#pragma once

#include <unordered_map>

namespace afx {

class TemporaryOwner {
public:
    virtual void delete_temporaries() = 0;

protected:
    TemporaryOwner();
    ~TemporaryOwner();
};

// Deletes the temporary objects of every map of the calling thread.
void delete_temporaries();

// A map of one kind of object; each thread makes its own (thread_local).
// `release` gives a temporary's handle up without destroying it.
template <class T, class H>
class HandleMap : public TemporaryOwner {
public:
    explicit HandleMap(void (*release)(T*)) : release_(release) {}
    ~HandleMap() { delete_temporaries(); }
    T* permanent(H h) const {
        auto it = perm_.find(h);
        return it == perm_.end() ? nullptr : it->second;
    }
    void add_permanent(H h, T* object) { perm_[h] = object; }
    void remove_permanent(H h, const T* object) {
        auto it = perm_.find(h);
        if (it != perm_.end() && it->second == object) perm_.erase(it);
    }
    // The owner of `h`, else a temporary made by `make` (null for h 0).
    template <class Make>
    T* from_handle(H h, Make make) {
        if (!h) return nullptr;
        if (T* p = permanent(h)) return p;
        auto it = temp_.find(h);
        if (it != temp_.end()) return it->second;
        T* t = make(h);
        temp_[h] = t;
        return t;
    }
    bool is_temporary(const T* object) const {
        for (const auto& [h, t] : temp_)
            if (t == object) return true;
        return false;
    }
    void delete_temporaries() override {
        auto old = std::move(temp_);
        temp_.clear();
        for (auto& [h, t] : old) {
            release_(t);
            delete t;
        }
    }

private:
    void (*release_)(T*);
    std::unordered_map<H, T*> perm_;
    std::unordered_map<H, T*> temp_;
};

}  // namespace afx
