// The DOS tools' resolver: numeric address texts, the stack's hosts file
// and DNS (RFC 1035) over one UDP datagram per question, configured from the
// stack kernel's items. Failures leave kernel_error (8, 11, 12, 13, 14, 15,
// 17) so that the kernel's texts describe them; nothing is printed here.
// Addresses are 32-bit values whose bytes in memory are in network order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "net_limits.h"

// The result record, rebuilt by every look-up: up to 16 addresses (the
// unused rest zero, one more zero at the end) and up to 18 alias names
// (a null pointer after the last).
const uint32_t* resolver_addresses();
const char* const* resolver_result();

// Look-ups. A name or address output is cut to size and NUL-terminated.
uint32_t resolve_host(const char* name, char* canonical, size_t size);  // 0 on failure
int address_to_name(uint32_t address, char* name, size_t size);        // 0 or -1
uint32_t dns_lookup(const char* name, char* canonical, size_t size);    // 0 on failure
int dns_reverse_lookup(uint32_t address, char* name, size_t size);     // 0 or -1

enum : int { DNS_TYPE_A = 0, DNS_TYPE_PTR = 1 };
// One question to one server: 0 with the result record filled, else -1 with
// kernel_error 11 (no descriptor or connect failed), 12 (send failed),
// 13 (no answer of ours in time) or 14 (the answer holds nothing asked for).
int dns_query(const char* name, uint32_t server, char* out, size_t size, int type);

// What a reply must answer to count: the query's id, the question asked.
struct DnsAsked {
    uint16_t id = 0;
    const char* name = "";
    int type = DNS_TYPE_A;
};
enum : int { DNS_PARSE_OK = 0, DNS_PARSE_EMPTY = -1, DNS_PARSE_NOT_OURS = -2 };
// Parses a reply: DNS_PARSE_OK with the addresses in the result record and
// the canonical (or PTR) name in out; DNS_PARSE_EMPTY (kernel_error 14) when
// it answers our question without what was asked; DNS_PARSE_NOT_OURS
// (kernel_error 14) when it is no reply to it (other id, no response bit,
// another question, too short).
int dns_parse_answer(std::span<const uint8_t> reply, const DnsAsked& asked, char* out, size_t size);

// Dotted text to labels: the encoded length including the final zero byte,
// 0 when a label is empty or longer than 63 bytes or out has no room.
size_t dns_encode_name(const char* name, std::span<uint8_t> out);
// Labels (with compression, RFC 1035 4.1.4) back to dotted text: the bytes
// the name occupies where it stands, 0 when it runs past the message, loops,
// or grows beyond 255 bytes.
size_t dns_decode_name(std::span<const uint8_t> message, size_t offset, char* out, size_t size);

// The hosts file.
uint32_t hosts_lookup_name(const char* name, char* canonical, size_t size);  // 0: 14 or 8
int hosts_lookup_address(uint32_t address, char* name, size_t size);        // 0 or -1 (14, 8)

// One usable line of the hosts file: its address and up to 18 names.
struct HostsLine {
    uint32_t address = 0;
    char text[net_limits::kHostsLineMax + 1] = {};
    const char* names[net_limits::kHostsNamesMax] = {};
    int count = 0;
};
// The next usable line of the open hosts file (a DOS file handle): false at
// the end of the file.
bool hosts_read_line(int handle, HostsLine& line);

// Numeric address texts: "#0A000001", decimal parts "10.0.0.1" (missing
// leading bytes are 0: "10.5" is 0.0.10.5) or octal parts "012,0,0,1".
// parse_address_text cuts text at its first blank, tab, CR or LF (in place)
// and returns 0 with kernel_error 17 when the rest is not an address.
uint32_t parse_address_text(char* text);
uint32_t parse_address(const char* text);           // 0 = not an address
uint32_t parse_hex_address(const char* text);       // after the '#'
uint32_t parse_address_parts(const char* text, char separator, int base);

// "a.b.c.d" of the bytes in memory order, in a static buffer.
const char* format_dotted_quad(uint32_t address);

// Configuration, loaded once per run from the kernel's items.
int load_name_servers();    // count of name servers
int load_search_domains();  // count of search domains
int32_t dns_timeout();      // milliseconds
int32_t set_dns_timeout(int32_t ms);  // 10..50000; <= 0 leaves it; returns the previous
bool set_dns_option_flag(bool on);      // returns the previous
bool set_dns_descriptor_flag(bool on);  // returns the previous
void set_name_servers(std::span<const uint32_t> servers);
void set_hosts_file(const char* path);
// The name servers in their current order (the answering one moves ahead).
std::span<const uint32_t> name_servers();
// Forgets everything loaded (a test that changes the machine).
void resolver_forget_for_tests();
