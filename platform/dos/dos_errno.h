// The DOS error code of a host errno, for the files of this folder.
#pragma once

namespace dos {

int errno_to_dos(int e);

}  // namespace dos
