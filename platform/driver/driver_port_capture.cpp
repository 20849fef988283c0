// Windows print capture. A Windows program that opens "LPT1".."LPT9" while
// that port is connected to an LPR printer writes a spool file: the bytes
// go into a new file of WINDOWS\spool whose name carries the connection's
// mount-table index in its 10th and 11th characters, and the close (or the
// program's end, which closes its handles) gives the file its name and
// queues job 4, on which the helper prints it through LPR and deletes it.
//
// Each open handle is one connection of the program's own (the device's
// link), so a connection holds at most one open port. A port connected to
// an NFS printer, or not connected at all, does not open: the stand-in PC
// has no printer port of its own.
#include "driver_core.h"

#include "driver_status.h"
#include "machine.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace driver {

using namespace sk;

namespace {

constexpr uint16_t WIN_FILE_NOT_FOUND = 2;
constexpr uint16_t WIN_INVALID_HANDLE = 6;
constexpr uint16_t WIN_WRITE_FAULT = 29;
constexpr uint16_t WIN_SHARING_VIOLATION = 32;
constexpr size_t npos = static_cast<size_t>(-1);

}  // namespace

DriverCore::PortJob* DriverCore::find_port_job(ClientId client, unsigned port) {
    for (PortJob& j : port_jobs_)
        if (j.client == client && (port == 0 || j.port == port)) return &j;
    return nullptr;
}

uint16_t DriverCore::port_open(DriverRequest& r, ClientId client) {
    const unsigned port = r.words[0];
    if (port < 1 || port > WINDOWS_PORTS) return ST_INVALID_PARAMETER;
    if (find_port_job(client, 0)) return WIN_SHARING_VIOLATION;
    const size_t i = find_printer_device(port - 1);
    if (i == npos || entries_[i].mnt_print_kind.get() != MNT_PRINT_LPR) return WIN_FILE_NOT_FOUND;
    PortJob job;
    job.client = client;
    job.port = port;
    job.index = static_cast<unsigned>(i);
    job.fd = create_spool_file(job.index, job.name);
    if (job.fd < 0) return WIN_WRITE_FAULT;
    port_jobs_.push_back(std::move(job));
    return SK_OK;
}

uint16_t DriverCore::port_write(DriverRequest& r, ClientId client) {
    PortJob* job = find_port_job(client, r.words[0]);
    if (!job) return WIN_INVALID_HANDLE;
    const std::vector<uint8_t>& bytes = r.buffers[0];
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(job->fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return WIN_WRITE_FAULT;  // a full disk: the program hears it
        done += static_cast<size_t>(n);
    }
    job->bytes += done;
    return SK_OK;
}

// The job ends: an empty one leaves nothing, any other is queued.
uint16_t DriverCore::port_finish(PortJob& job) {
    ::close(job.fd);
    job.fd = -1;
    if (job.bytes == 0) {
        std::error_code ec;
        std::filesystem::remove(machine::windows_dir() / "spool" / (job.name + ".tmp"), ec);
        return SK_OK;
    }
    uint32_t id = 0;
    return publish_spool_file(job.name, id);
}

uint16_t DriverCore::port_close(DriverRequest& r, ClientId client) {
    PortJob* job = find_port_job(client, r.words[0]);
    if (!job) return WIN_INVALID_HANDLE;
    const uint16_t st = port_finish(*job);
    port_jobs_.erase(port_jobs_.begin() + (job - port_jobs_.data()));
    return st;
}

// The program ended with the port open: as Windows closes its handles.
void DriverCore::port_client_gone(ClientId client) {
    while (PortJob* job = find_port_job(client, 0)) {
        (void)port_finish(*job);
        port_jobs_.erase(port_jobs_.begin() + (job - port_jobs_.data()));
    }
}

}  // namespace driver
