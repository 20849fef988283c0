// The resolver's per-run state shared by its source files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net_limits.h"

namespace resolver_state {

void clear_result();
// False when the address list is full.
bool add_address(uint32_t address);
size_t address_count();
// Puts name at the front of the alias list.
void set_first_alias(const char* name);

// The own network (local address AND netmask) and its mask; known once the
// first DNS descriptor was opened.
bool own_network_known();
void set_own_network(uint32_t network, uint32_t mask);
uint32_t own_network();
uint32_t own_netmask();

// The next query identifier (starts at 1).
uint16_t next_query_id();
bool option_flag();
bool descriptor_flag();
const char* hosts_path();  // "" when none is configured

// The domain search list (empty strings after the last).
const char* search_domain(size_t index);

}  // namespace resolver_state

// Copies text into out, cut to size and NUL-terminated (nothing when size is 0).
void net_copy_cut(char* out, size_t size, const char* text);
