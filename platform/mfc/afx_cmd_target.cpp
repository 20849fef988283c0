/*
 * Finds the handler for a command by walking an object's message map from its own class to its
 * bases, and updates menu items and controls along the same path. CCmdUI::DoUpdate passes itself
 * as the extra argument of OnCmdMsg, which looks up the entry and has DispatchEntry call its
 * thunk; the handler then calls back Enable, SetCheck or SetText. These act on the menu item when
 * m_pMenu is set, else on the window in m_pOther, else on nothing.
 */
#include "afx_cmd_target.h"

#include "afx_menu.h"
#include "afx_module.h"
#include "afx_wnd.h"
#include "pack16.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {
// BM_SETCHECK: a button shows the check a command's CCmdUI asks for.
constexpr UINT kButtonSetCheck = 0x00F1;
}  // namespace

const AfxMsgMap* CCmdTarget::GetThisMessageMap() {
    // The zero message ends the entry scan in FindMessageEntry, and the null base below ends its
    // walk up the classes.
    static const AfxMsgMapEntry entries[] = {{0, 0, 0, 0, afx::Sig::cracked, nullptr}};
    static const AfxMsgMap map = {nullptr, &entries[0]};
    return &map;
}

const AfxMsgMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AfxMsgMapEntry* CCmdTarget::FindMessageEntry(const AfxMsgMap* map, UINT message, int code, UINT id) {
    // The most derived map is searched first, so a class's entry hides one of its base for the
    // same command.
    for (; map; map = map->base ? map->base() : nullptr) {
        for (const AfxMsgMapEntry* e = map->entries; e->message; ++e) {
            if (e->message != message) continue;
            // Code and id range count for WM_COMMAND alone; another message matches by its number,
            // whatever code and id were passed. An entry for ids 100 to 110 takes 105 but not 111.
            if (message == WM_COMMAND && (e->code != code || id < e->id || id > e->last_id)) continue;
            return e;
        }
    }
    return nullptr;
}

LRESULT CCmdTarget::DispatchEntry(const AfxMsgMapEntry* e, const afx::Call& call, HWND hwnd) {
    // Where the entry itself lies decides the packing, not the class of the target. The change is
    // made in a copy, so the caller's call keeps its wide parameters.
    if (e->sig == afx::Sig::raw && win::bits_of_address(e) == 16) {
        win::pack::Msg m = win::pack::to16(hwnd, call.message, call.wParam, call.lParam);
        afx::Call packed = call;
        packed.wParam = m.wp;
        packed.lParam = m.lp;
        return e->thunk(this, packed);
    }
    return e->thunk(this, call);
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, AfxCmdHandlerInfo* info) {
    const AfxMsgMapEntry* e = FindMessageEntry(GetMessageMap(), WM_COMMAND, code, id);
    if (!e) return FALSE;
    if (info) {
        info->target = this;
        info->entry = e;
        return TRUE;
    }
    afx::Call call{WM_COMMAND, 0, 0, id, extra};
    // An update handler that passes the question on has not answered it,
    // nor has an ON_COMMAND_EX handler that answered FALSE.
    return DispatchEntry(e, call, 0) != 0;
}

HINSTANCE CCmdTarget::GetResourceModule() const {
    // A module set with SetResourceModule wins over everything below. After it come the message
    // maps and then the run-time classes, both from the most derived upwards.
    if (m_hResourceModule) return m_hResourceModule;
    for (const AfxMsgMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr)
        if (HINSTANCE m = afx::module_of(map->entries)) return m;
    for (const CRuntimeClass* c = GetRuntimeClass(); c; c = c->m_pBaseClass)
        if (HINSTANCE m = afx::module_of(c)) return m;
    return afx::resource_module(nullptr);
}

void CCmdUI::Enable(BOOL on) {
    if (m_pMenu) {
        if (!m_pSubMenu) ::EnableMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
    } else if (m_pOther) {
        // A control that loses its enabling while it has the focus hands
        // the focus on, as a dialog's keyboard user would expect.
        if (!on && ::GetFocus() == m_pOther->m_hWnd) {
            if (HWND parent = ::GetParent(m_pOther->m_hWnd)) ::SetFocus(parent);
        }
        ::EnableWindow(m_pOther->m_hWnd, on);
    }
    // Set even when nothing was changed, as for an item that opens a submenu, because it tells
    // DoUpdate that the handler has decided and the default must not override it.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check) {
    if (m_pMenu) {
        if (!m_pSubMenu)
            ::CheckMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther) {
        ::SendMessageA(m_pOther->m_hWnd, kButtonSetCheck, static_cast<WPARAM>(check), 0);
    }
}

void CCmdUI::SetRadio(BOOL on) { SetCheck(on ? 1 : 0); }

void CCmdUI::SetText(LPCSTR text) {
    if (m_pMenu) {
        if (m_pSubMenu) return;
        UINT state = ::GetMenuState(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION);
        // The type bits go so that the item becomes a string; the remaining state, such as checked
        // or grayed, is carried over by the call below.
        state &= ~static_cast<UINT>(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR);
        ::ModifyMenuA(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, text);
    } else if (m_pOther) {
        ::SetWindowTextA(m_pOther->m_hWnd, text);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disable_if_no_handler) {
    m_bEnableChanged = FALSE;
    BOOL answered = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // This also applies when an update handler answered but only set a check or a text: the
    // enabling is then still open.
    if (disable_if_no_handler && !m_bEnableChanged) {
        AfxCmdHandlerInfo info;
        // Passing info makes OnCmdMsg report a handler without running it, so asking does not
        // carry out the command. Found enables the item, not found disables it.
        Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return answered;
}
