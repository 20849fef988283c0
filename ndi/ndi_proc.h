// SKNPNDI's entry: the message procedure network setup calls for the
// client's component, and the steps it runs.
#pragma once

#include "netdi.h"
#include "skerry_config.h"

namespace ndi {

// The record as read at creation, kept to tell at installation whether a
// restart is needed.
extern SKERRY_CONFIG original_config;
// The library's instance (its templates are found under it).
extern HINSTANCE instance;

inline constexpr RETERR kNoMemory = 1204;
inline constexpr RETERR kPagesRefused = 1200;

RETERR SkerryNdiCreate(HNDI component);
RETERR SkerryNdiDestroy(HNDI component);
RETERR SkerryNdiValidate(HNDI component);
RETERR SkerryNdiInstall(HNDI component, WPARAM flags);
RETERR SkerryNdiRemove(HNDI component);
RETERR SkerryNdiAddPropPages(HNDI component, const NDIADDPROPPAGES* request);

// The record setup keeps for the component; null with *rc set when there
// is none.
SKERRY_CONFIG* component_record(HNDI component, RETERR* rc);

// Asks setup for a restart when a setting other than the server list
// differs from what was read at creation.
void RestartNeeded(HNDI component, const SKERRY_CONFIG& current);

}  // namespace ndi

extern "C" LRESULT WINAPI SKERRYNDIPROC(UINT message, HNDI component, WPARAM wp, LPARAM lp);
