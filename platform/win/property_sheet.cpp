// Property sheet pages and PropertySheet: the pages' handles, their
// reference counts and callbacks, and the modal sheet around them.
#include "property_sheet_state.h"

#include "dialog_state.h"
#include "journal.h"
#include "window.h"

#include <map>
#include <mutex>

namespace win::sheet {
namespace {

// The table of live pages. The mutex guards both the map and the counter. Records are held by
// value, but the strings and templates they point to stay the caller's.
struct Pages {
    std::mutex mutex;
    std::map<HPROPSHEETPAGE, PROPSHEETPAGEA> by_handle;
    // Counts up and is not wound back when a page goes, so a stale handle misses in the map
    // instead of finding a newer page. Zero stays free to mean failure.
    HPROPSHEETPAGE next = 0x5001;
};

// Made on first use and not deleted, so the table still stands if a page is destroyed while static
// objects are being torn down.
Pages& pages() {
    static auto* p = new Pages();
    return *p;
}

const SkDialogTemplate* template_of(const PROPSHEETPAGEA& p, std::string* name) {
    if (p.dwFlags & PSP_DLGINDIRECT) {
        *name = "";
        return p.pResource;
    }
    *name = dlg::template_label(p.pszTemplate);
    return find_dialog_template(p.hInstance, p.pszTemplate);
}

}  // namespace

// Copies the record out under the lock, so the caller can go on using it after another thread
// removes the page. On a miss `out` is left untouched.
bool page_record(HPROPSHEETPAGE h, PROPSHEETPAGEA* out) {
    auto& ps = pages();
    std::lock_guard lock(ps.mutex);
    auto it = ps.by_handle.find(h);
    if (it == ps.by_handle.end()) return false;
    *out = it->second;
    return true;
}

}  // namespace win::sheet

using namespace win;
using namespace win::sheet;

HPROPSHEETPAGE CreatePropertySheetPageA(LPCPROPSHEETPAGEA page) {
    if (!page || page->dwSize == 0 || !page->pfnDlgProc) return 0;
    PROPSHEETPAGEA copy = *page;
    // The callback gets the copy, so what it changes there is what gets stored. Returning 0
    // refuses the page before the count goes up or a handle is used. It runs before the lock is
    // taken: the mutex is not recursive, and a callback that makes another page would deadlock.
    if ((copy.dwFlags & PSP_USECALLBACK) && copy.pfnCallback && !copy.pfnCallback(0, PSPCB_CREATE, &copy)) return 0;
    if ((copy.dwFlags & PSP_USEREFPARENT) && copy.pcRefParent) ++*copy.pcRefParent;
    auto& ps = pages();
    std::lock_guard lock(ps.mutex);
    HPROPSHEETPAGE h = ps.next++;
    ps.by_handle[h] = copy;
    return h;
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE h) {
    PROPSHEETPAGEA copy{};
    {
        auto& ps = pages();
        std::lock_guard lock(ps.mutex);
        auto it = ps.by_handle.find(h);
        if (it == ps.by_handle.end()) return FALSE;
        copy = it->second;
        ps.by_handle.erase(it);
    }
    // Called with the lock released, for the same reason as on creation. The handle is already out
    // of the map, so destroying it again from here just returns FALSE.
    if ((copy.dwFlags & PSP_USECALLBACK) && copy.pfnCallback) copy.pfnCallback(0, PSPCB_RELEASE, &copy);
    // The test for zero keeps the unsigned count from wrapping round.
    if ((copy.dwFlags & PSP_USEREFPARENT) && copy.pcRefParent && *copy.pcRefParent) --*copy.pcRefParent;
    return TRUE;
}

INT_PTR PropertySheetA(const PROPSHEETHEADERA* h) {
    if (!h || h->dwSize == 0 || h->nPages == 0) return -1;
    Sheet s;
    s.flags = h->dwFlags;
    std::string caption = h->pszCaption ? h->pszCaption : "";
    s.title = (h->dwFlags & PSH_PROPTITLE) ? caption + " Properties" : caption;
    // The pages: made here from records, or handed over as handles; the
    // sheet destroys them all when it closes, as Windows does.
    std::vector<HPROPSHEETPAGE> handles;
    for (UINT i = 0; i < h->nPages; ++i) {
        HPROPSHEETPAGE hp = (h->dwFlags & PSH_PROPSHEETPAGE) ? CreatePropertySheetPageA(&h->ppsp[i])
                                                             : (h->phpage ? h->phpage[i] : 0);
        // Zeros are kept too, and nothing is checked until the list is complete. A failure on an
        // early page must still let the last loop destroy the later ones.
        handles.push_back(hp);
    }
    bool ok = true;
    for (HPROPSHEETPAGE hp : handles) {
        Page p;
        p.handle = hp;
        if (!hp || !page_record(hp, &p.psp)) {
            ok = false;
            break;
        }
        p.tpl = template_of(p.psp, &p.name);
        if (!p.tpl) {
            journal_add("property page " + p.name + " not found");
            ok = false;
            break;
        }
        p.title = (p.psp.dwFlags & PSP_USETITLE) && p.psp.pszTitle ? p.psp.pszTitle : (p.tpl->caption ? p.tpl->caption : "");
        SIZE px = dlg::template_pixels(*p.tpl);
        // Width and height grow separately: pages of 200x60 and 100x120 pixels give an area of
        // 200x120.
        s.page_size.cx = std::max(s.page_size.cx, px.cx);
        s.page_size.cy = std::max(s.page_size.cy, px.cy);
        s.pages.push_back(p);
    }
    INT_PTR result = -1;
    if (ok) {
        s.start = static_cast<int>(h->nStartPage < s.pages.size() ? h->nStartPage : 0);
        // A matching title overrides nStartPage. With equal titles the last one wins, and with no
        // match the index chosen above stays.
        if ((h->dwFlags & PSH_USEPSTARTPAGE) && h->pStartPage)
            for (size_t i = 0; i < s.pages.size(); ++i)
                if (s.pages[i].title == h->pStartPage) s.start = static_cast<int>(i);
        static const SkDialogItem kButtons[] = {
            {"BUTTON", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP, 0, 0, 0, 50, 14},
            {"BUTTON", "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 50, 14},
            {"BUTTON", "&Apply", IDC_PSAPPLY, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED, 0, 0, 0, 50, 14},
            {"BUTTON", "Help", IDC_PSHELP, WS_CHILD | WS_TABSTOP, 0, 0, 0, 50, 14},
        };
        SkDialogTemplate t{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK | DS_CENTER,
                           0x00010000 /* WS_EX_CONTROLPARENT */, 0, 0, 100, 100, s.title.c_str(), nullptr, nullptr,
                           8, "MS Sans Serif", kButtons, std::size(kButtons)};
        result = dlg::modal_dialog(h->hInstance, &t, "", h->hwndParent, sheet_proc, reinterpret_cast<LPARAM>(&s),
                                   sheet_keys);
    }
    for (HPROPSHEETPAGE hp : handles)
        if (hp) DestroyPropertySheetPage(hp);
    return result;
}
