// The numbers of a new drive entry that come from arithmetic: the kernel's
// buffer size, the transfer sizes, the measured round trip.
#pragma once

#include <cstdint>

#include "mount.h"

// The stack kernel's buffer size as the redirector can use it for one UDP
// reply: the first word of configuration item 3Fh, else of item 18h, else
// 1006; minus the reply overhead and 12.
int kernel_buffer_size(int reply_overhead);
// The same from a given raw kernel buffer size (the arithmetic alone).
int usable_buffer_size(int raw_size, int reply_overhead);

// The transfer sizes from the server's tsize (STATFS): max transfer, read
// and write sizes and their copies; for UDP the read size is held to the
// kernel buffer less 72 (rounded down to a multiple of 1024 above 1024);
// the aux size to 1024 unless large_aux, for UDP to the kernel buffer less
// 128, then to a multiple of 4.
void apply_transfer_sizes(sk::MNT_ENTRY& entry, uint16_t tsize, bool udp, int kernel_buffer,
                          bool large_aux);

// The largest read size a UDP mount may use.
inline int udp_read_limit(int kernel_buffer) { return kernel_buffer - 72; }

// Twentieths of a second from milliseconds, at least 1.
uint16_t rtt_from_elapsed_ms(long elapsed_ms);

// Milliseconds since the program started.
void stopwatch_start();
long stopwatch_elapsed_ms();
