// Answers of the multiplex interrupt (int 2Fh) that the DOS tools ask, taken
// from the machine's settings:
//   windows        = no (default) | enhanced | standard
//   windows-major  = version in AL for AX=1600h in enhanced mode (default 4)
//   task-switcher  = no (default) | yes
#pragma once

namespace dos {

// AX=1600h: AL as Windows leaves it (0 when no enhanced-mode Windows runs).
int mux_1600_al();
// AX=4680h: AX after the call (0 when real or standard mode Windows runs).
int mux_4680_ax();
// AX=4B02h with BX and ES:DI zero: true when ES:DI comes back non-null.
bool mux_4b02_switcher();

}  // namespace dos
