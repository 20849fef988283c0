// Request 32 and the helper's job queue. The driver has work it cannot do
// itself (a host's address, an LPD probe, printing a spool file): it queues
// a job, and the helper process, waiting in request 32, takes it. The
// helper's next request 32 carries that job's result back and waits for the
// next job. The first call (job code 1) binds the helper to its connection
// and sets SK_INFO bit 0x0010; a second helper is refused while the first
// one's connection lasts.
#include "driver_core.h"

#include "driver_status.h"
#include "machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace driver {

using namespace sk;

namespace {

using Data = std::array<uint8_t, HELPER_DATA_SIZE>;

constexpr auto POLL = std::chrono::milliseconds(200);

// Copies a regular file into `out`. Anything else (a FIFO, a device) is
// refused before a read could wait for a writer that never comes: the
// open does not wait (O_NONBLOCK) and the kind is checked on what was
// opened.
bool copy_regular_file(const std::filesystem::path& source, std::ostream& out) {
    const int fd = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st{};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buf[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        out.write(buf, n);
    }
    ::close(fd);
    return ok && static_cast<bool>(out);
}

}  // namespace

HelperJob* DriverCore::find_job(uint32_t id) {
    if (id == 0) return nullptr;
    for (HelperJob& j : jobs_)
        if (j.id == id) return &j;
    return nullptr;
}

uint16_t DriverCore::add_job(uint32_t code, const Data& data, std::string describe, uint32_t& id) {
    const size_t queued = static_cast<size_t>(std::count_if(
        jobs_.begin(), jobs_.end(), [](const HelperJob& j) { return j.state == HelperJob::State::queued; }));
    if (queued >= MAX_QUEUED_JOBS) return SK_TABLE_FULL;
    // Forget the oldest finished jobs beyond the history kept for dumps.
    while (jobs_.size() >= MAX_QUEUED_JOBS + JOB_HISTORY) {
        auto it = std::find_if(jobs_.begin(), jobs_.end(), [](const HelperJob& j) {
            return j.state == HelperJob::State::done || j.state == HelperJob::State::lost;
        });
        if (it == jobs_.end()) break;
        jobs_.erase(it);
    }
    HelperJob j;
    j.id = next_job_++;
    j.code = code;
    j.data = data;
    j.describe = std::move(describe);
    jobs_.push_back(j);
    id = j.id;
    jobs_cv_.notify_all();
    return SK_OK;
}

uint16_t DriverCore::queue_resolve(std::string_view host, uint32_t& id) {
    if (host.empty() || host.size() >= HELPER_DATA_SIZE) return ST_INVALID_PARAMETER;
    Data d{};
    std::memcpy(d.data(), host.data(), host.size());
    std::lock_guard lock(mutex_);
    return add_job(HELPER_JOB_RESOLVE, d, "resolve " + std::string(host), id);
}

uint16_t DriverCore::queue_probe(uint32_t lpd_addr, std::string_view printer, uint32_t& id) {
    if (printer.empty() || printer.size() >= HELPER_PRINTER_SIZE) return ST_INVALID_PARAMETER;
    Data d{};
    put_be32(d.data(), lpd_addr);
    std::memcpy(d.data() + 4, printer.data(), printer.size());
    char text[64];
    std::snprintf(text, sizeof text, "probe %u.%u.%u.%u ", lpd_addr >> 24, (lpd_addr >> 16) & 255,
                  (lpd_addr >> 8) & 255, lpd_addr & 255);
    std::lock_guard lock(mutex_);
    return add_job(HELPER_JOB_PROBE, d, text + std::string(printer), id);
}

uint16_t DriverCore::queue_raw(uint32_t code, std::string_view data, uint32_t& id) {
    if (data.size() > HELPER_DATA_SIZE) return ST_INVALID_PARAMETER;
    Data d{};
    std::memcpy(d.data(), data.data(), data.size());
    std::lock_guard lock(mutex_);
    return add_job(code, d, "job " + std::to_string(code), id);
}

// The spool name: "sk" and a 7-digit serial (9 characters), then the
// mount-table index as two letters 'a'..'p' (16 x first + second), ".spl".
// A file is written under its name and ".tmp" and only then given its
// name, so that the helper never sees half a job; a name still taken by a
// file kept from before (one the helper could not print) is skipped.
int DriverCore::create_spool_file(unsigned index, std::string& name) {
    namespace fs = std::filesystem;
    if (index > MAX_SPOOL_INDEX) return -1;
    const fs::path dir = machine::windows_dir() / "spool";
    std::error_code ec;
    fs::create_directories(dir, ec);
    for (int tries = 0; tries < 1000; ++tries) {
        uint32_t serial;
        {
            std::lock_guard lock(spool_mutex_);
            serial = spool_serial_ = spool_serial_ % 9999999 + 1;
        }
        char text[32];
        std::snprintf(text, sizeof text, "sk%07u%c%c.spl", serial, 'a' + index / 16, 'a' + index % 16);
        if (fs::exists(dir / text, ec)) continue;
        const fs::path tmp = dir / (std::string(text) + ".tmp");
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return -1;
        name = text;
        return fd;
    }
    return -1;
}

uint16_t DriverCore::publish_spool_file(const std::string& name, uint32_t& id) {
    namespace fs = std::filesystem;
    const fs::path dir = machine::windows_dir() / "spool";
    const fs::path tmp = dir / (name + ".tmp");
    std::error_code ec;
    // link() refuses a name that is taken, where rename() would replace it.
    if (::link(tmp.c_str(), (dir / name).c_str()) != 0) {
        fs::remove(tmp, ec);
        return ST_INVALID_PARAMETER;
    }
    fs::remove(tmp, ec);
    Data d{};
    std::memcpy(d.data(), name.data(), std::min(name.size(), d.size() - 1));
    const uint16_t st = add_job(HELPER_JOB_PRINT, d, "print " + name, id);
    if (st != SK_OK) fs::remove(dir / name, ec);
    return st;
}

uint16_t DriverCore::queue_print(unsigned index, const std::filesystem::path& source, uint32_t& id,
                                 std::string& spool_name) {
    namespace fs = std::filesystem;
    if (index > MAX_SPOOL_INDEX) return ST_INVALID_PARAMETER;
    struct stat kind{};
    if (::stat(source.c_str(), &kind) != 0 || !S_ISREG(kind.st_mode)) return ST_INVALID_PARAMETER;
    std::string name;
    const int fd = create_spool_file(index, name);
    if (fd < 0) return ST_INVALID_PARAMETER;
    ::close(fd);
    const fs::path tmp = machine::windows_dir() / "spool" / (name + ".tmp");
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        const bool copied = copy_regular_file(source, out);
        out.flush();
        if (!copied || !out) {
            std::error_code ec;
            fs::remove(tmp, ec);
            return ST_INVALID_PARAMETER;
        }
    }
    std::lock_guard lock(mutex_);
    const uint16_t st = publish_spool_file(name, id);
    if (st == SK_OK) spool_name = name;
    return st;
}

uint16_t DriverCore::probe_lpd(uint32_t addr, const std::string& printer, std::unique_lock<std::mutex>& lock) {
    if (printer.empty() || printer.size() >= HELPER_PRINTER_SIZE) return ST_BAD_NET_NAME;
    // A helper the provider has just started may not wait here yet.
    done_cv_.wait_for(lock, std::chrono::milliseconds(HELPER_ARRIVAL_MS),
                      [&] { return helper_.has_value() || shutdown_ || unloaded_; });
    if (shutdown_ || unloaded_) return SK_NOT_LOADED;
    if (!helper_) return ST_BAD_NET_NAME;  // nobody can ask the LPD: as a printer that is not there
    Data d{};
    put_be32(d.data(), addr);
    std::memcpy(d.data() + 4, printer.data(), printer.size());
    char text[64];
    std::snprintf(text, sizeof text, "probe %u.%u.%u.%u ", addr >> 24, (addr >> 16) & 255, (addr >> 8) & 255,
                  addr & 255);
    uint32_t id = 0;
    if (const uint16_t st = add_job(HELPER_JOB_PROBE, d, text + printer, id); st != SK_OK) return st;
    done_cv_.wait_for(lock, std::chrono::milliseconds(PROBE_WAIT_MS), [&] {
        const HelperJob* j = find_job(id);
        return !j || j->state == HelperJob::State::done || j->state == HelperJob::State::lost || shutdown_ ||
               unloaded_;
    });
    HelperJob* j = find_job(id);
    if (!j) return ST_BAD_NET_NAME;
    if (j->state != HelperJob::State::done) {
        // Not answered in time: a job still queued goes, so that no helper
        // probes for a connection that has already failed.
        if (j->state == HelperJob::State::queued) j->state = HelperJob::State::lost;
        return shutdown_ || unloaded_ ? SK_NOT_LOADED : ST_BAD_NET_NAME;
    }
    const uint32_t accepted = j->result[0] | (j->result[1] << 8) | (j->result[2] << 16) |
                              (static_cast<uint32_t>(j->result[3]) << 24);
    return accepted == 1 ? SK_OK : ST_BAD_NET_NAME;
}

std::optional<HelperJob> DriverCore::job(uint32_t id) const {
    std::lock_guard lock(mutex_);
    for (const HelperJob& j : jobs_)
        if (j.id == id) return j;
    return std::nullopt;
}

std::optional<HelperJob> DriverCore::wait_job(uint32_t id, int timeout_ms) {
    std::unique_lock lock(mutex_);
    auto finished = [&] {
        HelperJob* j = find_job(id);
        return !j || j->state == HelperJob::State::done || j->state == HelperJob::State::lost || shutdown_ ||
               unloaded_;
    };
    done_cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), finished);
    HelperJob* j = find_job(id);
    if (!j) return std::nullopt;
    return *j;
}

uint16_t DriverCore::helper_wait(std::vector<uint8_t>& buf, ClientId client,
                                 const std::function<bool()>& alive, std::unique_lock<std::mutex>& lock) {
    if (buf.size() != sizeof(HELPER_REQUEST)) return ST_INVALID_PARAMETER;
    HELPER_REQUEST block;
    std::memcpy(&block, buf.data(), sizeof block);
    const uint32_t code = block.request.get();

    if (!helper_ || *helper_ != client) {
        if (helper_) return ST_BUSY;
        helper_ = client;
        handed_job_ = 0;
        info_.flags.set(info_.flags.get() | SKF_HELPER_RUNNING);
        done_cv_.notify_all();  // a connection may be waiting for a helper to probe
    }
    // The result of the job the helper held.
    if (HelperJob* j = find_job(handed_job_)) {
        if (code == j->code) {
            std::memcpy(j->result.data(), block.data, HELPER_DATA_SIZE);
            j->state = HelperJob::State::done;
        } else {
            j->state = HelperJob::State::lost;  // the helper started over
        }
        done_cv_.notify_all();
    }
    handed_job_ = 0;

    for (;;) {
        if (shutdown_ || unloaded_) return SK_NOT_LOADED;
        if (!helper_ || *helper_ != client) return SK_NOT_LOADED;
        auto next = std::find_if(jobs_.begin(), jobs_.end(),
                                 [](const HelperJob& j) { return j.state == HelperJob::State::queued; });
        if (next != jobs_.end()) {
            next->state = HelperJob::State::handed;
            handed_job_ = next->id;
            block.request.set(next->code);
            std::memcpy(block.data, next->data.data(), HELPER_DATA_SIZE);
            std::memcpy(buf.data(), &block, sizeof block);
            return SK_OK;
        }
        jobs_cv_.wait_for(lock, POLL);
        if (alive) {
            // Asked without the lock: it may look at a socket.
            lock.unlock();
            const bool still = alive();
            lock.lock();
            if (!still) {
                if (helper_ && *helper_ == client) {
                    helper_.reset();
                    info_.flags.set(info_.flags.get() & ~SKF_HELPER_RUNNING);
                }
                return SK_NOT_LOADED;
            }
        }
    }
}

}  // namespace driver
