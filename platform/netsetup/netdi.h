// NETDI.DLL, Windows 95 network setup's device installer, as far as a
// network component's setup library meets it. Setup keeps a table of
// components (HNDI, a small integer); each has the setup library that
// answers for it, loaded by name, and its message procedure
//
//   LRESULT NdiProc(UINT message, HNDI component, WPARAM, LPARAM)
//
// which setup sends NDI_CREATE when it takes up the component, NDI_DESTROY
// when it lets it go, NDI_HASPROPPAGES and NDI_ADDPROPPAGES to show its
// property sheet, NDI_INSTALL (wParam: flags, 0 for the installation
// proper) after the sheet's OK, and NDI_VALIDATE and NDI_REMOVE.
//
// What the library calls back, by ordinal:
//   14 NdiDefaultProc      setup's own processing of a message (0; it
//                          keeps a note of each message that reached it)
//   29 NdiGetPrivateData   the pointer the component's library left with it
//   30 NdiSetPrivateData
//   73 NdiRequestRestart   (component, 0, kNdiRestartSystem): the system
//                          must be restarted for the changes to be used
// They return 0 or kNdiBadComponent (no such component) or, from
// NdiGetPrivateData, kNdiNoPrivateData (nothing was left).
#pragma once

#include "property_sheet.h"
#include "win_types.h"

#include <string>
#include <vector>

using HNDI = std::uint32_t;
using RETERR = UINT;

constexpr UINT NDI_CREATE = 1;
constexpr UINT NDI_DESTROY = 2;
constexpr UINT NDI_VALIDATE = 3;
constexpr UINT NDI_INSTALL = 4;
constexpr UINT NDI_HASPROPPAGES = 5;
constexpr UINT NDI_ADDPROPPAGES = 6;
constexpr UINT NDI_REMOVE = 7;
constexpr UINT NDI_QUERY_BIND = 9;
constexpr UINT NDI_SYSTEMCHANGE = 14;

constexpr RETERR kNdiBadComponent = ERROR_INVALID_HANDLE;
constexpr RETERR kNdiNoPrivateData = 1168;  // ERROR_NOT_FOUND
constexpr DWORD kNdiRestartSystem = 256;

using NDIPROC = LRESULT(CALLBACK*)(UINT message, HNDI component, WPARAM wp, LPARAM lp);

// NDI_ADDPROPPAGES's lParam: the library hands each of its pages to `add`
// as a page record (setup makes the page from it) with `param`, `first`
// set for its first page; FALSE from `add` refuses the page.
using LPFNNDIADDPAGE = BOOL(CALLBACK*)(LPCPROPSHEETPAGEA page, LPARAM param, BOOL first);
struct NDIADDPROPPAGES {
    LPFNNDIADDPAGE add;
    LPARAM param;
};

extern "C" {
LRESULT WINAPI NdiDefaultProc(UINT message, HNDI component, WPARAM wp, LPARAM lp);
RETERR WINAPI NdiGetPrivateData(HNDI component, LPVOID* data);
RETERR WINAPI NdiSetPrivateData(HNDI component, LPVOID data);
RETERR WINAPI NdiRequestRestart(HNDI component, DWORD reserved, DWORD how);
}

// Setup's side: what the Network control panel does with a component.
namespace netdi {

// Loads the library `dll` (a DLL name, "SKNPNDI.DLL"), finds its message
// procedure `proc` by name and sends NDI_CREATE. 0 when the library or the
// procedure cannot be had or the creation fails (*result: the load error
// or NDI_CREATE's answer).
HNDI open_component(const std::string& dll, const std::string& proc, const std::string& title,
                    LRESULT* result = nullptr);
// Sends NDI_DESTROY and unloads the library.
void close_component(HNDI component);
// A message to the component's procedure; kNdiBadComponent for none.
LRESULT send(HNDI component, UINT message, WPARAM wp = 0, LPARAM lp = 0);

// The component's property sheet, titled "<title> Properties", owned by
// `owner`: its pages from NDI_ADDPROPPAGES, then PropertySheet's result
// (1 when OK or Apply saved changes, 0 when cancelled; -1 when the
// component has no pages, refuses to give them or the sheet cannot be made).
INT_PTR show_properties(HNDI component, HWND owner);
// NDI_INSTALL with flags 0: the component writes what its pages changed.
LRESULT install(HNDI component);

// What the component asked of NdiRequestRestart (0: nothing).
DWORD restart_requested(HNDI component);
// The messages that reached NdiDefaultProc for it, in order.
std::vector<UINT> defaulted(HNDI component);

}  // namespace netdi
