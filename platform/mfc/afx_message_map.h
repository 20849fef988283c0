// Message maps: the table through which a framework class says which of
// its member functions answer which window messages and commands. Each
// class with a map declares it in its body and writes it in one source:
//
//   class CMainFrame : public CMDIFrameWnd {
//       afx_msg int OnCreate(LPCREATESTRUCT cs);
//       afx_msg void OnSessionNew();
//       DECLARE_MESSAGE_MAP()
//   };
//   BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
//       ON_WM_CREATE()
//       ON_COMMAND(258, OnSessionNew)
//   END_MESSAGE_MAP()
//
// A message goes to the first entry that matches it in the class's own map,
// then in its base class's map, and so on; an entry names its handler by
// member pointer, checked by the compiler against the handler's form.
// Handlers see messages as 32-bit code reads them, whatever module they
// live in (the framework's window procedure is 32-bit code), except that
// ON_MESSAGE handlers of a 16-bit module get their wParam and lParam in the
// 16-bit packing that module's own window procedures would see (pack16.h).
#pragma once

#include "win_types.h"

class CCmdTarget;

#define afx_msg

// Command notification codes besides the controls' own: a menu item,
// accelerator or button click (BN_CLICKED is 0 too), and the framework's
// question whether a command is enabled, checked or has a text.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

namespace afx {

// One message as a handler receives it.
struct Call {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT id;      // WM_COMMAND: the command or control id
    void* extra;  // CN_UPDATE_COMMAND_UI: the CCmdUI
};
using Thunk = LRESULT (*)(CCmdTarget* target, const Call& call);

enum class Sig : BYTE {
    cracked,   // the thunk takes the message apart
    raw,       // ON_MESSAGE: wParam and lParam as they came (16-bit packing for 16-bit maps)
};

}  // namespace afx

struct AfxMsgMapEntry {
    UINT message;   // 0 ends the map; WM_COMMAND for commands and notifications
    int code;       // WM_COMMAND: the notification code (CN_COMMAND, CN_UPDATE_COMMAND_UI, BN_CLICKED...)
    UINT id;        // WM_COMMAND: the first id of the range
    UINT last_id;   // and its last
    afx::Sig sig;
    afx::Thunk thunk;
};

struct AfxMsgMap {
    const AfxMsgMap* (*base)();  // null for the root
    const AfxMsgMapEntry* entries;
};

#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const AfxMsgMap* GetThisMessageMap();                                                   \
    const AfxMsgMap* GetMessageMap() const override;

// ThisClass and TheBaseClass name the classes inside the map's entries.
#define BEGIN_MESSAGE_MAP(cls, base)                                                               \
    const AfxMsgMap* cls::GetMessageMap() const { return GetThisMessageMap(); }                    \
    const AfxMsgMap* cls::GetThisMessageMap() {                                                    \
        using ThisClass = cls;                                                                     \
        using TheBaseClass = base;                                                                 \
        static const AfxMsgMapEntry entries[] = {
#define END_MESSAGE_MAP()                                                                          \
    { 0, 0, 0, 0, afx::Sig::cracked, nullptr }                                                     \
    }                                                                                              \
    ;                                                                                              \
    static const AfxMsgMap map = {&TheBaseClass::GetThisMessageMap, &entries[0]};                 \
    (void)sizeof(ThisClass);                                                                       \
    return &map;                                                                                   \
    }

namespace afx::mm {

template <class>
struct member_class;
template <class C, class T>
struct member_class<T C::*> {
    using type = C;
};
// The object a member handler `F` is called on.
template <auto F>
auto* self(CCmdTarget* t) {
    return static_cast<typename member_class<decltype(F)>::type*>(t);
}

template <auto F>
LRESULT command(CCmdTarget* t, const Call&) {
    (self<F>(t)->*F)();
    return 1;
}
template <auto F>
LRESULT command_range(CCmdTarget* t, const Call& c) {
    (self<F>(t)->*F)(c.id);
    return 1;
}
template <auto F>
LRESULT command_ex(CCmdTarget* t, const Call& c) {
    return (self<F>(t)->*F)(c.id) ? 1 : 0;
}
template <auto F>
LRESULT message(CCmdTarget* t, const Call& c) {
    return (self<F>(t)->*F)(c.wParam, c.lParam);
}

}  // namespace afx::mm

// Commands from menus, accelerators, tool-bar buttons and push buttons.
#define ON_COMMAND(id, fn)                                                                         \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), afx::Sig::cracked,      \
     &afx::mm::command<&ThisClass::fn>},
#define ON_COMMAND_RANGE(first, last, fn)                                                          \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(first), static_cast<UINT>(last), afx::Sig::cracked, \
     &afx::mm::command_range<&ThisClass::fn>},
// BOOL fn(UINT id): FALSE passes the command on along the route.
#define ON_COMMAND_EX(id, fn)                                                                      \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), afx::Sig::cracked,      \
     &afx::mm::command_ex<&ThisClass::fn>},
// The handler answers whether the command is enabled (CCmdUI).
#define ON_UPDATE_COMMAND_UI(id, fn)                                                               \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(id),               \
     afx::Sig::cracked, &afx::mm::update_ui<&ThisClass::fn>},
// A control's notification code from control `id`.
#define ON_CONTROL(code, id, fn)                                                                   \
    {WM_COMMAND, static_cast<int>(code), static_cast<UINT>(id), static_cast<UINT>(id),             \
     afx::Sig::cracked, &afx::mm::command<&ThisClass::fn>},
// Any message: LRESULT fn(WPARAM, LPARAM).
#define ON_MESSAGE(msg, fn)                                                                        \
    {static_cast<UINT>(msg), 0, 0, 0, afx::Sig::raw, &afx::mm::message<&ThisClass::fn>},
