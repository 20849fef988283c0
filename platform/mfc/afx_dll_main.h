// The entry of a DLL built on the framework (entry/dllmain.cpp), for the
// DLL's export table: SK_EXPORT_TABLE(SK_EXPORT(DllMain, 0), ...).
#pragma once

#include "win_types.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
