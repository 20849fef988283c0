/*
 * Builds the redirector's attribute, search and set-mode requests. Each function copies the path
 * into a NUL-terminated buffer, fills the words of a block with the path length, drive id and
 * buffer sizes or mode, and returns what sk_send gives back. The buffers are passed by address, so
 * replies land directly in the caller's records.
 */
#include "attr_requests.h"

#include <cstring>
#include <vector>

#include "sk_request.h"

namespace {

// A path as the requests carry it: its bytes, NUL-terminated for a
// redirector that reads up to the NUL, its length word without it.
std::vector<char> path_buffer(const std::string& path) {
    std::vector<char> b(path.begin(), path.end());
    b.push_back('\0');
    return b;
}

}  // namespace

uint16_t sk_get_attr(const std::string& path, uint16_t drive_id, ATTR_ENTRY& attr) {
    std::vector<char> p = path_buffer(path);
    SK_DOS_REQUEST b = sk_block();
    b.word[0].set(static_cast<uint16_t>(path.size()));
    b.word[1].set(sizeof attr);
    b.word[3].set(drive_id);
    return sk_send(b, sk::API_GETATTR, {p.data(), p.size()}, {&attr, sizeof attr});
}

uint16_t sk_find(SK_FIND& f, bool first) {
    std::vector<char> p = path_buffer(f.path);
    SK_DOS_REQUEST b = sk_block();
    b.word[0].set(static_cast<uint16_t>(f.path.size()));
    b.word[1].set(sizeof f.attr);
    b.word[2].set(sizeof f.name_area);
    b.word[3].set(f.drive_id);
    return sk_send(b, first ? sk::API_FINDFIRST : sk::API_FINDNEXT, {p.data(), p.size()}, {&f.attr, sizeof f.attr},
                   {f.name_area, sizeof f.name_area}, {&f.record, sizeof f.record});
}

// Here the drive id is in word 1 and the mode in word 2, while the other two requests carry the
// drive id in word 3.
uint16_t sk_set_mode(const std::string& path, uint16_t drive_id, uint16_t mode) {
    std::vector<char> p = path_buffer(path);
    SK_DOS_REQUEST b = sk_block();
    b.word[0].set(static_cast<uint16_t>(path.size()));
    b.word[1].set(drive_id);
    b.word[2].set(mode);
    return sk_send(b, sk::API_SETMODE, {p.data(), p.size()});
}
