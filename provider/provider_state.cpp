/*
 * Makes the state on the first call, then returns that same object.
 */
#include "provider_state.h"

namespace sknp32 {

ProviderState& provider_state() {
    static ProviderState state;
    return state;
}

}  // namespace sknp32
