// The C run time's text mode on blocks of bytes, for the file services:
// CR LF read as LF, every LF written as CR LF. Both run a word (eight
// bytes) at a time between line ends, so that a file converts at the speed
// of a copy rather than of a call per byte.
#pragma once

#include <cstddef>

namespace dos {

// Copies in[0, len) to out, dropping the CR of each CR LF pair. The last
// byte of in is left alone (its successor may be in the next block), so
// every CR looked at has its successor in in. Returns the bytes of in
// taken (len - 1, or 0 for an empty in); produced gets the bytes put out,
// at most that many.
size_t text_compact(const unsigned char* in, size_t len, unsigned char* out, size_t& produced);

// Copies in[0, n) to out with a CR before each LF; out has room for 2n
// bytes. Returns the bytes put out.
size_t text_expand(const unsigned char* in, size_t n, unsigned char* out);

}  // namespace dos
