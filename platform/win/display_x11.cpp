/*
 * Mirrors top-level windows as X windows. start() connects and launches one event thread, which
 * passes X input to the sink and, after each wait of at most 30 ms, sends the mapped windows whose
 * surface has a new serial. The window_ calls work on the same State under its mutex, and those
 * that send anything do nothing before start() has succeeded. Where the gdi lock and the State
 * mutex are both held, the gdi lock is taken first; taking them the other way round could deadlock
 * with send_changed().
 */
#include "display.h"

#include "gdi_surface.h"
#include "gdi_table.h"
#include "gdi_window_dc.h"

#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace display {
namespace {

// An id of 0 means that the X window is not made yet; window_place() tests for it.
struct Placed {
    xcb_window_t id = 0;
    bool mapped = false;
    // All ones stands for nothing sent yet, so that the next send_changed() finds a difference and
    // sends the picture.
    std::uint64_t shown_serial = ~std::uint64_t{0};  // the picture's serial last sent
};

struct State {
    std::mutex mutex;
    xcb_connection_t* conn = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_key_symbols_t* keys = nullptr;
    xcb_gcontext_t gc = 0;
    xcb_atom_t protocols = 0, delete_window = 0, net_name = 0, utf8 = 0;
    bool lsb = true;
    std::map<HWND, Placed> windows;
    // The way back from windows, for events that carry only the X window. Both maps must change
    // together under the mutex.
    std::map<xcb_window_t, HWND> owner;
    Sink sink;
    std::thread thread;
    // A pipe: stop() writes to the second end, and the event thread polls the first.
    int wake[2] = {-1, -1};
    // Set by the first start() before it connects, and never cleared.
    bool tried = false;
};

State& state() {
    // Kept on the heap and never deleted, so that it still exists when stop() runs as an exit
    // handler.
    static auto* s = new State();
    return *s;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    // The 0 makes the server create the name if it does not know it yet. The reply costs a round
    // trip, belongs to the caller and is null on failure, which gives atom 0.
    xcb_intern_atom_cookie_t k = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, k, nullptr);
    xcb_atom_t a = r ? r->atom : 0;
    std::free(r);
    return a;
}

// Holds the mutex for the lookup only. The sink's functions are called after it is released, so
// they may call back into the window_ functions, which take the same non-recursive mutex.
HWND owner_of(State& s, xcb_window_t w) {
    std::lock_guard lock(s.mutex);
    auto it = s.owner.find(w);
    return it == s.owner.end() ? 0 : it->second;
}

// Sends rows of a picture, as many at a time as one request may carry.
void put_picture(State& s, xcb_window_t w, const gdi::Surface& p) {
    // The limit comes in units of four bytes, and 64 bytes are left for the request's header. With
    // a limit of 65535 units, 262140 bytes, and a width of 640, a row takes 2560 bytes and 102
    // rows fit.
    std::uint32_t max_bytes = xcb_get_maximum_request_length(s.conn) * 4u;
    int width = p.width();
    int rows = static_cast<int>((max_bytes - 64) / (static_cast<std::uint32_t>(width) * 4u));
    if (rows < 1) return;
    std::vector<std::uint8_t> buf;
    for (int y0 = 0; y0 < p.height(); y0 += rows) {
        // The last strip takes what is left: 480 rows at 102 a request go as four strips of 102
        // and one of 72.
        int n = std::min(rows, p.height() - y0);
        buf.resize(static_cast<size_t>(width) * n * 4);
        for (int y = 0; y < n; ++y) {
            const gdi::Pixel* row = p.row(y0 + y);
            std::uint8_t* out = &buf[static_cast<size_t>(y) * width * 4];
            for (int x = 0; x < width; ++x) {
                gdi::Pixel v = row[x];
                std::uint8_t b = v & 0xFF, g = (v >> 8) & 0xFF, r = (v >> 16) & 0xFF;
                // The pixel 0x112233 goes out as 33 22 11 00 to a server that wants the low byte
                // first, and as 00 11 22 33 to the other kind.
                if (s.lsb) {
                    out[4 * x] = b, out[4 * x + 1] = g, out[4 * x + 2] = r, out[4 * x + 3] = 0;
                } else {
                    out[4 * x] = 0, out[4 * x + 1] = r, out[4 * x + 2] = g, out[4 * x + 3] = b;
                }
            }
        }
        xcb_put_image(s.conn, XCB_IMAGE_FORMAT_Z_PIXMAP, w, s.gc, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(n), 0, static_cast<std::int16_t>(y0), 0, s.screen->root_depth,
                      static_cast<std::uint32_t>(buf.size()), buf.data());
    }
    // Requests may wait in xcb's buffer until they are flushed.
    xcb_flush(s.conn);
}

// Answers an expose event by sending the whole picture whatever its serial, because the X server
// need not have kept what was covered. The State mutex is released before the gdi lock is taken,
// to keep the lock order.
void repaint(State& s, HWND top) {
    xcb_window_t w;
    {
        std::lock_guard lock(s.mutex);
        auto it = s.windows.find(top);
        if (it == s.windows.end()) return;
        w = it->second.id;
    }
    gdi::Lock lock(gdi::mutex());
    if (auto p = gdi::window_surface_of(top)) put_picture(s, w, *p);
}

// Sends again every shown window whose picture changed since it was last
// sent: whatever drew on it (a paint, a context kept from GetDC), the
// display catches up within one period.
void send_changed(State& s) {
    // The list is copied so that the State mutex is free again before the gdi lock is taken and
    // pictures are sent.
    std::vector<std::pair<HWND, xcb_window_t>> shown;
    {
        std::lock_guard lock(s.mutex);
        for (auto& [top, p] : s.windows)
            if (p.mapped) shown.emplace_back(top, p.id);
    }
    for (auto [top, w] : shown) {
        gdi::Lock lock(gdi::mutex());
        auto p = gdi::window_surface_of(top);
        if (!p) continue;
        std::uint64_t serial = p->serial();
        {
            std::lock_guard slock(s.mutex);
            // Looked up again because the window may have been destroyed since the list was made.
            auto it = s.windows.find(top);
            if (it == s.windows.end() || it->second.shown_serial == serial) continue;
            it->second.shown_serial = serial;
        }
        put_picture(s, w, *p);
    }
}

// Runs on the event thread, and so do the sink's functions it calls. The mask 0x7F removes the bit
// that marks events sent by other clients, so these are handled like the server's own.
void handle(State& s, xcb_generic_event_t* e) {
    switch (e->response_type & 0x7F) {
    case XCB_EXPOSE: {
        auto* x = reinterpret_cast<xcb_expose_event_t*>(e);
        // Exposed areas come as a series, and count says how many are still to follow. One repaint
        // at the last is enough, since it sends everything.
        if (x->count == 0) repaint(s, owner_of(s, x->window));
        break;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        auto* b = reinterpret_cast<xcb_button_press_event_t*>(e);
        HWND top = owner_of(s, b->event);
        bool down = (e->response_type & 0x7F) == XCB_BUTTON_PRESS;
        // Higher button numbers, which X uses for the wheel among others, are dropped.
        if (top && b->detail >= 1 && b->detail <= 3 && s.sink.mouse_button)
            s.sink.mouse_button(top, b->event_x, b->event_y, b->detail, down);
        break;
    }
    case XCB_MOTION_NOTIFY: {
        auto* m = reinterpret_cast<xcb_motion_notify_event_t*>(e);
        HWND top = owner_of(s, m->event);
        if (top && s.sink.mouse_move) s.sink.mouse_move(top, m->event_x, m->event_y);
        break;
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
        auto* k = reinterpret_cast<xcb_key_press_event_t*>(e);
        HWND top = owner_of(s, k->event);
        // Column 0 is the symbol without Shift, so the virtual key stays the same while Shift is
        // held: Shift+7 still looks up 7.
        xcb_keysym_t sym = xcb_key_symbols_get_keysym(s.keys, k->detail, 0);
        UINT vk = vk_of_keysym(sym);
        if (top && vk && s.sink.key) s.sink.key(top, vk, (e->response_type & 0x7F) == XCB_KEY_PRESS);
        break;
    }
    case XCB_CLIENT_MESSAGE: {
        auto* c = reinterpret_cast<xcb_client_message_event_t*>(e);
        // The X window stays open here; it goes only when window_destroy() is called.
        if (c->type == s.protocols && c->data.data32[0] == s.delete_window) {
            HWND top = owner_of(s, c->window);
            if (top && s.sink.close) s.sink.close(top);
        }
        break;
    }
    case XCB_MAPPING_NOTIFY:
        xcb_refresh_keyboard_mapping(s.keys, reinterpret_cast<xcb_mapping_notify_event_t*>(e));
        break;
    default: break;
    }
}

// How often the pictures of shown windows are looked at for changes.
constexpr int kPeriodMs = 30;

void events(State* s) {
    pollfd fds[2] = {{xcb_get_file_descriptor(s->conn), POLLIN, 0}, {s->wake[0], POLLIN, 0}};
    while (true) {
        // The queue is emptied before sleeping, because xcb may already have read events from the
        // socket, and poll() would not report those.
        while (xcb_generic_event_t* e = xcb_poll_for_event(s->conn)) {
            handle(*s, e);
            std::free(e);
        }
        if (xcb_connection_has_error(s->conn)) return;
        send_changed(*s);
        // Wakes for X data, for the pipe or after the period. A failed wait, such as one
        // interrupted by a signal, goes round again.
        if (::poll(fds, 2, kPeriodMs) < 0) continue;
        if (fds[1].revents) return;
    }
}

}  // namespace

bool wanted() {
    const char* mode = std::getenv("PC_DISPLAY");
    // Any value other than x11 turns the display off; an empty one counts as unset.
    if (mode && *mode) return std::strcmp(mode, "x11") == 0;
    const char* d = std::getenv("DISPLAY");
    return d && *d && ::isatty(0);
}

bool start(const Sink& sink, const char* name) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.conn) return true;
    // There is one attempt per process: after a failure, and also after stop(), the answer stays
    // false.
    if (s.tried) return false;
    s.tried = true;
    int screen_no = 0;
    xcb_connection_t* c = xcb_connect(name, &screen_no);
    // xcb_connect() does not return null; a failed connection is an object too and must be
    // disconnected to free it.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        std::fprintf(stderr, "display: no X server at %s; the windows stay headless\n",
                     name ? name : (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "(DISPLAY unset)"));
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    // Goes to the screen named in the display string: ":0.1" gives screen_no 1 and one step.
    for (int i = 0; i < screen_no && it.rem; ++i) xcb_screen_next(&it);
    // The pictures go out as 32-bit pixels of a 24-bit true-colour screen.
    bool fits = it.data && it.data->root_depth == 24;
    // put_picture() writes four bytes for each pixel, so a server that packs depth 24 differently
    // is turned down.
    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); fits && f.rem; xcb_format_next(&f))
        if (f.data->depth == 24 && f.data->bits_per_pixel != 32) fits = false;
    if (!fits || ::pipe(s.wake) != 0) {
        std::fprintf(stderr, "display: the X screen is not 24-bit true colour; the windows stay headless\n");
        xcb_disconnect(c);
        return false;
    }
    s.conn = c;
    s.screen = it.data;
    s.lsb = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    s.keys = xcb_key_symbols_alloc(c);
    s.gc = xcb_generate_id(c);
    xcb_create_gc(c, s.gc, s.screen->root, 0, nullptr);
    s.protocols = atom(c, "WM_PROTOCOLS");
    s.delete_window = atom(c, "WM_DELETE_WINDOW");
    s.net_name = atom(c, "_NET_WM_NAME");
    s.utf8 = atom(c, "UTF8_STRING");
    s.sink = sink;
    // Started last, when all the fields the thread reads are set.
    s.thread = std::thread(events, &s);
    static bool registered = (std::atexit(stop), true);
    (void)registered;
    return true;
}

bool running() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.conn != nullptr;
}

void stop() {
    State& s = state();
    std::thread t;
    {
        std::lock_guard lock(s.mutex);
        if (!s.conn) return;
        if (::write(s.wake[1], "x", 1) < 0) {
        }
        // The thread is joined without the mutex: it takes the mutex itself in owner_of() and
        // send_changed(), and would never end if stop() held it.
        t = std::move(s.thread);
    }
    if (t.joinable()) t.join();
    std::lock_guard lock(s.mutex);
    xcb_key_symbols_free(s.keys);
    // Closing the connection makes the server destroy its windows, so the maps only need clearing.
    xcb_disconnect(s.conn);
    s.conn = nullptr;
    ::close(s.wake[0]);
    ::close(s.wake[1]);
    s.windows.clear();
    s.owner.clear();
}

namespace {

// Titles are code page 1252; the desktop reads UTF-8.
std::string utf8_of(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace

void window_place(HWND top, const RECT& r, const std::string& title) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.conn) return;
    // X refuses a width or height of 0, so an empty rectangle becomes one pixel.
    auto w = static_cast<std::uint16_t>(std::max<LONG>(1, r.right - r.left));
    auto h = static_cast<std::uint16_t>(std::max<LONG>(1, r.bottom - r.top));
    // Adds an entry with id 0 on the first call, which leads to creation below; later calls move
    // and resize.
    Placed& p = s.windows[top];
    if (!p.id) {
        p.id = xcb_generate_id(s.conn);
        // The values must stand in the order of their mask bits, the background pixel before the
        // event mask.
        std::uint32_t values[2] = {s.screen->white_pixel,
                                   XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                       XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_KEY_PRESS |
                                       XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(s.conn, XCB_COPY_FROM_PARENT, p.id, s.screen->root, static_cast<std::int16_t>(r.left),
                          static_cast<std::int16_t>(r.top), w, h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          s.screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        // Makes the window manager send a message for the close button, which handle() passes to
        // the sink.
        xcb_change_property(s.conn, XCB_PROP_MODE_REPLACE, p.id, s.protocols, XCB_ATOM_ATOM, 32, 1, &s.delete_window);
        // The property holds two strings, each ended by a zero; sizeof counts both zeros.
        static const char kClass[] = "skerryvane\0Skerryvane";
        xcb_change_property(s.conn, XCB_PROP_MODE_REPLACE, p.id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            sizeof(kClass), kClass);
        s.owner[p.id] = top;
    } else {
        std::uint32_t values[4] = {static_cast<std::uint32_t>(r.left), static_cast<std::uint32_t>(r.top), w, h};
        xcb_configure_window(s.conn, p.id,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             values);
    }
    // The placement as the program asked: a window manager that honours
    // it puts the window there.
    std::uint32_t hints[18] = {};
    hints[0] = 1 | 4 | 8;  // USPosition, PPosition, PSize
    hints[1] = static_cast<std::uint32_t>(r.left);
    hints[2] = static_cast<std::uint32_t>(r.top);
    hints[3] = w;
    hints[4] = h;
    xcb_change_property(s.conn, XCB_PROP_MODE_REPLACE, p.id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                        hints);
    xcb_change_property(s.conn, XCB_PROP_MODE_REPLACE, p.id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(title.size()), title.data());
    std::string u = utf8_of(title);
    xcb_change_property(s.conn, XCB_PROP_MODE_REPLACE, p.id, s.net_name, s.utf8, 8,
                        static_cast<std::uint32_t>(u.size()), u.data());
    xcb_flush(s.conn);
}

void window_show(HWND top, bool shown) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.conn) return;
    auto it = s.windows.find(top);
    if (it == s.windows.end() || it->second.mapped == shown) return;
    if (shown) xcb_map_window(s.conn, it->second.id);
    else xcb_unmap_window(s.conn, it->second.id);
    it->second.mapped = shown;
    // What was sent to an unmapped window is lost, so the next pass must send the picture again
    // even if it has not changed.
    it->second.shown_serial = ~std::uint64_t{0};
    xcb_flush(s.conn);
}

void window_destroy(HWND top) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.conn) return;
    auto it = s.windows.find(top);
    if (it == s.windows.end()) return;
    xcb_destroy_window(s.conn, it->second.id);
    // Events still queued for this window now find no owner and are dropped.
    s.owner.erase(it->second.id);
    s.windows.erase(it);
    xcb_flush(s.conn);
}

// Sends at once and takes no gdi lock, so the caller must keep the picture unchanged during the
// call. The serial is not recorded, so the event thread may send the same picture once more.
void window_update(HWND top, const gdi::Surface& picture) {
    State& s = state();
    xcb_window_t w;
    {
        std::lock_guard lock(s.mutex);
        if (!s.conn) return;
        auto it = s.windows.find(top);
        if (it == s.windows.end()) return;
        w = it->second.id;
    }
    put_picture(s, w, picture);
}

std::uint32_t x_window_of(HWND top) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.windows.find(top);
    return it == s.windows.end() ? 0 : it->second.id;
}

}  // namespace display
