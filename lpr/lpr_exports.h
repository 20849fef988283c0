// The library's calls behind its exports (skpplpr_dll.cpp), callable from
// the tests without the DLL.
#pragma once

#include "lpr_args.h"
#include "win_types.h"

#include <cstdint>

namespace lpr {

std::uint16_t print_file(sk::jobarg& job, sk::commonarg& common);
std::uint16_t delete_job(sk::deletearg& job, sk::commonarg& common);
std::uint16_t get_queue(sk::queuearg& queue, sk::commonarg& common);
std::uint16_t free_queue(char** listing);
std::uint32_t get_last_error_text(char* buffer, std::uint32_t size);
std::uint32_t cancel_blocking_call();

// Process attach and detach of the library.
void library_attach(HINSTANCE instance);
void library_detach();

}  // namespace lpr
