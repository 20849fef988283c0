// The unload that SKUMNT -u and SKUTIL -u share: the printer redirections
// cancelled, Windows checked, every drive unmounted, then request 1. Each
// tool has its own texts for the outcome.
#pragma once

#include "mount.h"

struct UnloadTexts {
    unsigned windows_runs;  // Windows runs and the redirector may not go under it
    unsigned unloaded;
    unsigned cannot_unload;  // status 240
    unsigned failed_before, failed_after;  // around any other status
};

// 0 when the redirector unloaded; 240 or the redirector's other status;
// -1 when a step before refused (its message printed).
int unload_after_unmounting(const sk::SK_INFO& info, const UnloadTexts& texts);
