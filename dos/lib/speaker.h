// One short beep on the PC speaker (the RPC client beeps per retransmission).
#pragma once

void speaker_beep();
