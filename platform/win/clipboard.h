// The clipboard: one per PC session (this process), holding global memory
// blocks by format. SetClipboardData hands the block to the clipboard,
// which frees it when it is emptied; GetClipboardData lends it out.
// Only a window that opened the clipboard may change it. Texts set are
// journalled ("clipboard CF_TEXT \"...\"").
#pragma once

#include "win_types.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_METAFILEPICT = 3;
constexpr UINT CF_OEMTEXT = 7;
constexpr UINT CF_DIB = 8;

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
UINT EnumClipboardFormats(UINT format);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();
