// CWnd's wrappers that do more than forward one call, and the
// framework's window classes.
#include "afx_module.h"
#include "afx_wnd.h"
#include "system_metrics.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

void CWnd::GetWindowText(CString& text) const {
    int n = ::GetWindowTextLengthA(m_hWnd);
    ::GetWindowTextA(m_hWnd, text.GetBuffer(n), n + 1);
    text.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    HWND item = ::GetDlgItem(m_hWnd, id);
    int n = item ? ::GetWindowTextLengthA(item) : 0;
    int got = item ? ::GetWindowTextA(item, text.GetBuffer(n), n + 1) : 0;
    if (item) text.ReleaseBuffer();
    else text.Empty();
    return got;
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    ::SendMessageA(m_hWnd, WM_SETFONT, font ? font->m_hObject : 0, redraw);
}

CFont* CWnd::GetFont() const {
    return CFont::FromHandle(static_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
}

void CWnd::ClientToScreen(LPRECT r) const {
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}

void CWnd::ScreenToClient(LPRECT r) const {
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}

BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : HWND_TOP, x, y, cx, cy, flags);
}

void CWnd::SetRedraw(BOOL redraw) { ::SendMessageA(m_hWnd, WM_SETREDRAW, redraw, 0); }

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }

BOOL CWnd::SetMenu(CMenu* menu) { return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : 0); }

CMenu* CWnd::GetSystemMenu(BOOL revert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert)); }

void CWnd::CenterWindow(CWnd* alternate) {
    DWORD style = GetStyle();
    HWND center = alternate ? alternate->m_hWnd : 0;
    if (!center) center = (style & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    RECT mine{};
    ::GetWindowRect(m_hWnd, &mine);
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT over = area;
    if (style & WS_CHILD) {
        HWND parent = ::GetParent(m_hWnd);
        ::GetClientRect(parent, &area);
        over = area;
        if (center && center != parent) {
            ::GetWindowRect(center, &over);
            ::ScreenToClient(parent, reinterpret_cast<LPPOINT>(&over.left));
            ::ScreenToClient(parent, reinterpret_cast<LPPOINT>(&over.right));
        }
    } else if (center && ::IsWindowVisible(center) && !::IsIconic(center)) {
        ::GetWindowRect(center, &over);
    }
    int w = mine.right - mine.left, h = mine.bottom - mine.top;
    int x = (over.left + over.right) / 2 - w / 2;
    int y = (over.top + over.bottom) / 2 - h / 2;
    // Kept inside the area it lives in, the top-left corner first.
    if (x + w > area.right) x = area.right - w;
    if (y + h > area.bottom) y = area.bottom - h;
    if (x < area.left) x = area.left;
    if (y < area.top) y = area.top;
    ::SetWindowPos(m_hWnd, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LPCSTR AfxRegisterWndClass(UINT style, HCURSOR cursor, HBRUSH background, HICON icon) {
    // The names are kept for the life of the process: callers keep the
    // pointer as a class name.
    static std::mutex mutex;
    static auto* names = new std::set<std::string>();
    char name[64];
    std::snprintf(name, sizeof name, "Afx:%x:%x:%x:%x", style, static_cast<unsigned>(cursor),
                  static_cast<unsigned>(background), static_cast<unsigned>(icon));
    std::lock_guard lock(mutex);
    const std::string& kept = *names->insert(name).first;
    // One class for every module of the process, since its procedure is
    // the framework's own: the values in its name are all it holds. It
    // goes with the module it was registered for (a task's program), so it
    // is registered again for the next one.
    WNDCLASSA wc{};
    wc.style = style | CS_GLOBALCLASS;
    wc.lpfnWndProc = AfxWndProc;
    wc.hInstance = afx::resource_module(__builtin_return_address(0));
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = kept.c_str();
    WNDCLASSA existing{};
    if (!::GetClassInfoA(wc.hInstance, wc.lpszClassName, &existing) && !::RegisterClassA(&wc) &&
        !::GetClassInfoA(wc.hInstance, wc.lpszClassName, &existing))
        return nullptr;
    return kept.c_str();
}
