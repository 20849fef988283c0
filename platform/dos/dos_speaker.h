// The PC speaker: one short beep, given as a BEL on the controlling terminal
// (when there is one) and counted so that tests can see it.
#pragma once

namespace dos {

void speaker_beep();
// Beeps since the program started (or since reset_beep_count).
unsigned beep_count();
void reset_beep_count();

}  // namespace dos
