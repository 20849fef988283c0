// The library's diagnostic box: a text of its string table, filled with
// the WinSock error where it holds %d, under the caption
// "CONDUIT.DLL Error" with the stop icon. Shown for the WinSock errors
// nobody expects, before the call answers its code or tries again.
#pragma once

#include "conduit_results.h"

namespace conduit {

void show_text(TextId text, int error = 0);

}  // namespace conduit
