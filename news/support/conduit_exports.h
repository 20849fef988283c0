// The seven calls of the library, exported by name and by ordinal
// (conduit_dll.cpp). Their records and codes are in conduit.h.
#pragma once

#include "conduit.h"

extern "C" {
conduit::Result CONDUIT_CONNECT(const char* host, const char* service, conduit::Handle* handle);
conduit::Result CONDUIT_GETCHAR(conduit::Handle handle, std::uint16_t dont_wait, char* character);
conduit::Result CONDUIT_PUT_DATA(conduit::Handle handle, const char* data, std::uint32_t length);
conduit::Result CONDUIT_CLOSE(conduit::Handle handle);
conduit::Result CONDUIT_GETHOSTNAME(char* buffer, std::uint16_t size);
conduit::Result CONDUIT_PUT_DATA_BUFFERED(conduit::Handle handle, const char* data, std::uint32_t length);
conduit::Result CONDUIT_PUT_DATA_FLUSH(conduit::Handle handle);
}
