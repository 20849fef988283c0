// The DOS Ctrl-Break check (int 21h AX=3300h / 3301h). Its state at program
// start is the machine's setting "break" (on/off, as CONFIG.SYS BREAK=).
#pragma once

bool dos_get_break_check();
void dos_set_break_check(bool on);
// Reads the machine's setting again on the next call (tests).
void dos_break_reset();
