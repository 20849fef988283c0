/*
 * Ties CMenu objects to menu handles through a map kept per thread, with Attach and Detach as the
 * one pair that enters and removes owning objects.
 */
#include "afx_menu.h"

#include "afx_handle_map.h"
#include "afx_module.h"
#include "afx_wnd.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

afx::HandleMap<CMenu, HMENU>& map() {
    thread_local afx::HandleMap<CMenu, HMENU> m([](CMenu* t) { t->m_hMenu = 0; });
    return m;
}

}  // namespace

CMenu::~CMenu() { DestroyMenu(); }

CMenu* CMenu::FromHandle(HMENU menu) {
    return map().from_handle(menu, [](HMENU h) {
        auto* t = new CMenu;
        t->m_hMenu = h;
        return t;
    });
}

BOOL CMenu::Attach(HMENU menu) {
    // A failed load arrives here as 0, so LoadMenu returns FALSE and the object stays empty.
    if (!menu || m_hMenu) return FALSE;
    m_hMenu = menu;
    map().add_permanent(menu, this);
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    if (h) map().remove_permanent(h, this);
    m_hMenu = 0;
    return h;
}

BOOL CMenu::LoadMenu(UINT id) {
    // The return address must be read here, since a helper in between would yield its own caller.
    return Attach(::LoadMenuA(afx::resource_module(__builtin_return_address(0)), MAKEINTRESOURCEA(static_cast<WORD>(id))));
}

BOOL CMenu::LoadMenu(LPCSTR name) {
    return Attach(::LoadMenuA(afx::resource_module(__builtin_return_address(0)), name));
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    // Detach zeroes m_hMenu first, so a later destructor finds nothing to destroy.
    HMENU h = Detach();
    return ::DestroyMenu(h);
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect) {
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : 0, rect);
}
