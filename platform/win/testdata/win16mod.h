// The 16-bit test DLL's calls (testdata/win16mod.cpp).
#pragma once

#include "messages.h"
#include "system_info.h"
#include "win_types.h"

struct Win16Seen {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    int count;
};

extern "C" {
LRESULT CALLBACK Win16Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
Win16Seen Win16Last();
LRESULT Win16Send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
BOOL Win16Post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
BOOL Win16Peek(MSG* out);
LRESULT Win16Dispatch(const MSG* msg);
DWORD Win16Version();
void Win16CountSlowly(int times);
long Win16Counter();
void Win16ResetCounter();
// Dialogs from 16-bit code: a dialog procedure that keeps what it was
// given, and the dialog manager's calls made from here.
BOOL CALLBACK Win16DlgProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
UINT Win16GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL is_signed);
LRESULT Win16SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wp, LPARAM lp);
}
