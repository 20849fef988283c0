// The WinMain of a program built on the framework: it runs the program's
// application object (afx_app.h). sk_mfc_program compiles it into each
// such program module, whose WinMain the task starter looks up.
#include "afx_app.h"

extern "C" int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show) {
    return AfxWinMain(instance, previous, command_line, show);
}
