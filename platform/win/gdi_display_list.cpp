/*
 * Keeps the drawing records of each window and hands them back as copies or as text. One
 * process-wide store, under its own mutex, holds a map of lists and a queue of windows in the
 * order their lists began. The two must name the same windows, so adding and forgetting change
 * both, while clearing empties a list but keeps the window's place in the queue.
 */
#include "gdi_display_list.h"

#include <deque>
#include <map>
#include <mutex>
#include <sstream>

namespace gdi {
namespace {

// Windows beyond this many lose their lists oldest first, so a program
// that makes windows without end does not grow the lists without end.
constexpr size_t kMaxWindows = 256;

struct Lists {
    std::mutex mutex;
    std::map<HWND, std::deque<DrawRecord>> by_window;
    std::deque<HWND> order;
};

Lists& lists() {
    // Never deleted, so calls made while statics are destroyed at exit still find a live mutex.
    static auto* l = new Lists();
    return *l;
}

}  // namespace

void display_list_add(HWND w, DrawRecord r) {
    if (!w) return;
    Lists& l = lists();
    std::lock_guard lock(l.mutex);
    auto it = l.by_window.find(w);
    if (it == l.by_window.end()) {
        // Eviction goes by when a list began, not by its last use: the 257th window drops the
        // first one's list even if that window is still drawing.
        if (l.order.size() >= kMaxWindows) {
            l.by_window.erase(l.order.front());
            l.order.pop_front();
        }
        it = l.by_window.emplace(w, std::deque<DrawRecord>()).first;
        l.order.push_back(w);
    }
    it->second.push_back(std::move(r));
    if (it->second.size() > kMaxRecords) it->second.pop_front();
}

std::vector<DrawRecord> display_list(HWND w) {
    Lists& l = lists();
    std::lock_guard lock(l.mutex);
    auto it = l.by_window.find(w);
    if (it == l.by_window.end()) return {};
    return std::vector<DrawRecord>(it->second.begin(), it->second.end());
}

void display_list_clear(HWND w) {
    Lists& l = lists();
    std::lock_guard lock(l.mutex);
    auto it = l.by_window.find(w);
    if (it != l.by_window.end()) it->second.clear();
}

void display_list_forget(HWND w) {
    Lists& l = lists();
    std::lock_guard lock(l.mutex);
    l.by_window.erase(w);
    for (auto it = l.order.begin(); it != l.order.end(); ++it)
        if (*it == w) {
            l.order.erase(it);
            break;
        }
}

std::string display_list_text(HWND w) {
    std::ostringstream out;
    for (const DrawRecord& r : display_list(w)) {
        out << r.op << " [" << r.rect.left << "," << r.rect.top << "," << r.rect.right << "," << r.rect.bottom
            << "]";
        for (const POINT& p : r.points) out << " (" << p.x << "," << p.y << ")";
        if (!r.text.empty()) out << " \"" << r.text << "\"";
        // std::hex sticks to the stream, so std::dec follows each number; otherwise the next
        // record's coordinates would print in hex. RGB(255, 0, 0) prints as colour=ff.
        if (r.colour != CLR_INVALID) out << " colour=" << std::hex << r.colour << std::dec;
        if (r.back != CLR_INVALID) out << " back=" << std::hex << r.back << std::dec;
        if (r.rop) out << " rop=" << std::hex << r.rop << std::dec;
        if (r.flags) out << " flags=" << std::hex << r.flags << std::dec;
        out << "\n";
    }
    return out.str();
}

}  // namespace gdi
