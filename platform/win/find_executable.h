// FindExecutable of the 16-bit shell: the program that opens a file, from
// the association table in WIN.INI ([Extensions] txt=notepad.exe ^.txt).
// The file is taken in `directory` when it has no path of its own; a
// program file (.EXE, .COM, .BAT, .PIF) is its own program. The program an
// association names is looked for in `directory`, the current directory,
// the Windows and the system directory, and among the suite's installed
// programs (which stand in the system directory, modules.h).
#pragma once

#include "win16_types.h"

#include <string>
#include <string_view>

constexpr HINSTANCE SE_ERR_FNF = 2;
constexpr HINSTANCE SE_ERR_PNF = 3;
constexpr HINSTANCE SE_ERR_NOASSOC = 31;

// Above 32 with the program's full DOS path in `result` (144 bytes);
// SE_ERR_FNF when the file or the program is missing, SE_ERR_PNF when the
// directory is, SE_ERR_NOASSOC when nothing is associated with the
// file's extension. `result` is empty on failure.
HINSTANCE FindExecutable(LPCSTR file, LPCSTR directory, LPSTR result);

namespace win {
// A command line as WinExec takes it apart: the program (quotes group it)
// and the tail after it and the blanks that follow it, which the program
// receives as its command line.
void split_program(std::string_view command_line, std::string& program, std::string& tail);
}  // namespace win
