// CCmdTarget: an object that takes commands through its message map
// (windows, documents, templates, the application), and CCmdUI, the
// question "is this command enabled, checked, what is its text?" that the
// framework asks of the command's handlers before a menu opens and at idle
// for the tool bar and the status bar's indicators.
//
// Commands are routed: a frame offers a command to its active view, then
// to itself, then to the application; an MDI frame first to its active
// child frame; a view then to its document, a document then to its
// template. The first object whose map has an entry for the command and
// its code takes it.
#pragma once

#include "afx_message_map.h"
#include "afx_object.h"

class CMenu;
class CWnd;

// Filled instead of calling the handler when a caller only asks whether
// an object has one.
struct AfxCmdHandlerInfo {
    CCmdTarget* target = nullptr;
    const AfxMsgMapEntry* entry = nullptr;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    // Offers command `id` with notification `code` to this object's map
    // (and, in the classes that route, to the others); TRUE when taken.
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AfxCmdHandlerInfo* info);

    // The module whose resources this object's menus, strings, bitmaps and
    // templates come from: the module that defines its class (the map or
    // run-time class of its most derived class that lives in a module),
    // else the one its maker named, else the running application's.
    HINSTANCE GetResourceModule() const;
    void SetResourceModule(HINSTANCE module) { m_hResourceModule = module; }

    // The entry of `map` or its bases for the message, code and id; null
    // when none answers it.
    static const AfxMsgMapEntry* FindMessageEntry(const AfxMsgMap* map, UINT message, int code, UINT id);

protected:
    CCmdTarget() = default;
    static const AfxMsgMap* GetThisMessageMap();
    virtual const AfxMsgMap* GetMessageMap() const;

    // Calls an entry's handler for `call`; for a raw entry of a 16-bit
    // module the parameters are packed as that module reads them.
    LRESULT DispatchEntry(const AfxMsgMapEntry* entry, const afx::Call& call, HWND hwnd);

private:
    HINSTANCE m_hResourceModule = 0;
};

class CCmdUI {
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;          // the item's position in its menu or bar
    CMenu* m_pMenu = nullptr;   // the menu asked about, else null
    CMenu* m_pSubMenu = nullptr;
    CWnd* m_pOther = nullptr;   // the window asked about (bar, control), else null
    UINT m_nIndexMax = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);  // 0 clear, 1 checked, 2 indeterminate
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(LPCSTR text);
    // The handler leaves the question to the next object of the route.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks `target` (and its route); when nobody answers and
    // `disable_if_no_handler`, a command that no object handles is
    // disabled, one that some object handles is enabled.
    BOOL DoUpdate(CCmdTarget* target, BOOL disable_if_no_handler);
};

namespace afx::mm {
template <auto F>
LRESULT update_ui(CCmdTarget* t, const Call& c) {
    auto* ui = static_cast<CCmdUI*>(c.extra);
    ui->m_bContinueRouting = FALSE;
    (self<F>(t)->*F)(ui);
    return ui->m_bContinueRouting ? 0 : 1;
}
}  // namespace afx::mm
