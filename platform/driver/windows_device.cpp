/*
 * Makes the driver daemon reachable as Win32 devices: a control call or a printer write becomes a
 * DriverRequest on a DriverLink, and the status of the reply becomes the result and the last
 * error. Each successful open creates an object with a connection of its own. A VSKERRY handle
 * borrows further connections while its own is busy, but a printer port must stay on one, since
 * the end of that connection ends the print for the driver. Mutexes keep the threads that share a
 * handle from mixing their calls on one connection.
 */
#include "windows_device.h"

#include "device_io.h"
#include "driver_link.h"
#include "driver_status.h"
#include "last_error.h"
#include "mount.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace driver {
namespace {

class VskerryDevice : public win::DeviceObject {
public:
    bool open() { return primary_.open(); }
    LinkFailure open_failure() const { return primary_.failure(); }

    BOOL io_control(DWORD code, const void* in, DWORD in_size, void* out, DWORD out_size,
                    DWORD* returned) override {
        *returned = 0;
        // The range is exactly 256 codes, so the cast to uint8_t below loses nothing:
        // API_CONTROL_BASE + 7 becomes request 7.
        if (code < sk::API_CONTROL_BASE || code > sk::API_CONTROL_BASE + 0xFF) {
            SetLastError(ERROR_INVALID_FUNCTION);
            return FALSE;
        }
        if (!in || in_size == 0 || in_size > MAX_BUFFER) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        DriverRequest r;
        r.transport = Transport::windows;
        r.code = static_cast<uint8_t>(code - sk::API_CONTROL_BASE);
        r.present[0] = true;
        // The input is copied, so a caller may pass the same memory as in and out; it stays
        // untouched until the reply is copied back.
        r.buffers[0].assign(static_cast<const uint8_t*>(in), static_cast<const uint8_t*>(in) + in_size);
        uint16_t status = 0;
        // No reply at all is kept apart from a reply with an error status: here out is not written
        // and *returned stays 0.
        if (const LinkFailure f = send(r, status); f != LinkFailure::none) {
            SetLastError(f == LinkFailure::no_answer ? ST_NO_ANSWER : sk::SK_NOT_LOADED);
            return FALSE;
        }
        // Copied before the status is checked, so a refused request still hands its reply to the
        // caller. A reply longer than out_size is cut without an error: 100 bytes into a buffer of
        // 60 give 60.
        if (out) {
            const DWORD n = std::min<DWORD>(out_size, static_cast<DWORD>(r.buffers[0].size()));
            std::memmove(out, r.buffers[0].data(), n);
            *returned = n;
        }
        if (status != 0) {
            SetLastError(status);
            return FALSE;
        }
        return TRUE;
    }

private:
    // LinkFailure::none when the reply came.
    LinkFailure send(DriverRequest& r, uint16_t& status) {
        // The driver ties a helper's claim to its connection, so request 32 always uses the
        // handle's own and the claim ends with it. The lock is held for the whole wait.
        if (r.code == sk::API32_HELPER) {
            std::lock_guard lock(primary_mutex_);
            return primary_.call(r, status) ? LinkFailure::none : primary_.failure();
        }
        {
            // Only a try: waiting for this lock could take as long as the helper waits for a job.
            std::unique_lock lock(primary_mutex_, std::try_to_lock);
            if (lock.owns_lock()) return primary_.call(r, status) ? LinkFailure::none : primary_.failure();
        }
        // The handle's connection is busy (a helper waiting in request 32):
        // this thread takes a connection of its own.
        std::unique_ptr<DriverLink> link;
        {
            // The pool's lock covers taking and returning a connection, not the call between them,
            // so a slow request does not hold up other threads.
            std::lock_guard lock(pool_mutex_);
            if (!pool_.empty()) {
                link = std::move(pool_.back());
                pool_.pop_back();
            }
        }
        if (!link) link = std::make_unique<DriverLink>();
        // A connection that failed is destroyed here and does not return to the pool.
        if (!link->call(r, status)) return link->failure();
        std::lock_guard lock(pool_mutex_);
        // At most eight idle connections are kept: after ten calls at once, two are destroyed with
        // link at the end of the scope.
        if (pool_.size() < 8) pool_.push_back(std::move(link));
        return LinkFailure::none;
    }

    std::mutex primary_mutex_;
    DriverLink primary_;
    std::mutex pool_mutex_;
    std::vector<std::unique_ptr<DriverLink>> pool_;
};

std::shared_ptr<win::DeviceObject> open_vskerry(DWORD, DWORD, DWORD& error) {
    auto dev = std::make_shared<VskerryDevice>();
    if (!dev->open()) {
        switch (dev->open_failure()) {
            case LinkFailure::denied:
            case LinkFailure::foreign: error = ST_ACCESS_DENIED; break;
            case LinkFailure::path_too_long: error = ST_NAME_TOO_LONG; break;
            case LinkFailure::no_answer: error = ST_NO_ANSWER; break;
            // Any other failure looks to the program like a device that does not exist, which is
            // how an unloaded driver appears.
            default: error = ERROR_FILE_NOT_FOUND; break;
        }
        return nullptr;
    }
    return dev;
}

// A printer port open on an LPR printer connection: the handle's own
// connection carries the open, every write and the close, and its end is
// the program's end for the driver.
class PrinterPort : public win::DeviceObject {
public:
    explicit PrinterPort(unsigned port) : port_(port) {}
    // Covers a port that is dropped without on_close; after a normal close open_ is false and
    // nothing more is sent.
    ~PrinterPort() override { close_port(); }

    // 0, or the Win32 error of the open.
    DWORD open() {
        if (!link_.open()) return link_.failure() == LinkFailure::no_answer ? ST_NO_ANSWER : ERROR_FILE_NOT_FOUND;
        DriverRequest r = request(CAPTURE_OPEN);
        uint16_t status = 0;
        if (!link_.call(r, status)) return ERROR_FILE_NOT_FOUND;
        // Set only when the driver accepted the open, so a refused port sends no CAPTURE_CLOSE
        // when it is destroyed.
        if (status == 0) open_ = true;
        return status;
    }

    BOOL io_control(DWORD, const void*, DWORD, void*, DWORD, DWORD* returned) override {
        *returned = 0;
        SetLastError(ERROR_INVALID_FUNCTION);
        return FALSE;
    }

    BOOL write(const void* bytes, DWORD size, DWORD* written) override {
        *written = 0;
        // Held over all the pieces, so neither another thread's write nor the close can come
        // between them.
        std::lock_guard lock(mutex_);
        const auto* b = static_cast<const uint8_t*>(bytes);
        while (*written < size) {
            // A write of 2 x MAX_BUFFER + 10 bytes goes out as three requests, the last with 10
            // bytes. A size of 0 sends nothing and succeeds.
            const DWORD take = std::min<DWORD>(size - *written, static_cast<DWORD>(MAX_BUFFER));
            DriverRequest r = request(CAPTURE_WRITE);
            r.present[0] = true;
            r.buffers[0].assign(b + *written, b + *written + take);
            uint16_t status = 0;
            if (!link_.call(r, status)) status = ERROR_WRITE_FAULT;
            // *written keeps the bytes of the pieces accepted before this one, so a failed write
            // can still report progress.
            if (status != 0) {
                SetLastError(status);
                return FALSE;
            }
            *written += take;
        }
        return TRUE;
    }

    BOOL on_close() override {
        // The one place where the program learns that the close failed; the destructor drops the
        // status.
        const uint16_t status = close_port();
        if (status != 0) {
            SetLastError(status);
            return FALSE;
        }
        return TRUE;
    }

private:
    DriverRequest request(uint8_t code) const {
        DriverRequest r;
        r.transport = Transport::windows;
        r.code = code;
        r.words[0] = static_cast<uint16_t>(port_);
        return r;
    }
    uint16_t close_port() {
        std::lock_guard lock(mutex_);
        if (!open_) return 0;
        // Cleared before the call, so a close that fails is not sent a second time by the
        // destructor.
        open_ = false;
        DriverRequest r = request(CAPTURE_CLOSE);
        uint16_t status = 0;
        if (!link_.call(r, status)) status = ERROR_WRITE_FAULT;
        link_.close();
        return status;
    }

    static constexpr uint16_t ERROR_WRITE_FAULT = 29;
    const unsigned port_;
    std::mutex mutex_;
    DriverLink link_;
    bool open_ = false;
};

// An opener is not told which name was opened, so the port number is built into the function, one
// instance for each LPT name.
template <unsigned Port>
std::shared_ptr<win::DeviceObject> open_port(DWORD, DWORD, DWORD& error) {
    auto port = std::make_shared<PrinterPort>(Port);
    error = port->open();
    if (error != 0) return nullptr;
    return port;
}

}  // namespace

void windows_device_install() {
    win::device_register("VSKERRY", open_vskerry);
    win::device_register("LPT1", open_port<1>);
    win::device_register("LPT2", open_port<2>);
    win::device_register("LPT3", open_port<3>);
    win::device_register("LPT4", open_port<4>);
    win::device_register("LPT5", open_port<5>);
    win::device_register("LPT6", open_port<6>);
    win::device_register("LPT7", open_port<7>);
    win::device_register("LPT8", open_port<8>);
    win::device_register("LPT9", open_port<9>);
}

}  // namespace driver
