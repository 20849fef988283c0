#include "afx_handle_map.h"

#include <algorithm>
#include <vector>

namespace afx {
namespace {
std::vector<TemporaryOwner*>& owners() {
    thread_local std::vector<TemporaryOwner*> v;
    return v;
}
}  // namespace

TemporaryOwner::TemporaryOwner() { owners().push_back(this); }

TemporaryOwner::~TemporaryOwner() {
    auto& v = owners();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void delete_temporaries() {
    // A temporary's deletion may make no new ones, but copy anyway: the
    // list is the thread's and short.
    std::vector<TemporaryOwner*> v = owners();
    for (TemporaryOwner* o : v) o->delete_temporaries();
}

}  // namespace afx
