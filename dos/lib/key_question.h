// A yes-or-no question answered by one key, as the DOS tools ask before
// they do something that cannot be undone.
#pragma once

#include <initializer_list>

// Each round prints the messages of `prompt`, reads one key (echoed) and
// prints message `after`, until the key is y or Y (true) or n, N or the end
// of input (false).
bool ask_key_yes_no(std::initializer_list<unsigned> prompt, unsigned after);
