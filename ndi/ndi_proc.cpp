/*
 * Answers the messages network setup sends for the component and carries the settings record
 * through its life. Creation allocates the record, loads it, copies it to original_config and
 * gives it to setup as private data; installation writes it to the registry and compares it with
 * that copy; destruction frees it. Installation relies on creation having run first.
 * original_config is a single global, so it describes the component created last.
 */
#include "ndi_proc.h"

#include "config_registry.h"
#include "global_memory.h"
#include "report_error.h"

#include <cstring>

namespace ndi {

SKERRY_CONFIG original_config;
HINSTANCE instance = 0;

SKERRY_CONFIG* component_record(HNDI component, RETERR* rc) {
    LPVOID data = nullptr;
    *rc = NdiGetPrivateData(component, &data);
    // A call that succeeds but yields null still counts as a failure, so a null return never comes
    // with *rc at 0.
    if (*rc == 0 && !data) *rc = kNdiNoPrivateData;
    return *rc == 0 ? static_cast<SKERRY_CONFIG*>(data) : nullptr;
}

RETERR SkerryNdiCreate(HNDI component) {
    HGLOBAL block = GlobalAlloc(GPTR, sizeof(SKERRY_CONFIG));
    auto* c = block ? static_cast<SKERRY_CONFIG*>(GlobalLock(block)) : nullptr;
    if (!c) {
        if (block) GlobalFree(block);
        return kNoMemory;
    }
    // Defaults go in first; the other way round they would overwrite the values just read.
    fill_defaults(*c);
    read_config(*c);
    std::memcpy(&original_config, c, sizeof original_config);
    const RETERR rc = NdiSetPrivateData(component, c);
    // Setup did not take the record, so SkerryNdiDestroy could not find it later and it has to be
    // freed here.
    if (rc != 0) {
        GlobalUnlock(block);
        GlobalFree(block);
    }
    return rc;
}

RETERR SkerryNdiDestroy(HNDI component) {
    LPVOID data = nullptr;
    if (NdiGetPrivateData(component, &data) == 0 && data) {
        // Only the pointer was kept, so the handle to free is recovered from it: GlobalHandle
        // returns it in the low word.
        const HGLOBAL block = static_cast<HGLOBAL>(LOWORD(GlobalHandle(data)));
        (void)NdiSetPrivateData(component, nullptr);
        GlobalUnlock(block);
        GlobalFree(block);
    }
    return 0;
}

RETERR SkerryNdiValidate(HNDI) { return 0; }
RETERR SkerryNdiRemove(HNDI) { return 0; }

void RestartNeeded(HNDI component, const SKERRY_CONFIG& current) {
    // Making the two lists equal before the comparison keeps a change of servers alone from asking
    // for a restart.
    std::memcpy(original_config.servers, current.servers, sizeof original_config.servers);
    if (restart_needed(original_config, current)) (void)NdiRequestRestart(component, 0, kNdiRestartSystem);
}

RETERR SkerryNdiInstall(HNDI component, WPARAM flags) {
    // With bit 0 set nothing is saved and no restart is asked for, yet setup hears success.
    if (flags & 1) return 0;
    RETERR rc = 0;
    SKERRY_CONFIG* c = component_record(component, &rc);
    if (!c) {
        report_error("Could not get properties for Skerryvane, cannot save settings to the registry.");
        return rc;
    }
    // Nothing reached the registry when its key could not be had: setup
    // hears so instead of a success.
    const LONG written = write_config(*c);
    if (written != ERROR_SUCCESS) return static_cast<RETERR>(written);
    RestartNeeded(component, *c);
    return 0;
}

}  // namespace ndi

using namespace ndi;

extern "C" LRESULT WINAPI SKERRYNDIPROC(UINT message, HNDI component, WPARAM wp, LPARAM lp) {
    RETERR rc = 0;
    switch (message) {
    case NDI_CREATE: return SkerryNdiCreate(component);
    case NDI_DESTROY: return SkerryNdiDestroy(component);
    case NDI_VALIDATE: rc = SkerryNdiValidate(component); break;
    case NDI_INSTALL: rc = SkerryNdiInstall(component, wp); break;
    case NDI_HASPROPPAGES: return TRUE;
    case NDI_ADDPROPPAGES: return SkerryNdiAddPropPages(component, reinterpret_cast<const NDIADDPROPPAGES*>(lp));
    case NDI_REMOVE: rc = SkerryNdiRemove(component); break;
    default: return NdiDefaultProc(message, component, wp, lp);
    }
    // A failed step ends here; NdiDefaultProc runs only after a step that returned 0.
    if (rc != 0) return rc;
    return NdiDefaultProc(message, component, wp, lp);
}
