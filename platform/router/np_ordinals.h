// The ordinals under which a network provider exports its entry points; the
// router looks them up by these numbers.
#pragma once

#include "win_types.h"

namespace router {

constexpr WORD kNPGetConnection = 12;
constexpr WORD kNPGetCaps = 13;
constexpr WORD kNPGetUser = 16;
constexpr WORD kNPAddConnection = 17;
constexpr WORD kNPCancelConnection = 18;
constexpr WORD kNPOpenEnum = 33;
constexpr WORD kNPEnumResource = 34;
constexpr WORD kNPCloseEnum = 35;
constexpr WORD kNPGetResourceParent = 41;
constexpr WORD kNPValidLocalDevice = 42;
constexpr WORD kNPLogon = 43;
constexpr WORD kNPLogoff = 44;
constexpr WORD kNPGetHomeDirectory = 45;
constexpr WORD kNPFormatNetworkName = 46;
constexpr WORD kNPChangePassword = 47;
constexpr WORD kNPGetConnectionPerformance = 49;
constexpr WORD kNPGetPolicyPath = 50;
constexpr WORD kNPGetPasswordStatus = 51;
constexpr WORD kNPGetResourceInformation = 52;

}  // namespace router
