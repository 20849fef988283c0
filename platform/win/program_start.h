// Starting programs from 16-bit Windows: WinExec and LoadModule. A program
// of the suite that is a 16-bit module (a <name>.so with a WinMain) starts
// as a task of this process (task.h) and has run its start-up (registered
// its classes and made its first window, up to its first wait for a
// message) when the call returns; any other program is started as a 32-bit
// program (process.h), with an argument vector and never through a shell.
#pragma once

#include "win16_types.h"

// The parameter block of LoadModule: the command tail as DOS keeps it (a
// length byte, the text, a carriage return) and the show state as two
// words, 2 and the state.
struct LOADPARMS {
    WORD segEnv;      // 0: the caller's environment
    LPSTR lpszCmdLine;
    WORD* lpShow;
    WORD* lpReserved;
};

// The program's instance handle (a 32-bit program: 33), or an error below
// 32: 2 the program is not found, 11 it is no program, 0 no task could be
// made.
UINT WinExec(LPCSTR command_line, UINT show);
HINSTANCE LoadModule(LPCSTR module, LPVOID parameters);
