// Timer channel 0 of the PC (8253/8254 at 1193182 Hz, counting down from
// 65536 once per 55 ms tick), read as a latched count through ports 43h and
// 40h would give it; here it follows the host's monotonic clock.
#pragma once

#include <cstdint>

namespace dos {

uint16_t timer0_count();

// The BIOS wait (int 15h AH=86h): returns after at least that many
// microseconds.
void bios_wait(uint32_t microseconds);

}  // namespace dos
