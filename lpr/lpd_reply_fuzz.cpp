// The readers of what an LPD sends back: a refusal's text and the queue
// listing, fed arbitrary bytes.
#include "lpd_protocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)lpr::refusal_text(bytes);
    // The listing comes in pieces as the reads give them; a guard byte
    // after the buffer must stay.
    std::string buffer(lpr::QueueListing::kSize + 1, '\0');
    buffer.back() = 'G';
    lpr::QueueListing listing(buffer.data());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t n = std::min<std::size_t>(1 + (static_cast<unsigned char>(bytes[at]) % 97), bytes.size() - at);
        if (!listing.add(bytes.substr(at, n))) break;
        at += n;
    }
    const std::size_t used = listing.finish();
    if (used > lpr::QueueListing::kSize || buffer.back() != 'G') std::abort();
    return 0;
}
