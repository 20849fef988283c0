// The frames on the driver daemon's socket (ROOT/driver.sock). A request
// frame carries one DriverRequest (or a control command of pcdrv); the
// reply carries the status, the four words and the buffers as the driver
// left them. All integers little-endian:
//   request: "SKDR" kind(1) transport(1) code(1) nbuf(1) signature(2)
//            words(4 x 2) present-mask(1), then per buffer len(4) bytes
//   reply:   "SKDR" status(2) words(4 x 2) nbuf(1), then per buffer len(4) bytes
// Every length is checked against MAX_BUFFER before anything is allocated.
#pragma once

#include "driver_request.h"

#include <cstdint>
#include <string>

namespace driver {

enum class FrameKind : uint8_t { request = 1, control = 2 };

// Control commands of pcdrv; their arguments and answers are text in buffer 0.
enum ControlOp : uint8_t {
    CTL_PING = 1,   // answer "loaded"
    CTL_DUMP = 2,   // answer the dump
    CTL_SEED = 3,   // "name value" lines
    CTL_QUEUE = 4,  // "resolve HOST" | "probe ADDR QUEUE" | "print INDEX PATH" | "job CODE DATA"
    CTL_WAIT = 5,   // "ID MS": the job's state and result once done
};

struct Frame {
    FrameKind kind = FrameKind::request;
    DriverRequest request;
    uint16_t status = 0;  // replies
};

// Blocking whole-frame I/O on a connected stream socket; false on a closed
// peer, an I/O error or a malformed frame (the connection is then dropped).
bool send_request(int fd, const Frame& f);
bool recv_request(int fd, Frame& f);
bool send_reply(int fd, uint16_t status, const DriverRequest& r);
// With same_sizes (driver requests) a reply whose buffers changed size is
// malformed; control answers are text of any size.
bool recv_reply(int fd, uint16_t& status, DriverRequest& r, bool same_sizes = true);

}  // namespace driver
