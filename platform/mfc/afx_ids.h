// The framework's own command, string and window ids (published values),
// which programs put in their menus, tool bars and status bars so that the
// framework answers them.
#pragma once

#include "win_types.h"

// Commands the framework carries out.
constexpr UINT ID_APP_ABOUT = 0xE140;        // 57664: the application's About box
constexpr UINT ID_APP_EXIT = 0xE141;         // 57665: closes the main window
constexpr UINT ID_HELP_INDEX = 0xE142;
constexpr UINT ID_HELP_USING = 0xE143;       // help on help
constexpr UINT ID_CONTEXT_HELP = 0xE144;
constexpr UINT ID_HELP = 0xE146;
constexpr UINT ID_DEFAULT_HELP = 0xE147;
constexpr UINT ID_WINDOW_NEW = 0xE130;
constexpr UINT ID_WINDOW_ARRANGE = 0xE131;   // 57649: arrange the minimised children
constexpr UINT ID_WINDOW_CASCADE = 0xE132;   // 57650
constexpr UINT ID_WINDOW_TILE_HORZ = 0xE133; // 57651
constexpr UINT ID_WINDOW_TILE_VERT = 0xE134; // 57652
constexpr UINT ID_VIEW_TOOLBAR = 0xE800;     // 59392: show or hide the tool bar
constexpr UINT ID_VIEW_STATUS_BAR = 0xE801;  // 59393: show or hide the status bar
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_FILE_CLOSE = 0xE102;

// Status-bar indicators: their strings are the texts shown while the
// key's state is on.
constexpr UINT ID_SEPARATOR = 0;
constexpr UINT ID_INDICATOR_EXT = 0xE700;
constexpr UINT ID_INDICATOR_CAPS = 0xE701;   // 59137
constexpr UINT ID_INDICATOR_NUM = 0xE702;    // 59138
constexpr UINT ID_INDICATOR_SCRL = 0xE703;   // 59139
constexpr UINT ID_INDICATOR_OVR = 0xE704;
constexpr UINT ID_INDICATOR_REC = 0xE705;

// Strings.
constexpr UINT AFX_IDS_APP_TITLE = 0xE000;
constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;  // 57345: "Ready"
constexpr UINT AFX_IDS_HELPMODEMESSAGE = 0xE002;

// Child windows of frames.
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;      // the tool bar's control id
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;   // the status bar's
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;   // a frame's view
constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;

// The first command id an MDI client gives the child entries it adds to
// the Window menu.
constexpr UINT AFX_IDM_FIRST_MDICHILD = 0xFF00;

// Frame styles beside the window styles: the frame's title gets the
// active document's name.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
