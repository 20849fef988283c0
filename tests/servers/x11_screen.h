// Test helper: a second connection to the test's X server that reads back
// what the screen shows (a screenshot of the root window) and the state of
// a window, as a person looking at the desktop would see it.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace xtest {

class Screen {
public:
    explicit Screen(const std::string& display) : conn_(xcb_connect(display.c_str(), nullptr)) {
        if (!xcb_connection_has_error(conn_)) root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
    }
    ~Screen() { xcb_disconnect(conn_); }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool ok() const { return !xcb_connection_has_error(conn_); }

    // The colour of a screen pixel as 0x00RRGGBB, or 0xFFFFFFFF when it
    // cannot be read.
    std::uint32_t pixel(int x, int y) {
        xcb_get_image_cookie_t c =
            xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), 1, 1, 0xFFFFFFFFu);
        xcb_get_image_reply_t* r = xcb_get_image_reply(conn_, c, nullptr);
        std::uint32_t v = 0xFFFFFFFFu;
        if (r && xcb_get_image_data_length(r) >= 4) {
            const std::uint8_t* d = xcb_get_image_data(r);
            v = (static_cast<std::uint32_t>(d[2]) << 16) | (static_cast<std::uint32_t>(d[1]) << 8) | d[0];
        }
        std::free(r);
        return v;
    }

    bool viewable(std::uint32_t window) {
        xcb_get_window_attributes_reply_t* r =
            xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, window), nullptr);
        bool v = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(r);
        return v;
    }

private:
    xcb_connection_t* conn_;
    xcb_window_t root_ = 0;
};

}  // namespace xtest
