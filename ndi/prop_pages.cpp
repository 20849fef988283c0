// The six pages handed to setup, each as a page record over the one
// SKERRY_CONFIG record that setup keeps for the component.
#include "ndi_proc.h"
#include "page_kit.h"

namespace ndi {

namespace {

// Counted up by each page while it lives, shared by the six.
UINT g_page_refs = 0;

const pages::PageKind* const kPages[] = {&pages::kServerGroupPage, &pages::kGeneralPage, &pages::kSecurityPage,
                                         &pages::kCachingPage,     &pages::kTuningPage,  &pages::kPrintingPage};

}  // namespace

RETERR SkerryNdiAddPropPages(HNDI component, const NDIADDPROPPAGES* request) {
    RETERR rc = 0;
    SKERRY_CONFIG* data = component_record(component, &rc);
    if (!data) return rc;
    if (!request || !request->add) return kPagesRefused;
    bool first = true;
    for (const pages::PageKind* kind : kPages) {
        PROPSHEETPAGEA psp{};
        psp.dwSize = 38;
        psp.dwFlags = PSP_USETITLE | PSP_USEREFPARENT;
        psp.hInstance = instance;
        psp.pszTemplate = kind->tpl;
        psp.pszTitle = kind->title;
        psp.pfnDlgProc = kind->proc;
        psp.lParam = reinterpret_cast<LPARAM>(data);
        psp.pcRefParent = &g_page_refs;
        if (!request->add(&psp, request->param, first)) return kPagesRefused;
        first = false;
    }
    return 0;
}

}  // namespace ndi
