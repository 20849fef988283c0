// The pcnfsd login of a mount, with its three tries.
#pragma once

#include "mount.h"

// Logs user in through pcnfsd (version 2, else version 1). The password is
// given_password when not null, else on the first try SK_INFO's logon
// password when set and allowed, else asked without echo. A refusal asks
// again after message 108; the third gives 107. 0 with the identity kept
// by the RPC library, else -1 (messages printed).
int pcnfsd_login(const char* user, const char* given_password, const sk::SK_INFO& info);
