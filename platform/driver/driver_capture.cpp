// DOS print capture. When a DOS program opens "lpt1".."com4" and that
// printer slot has its spool directory mounted (prn_state 0x08), the bytes
// it writes become a job: a new spool file in the slot's spool directory on
// the server (NFS CREATE and WRITE with the slot's handle, write size, port
// and credential). While a job is captured prn_state has 0x10. The job ends
// by the slot's prn_when rules (end of file at close, program exit, the
// time-out of prn_timer seconds after the last write) or when the slot is
// released; then the slot's pcnfsd is asked to print the file (PR_START,
// version 2 when prn_state has 0x04, else version 1) and the slot's job log
// gets its entries.
//
// The programs' writes only queue bytes; one worker thread per driver does
// every call to the server, with the core's lock released while it waits,
// so a silent server holds neither the writers nor other requests for long.
#include "driver_core.h"

#include "driver_status.h"
#include "nfs_client.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <map>

namespace driver {

using namespace sk;
using Clock = std::chrono::steady_clock;

namespace {

// Bytes a job may hold before its writer waits for the worker: the server
// is slower than the program at times, and memory is bounded.
constexpr size_t MAX_PENDING = 64 * 1024;
constexpr unsigned MAX_SPOOL_NAMES = 999;
constexpr uint32_t SPOOL_FILE_MODE = 0600;  // print data is the user's own
constexpr uint16_t DOS_ERR_FILE_NOT_FOUND = 2;
constexpr uint16_t DOS_ERR_ACCESS_DENIED = 5;
constexpr uint16_t DOS_ERR_INVALID_HANDLE = 6;
constexpr uint16_t DOS_ERR_WRITE_FAULT = 29;
constexpr int WRITER_WAIT_MS = 5000;
constexpr uint8_t STATUS_NO_ANSWER = 253;  // the server did not answer in time

}  // namespace

struct DriverCore::CaptureJob {
    uint64_t id = 0;
    unsigned slot = 0;
    bool ending = false;
    uint8_t reason = 0;  // PRNLOG_END_* once ending
    // Taken from the slot when the job began.
    nfs::RpcTarget nfs_target;
    nfs::FileHandle spool_dir{};
    uint32_t write_size = 1024;
    std::string stem;
    nfs::PrStartArgs print;
    uint16_t pcnfsd_port = 0;
    // The spool file.
    bool created = false;
    bool failed = false;
    nfs::FileHandle file{};
    uint32_t offset = 0;
    std::vector<uint8_t> pending;
    std::vector<ClientId> writers;
};

struct DriverCore::CaptureState {
    std::thread worker;
    std::condition_variable work_cv;  // bytes, an end or a stop
    std::condition_variable room_cv;  // the worker took bytes
    bool stop = false;
    std::list<CaptureJob> jobs;       // only the worker removes one
    uint64_t next_id = 1;
    std::map<ClientId, std::array<int, PRINTER_SLOTS>> opens;
    std::array<unsigned, PRINTER_SLOTS> serial{};
    std::array<Clock::time_point, PRINTER_SLOTS> deadline{};

    CaptureJob* active(unsigned slot) {
        for (CaptureJob& j : jobs)
            if (j.slot == slot && !j.ending) return &j;
        return nullptr;
    }
    CaptureJob* find(uint64_t id) {
        for (CaptureJob& j : jobs)
            if (j.id == id) return &j;
        return nullptr;
    }
};

void DriverCore::CaptureStateDeleter::operator()(CaptureState* s) const { delete s; }

void DriverCore::capture_start_worker() {
    capture_.reset(new CaptureState);
    capture_->worker = std::thread([this] { capture_worker(); });
}

void DriverCore::capture_stop_worker() {
    if (!capture_) return;
    {
        std::lock_guard lock(mutex_);
        capture_->stop = true;
    }
    capture_->work_cv.notify_all();
    capture_->room_cv.notify_all();
    if (capture_->worker.joinable()) capture_->worker.join();
}

uint16_t DriverCore::clock_fifths() const {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - loaded_at_).count();
    return static_cast<uint16_t>(ms / 200);
}

// One entry into the slot's ring of 16: after the last one in use, or over
// the oldest when the ring is full.
void DriverCore::capture_log(unsigned slot, uint8_t kind, uint8_t status) {
    if (slot < 1 || slot > PRINTER_SLOTS || !printer_used_[slot - 1]) return;
    PRINTER_ENTRY& p = printers_[slot - 1];
    const size_t start = p.prn_log_start.get() % PRN_LOG_ENTRIES;
    size_t used = 0;
    while (used < PRN_LOG_ENTRIES) {
        const PRN_LOG_ENTRY& e = p.prn_log[(start + used) % PRN_LOG_ENTRIES];
        if (e.status == 0 && e.kind == 0) break;
        ++used;
    }
    size_t at = (start + used) % PRN_LOG_ENTRIES;
    if (used == PRN_LOG_ENTRIES) {
        at = start;
        p.prn_log_start.set(static_cast<uint16_t>((start + 1) % PRN_LOG_ENTRIES));
    }
    p.prn_log[at].status = status;
    p.prn_log[at].kind = kind;
    p.prn_log[at].stamp.set(clock_fifths());
}

// prn_state 0x10 while the slot has a job that is not yet printed.
void DriverCore::capture_update_state(unsigned slot) {
    if (slot < 1 || slot > PRINTER_SLOTS || !printer_used_[slot - 1]) return;
    bool any = false;
    for (const CaptureJob& j : capture_->jobs) any = any || j.slot == slot;
    PRINTER_ENTRY& p = printers_[slot - 1];
    p.prn_state = static_cast<uint8_t>(any ? (p.prn_state | PRNS_CAPTURING) : (p.prn_state & ~PRNS_CAPTURING));
}

void DriverCore::capture_end(CaptureJob& job, uint8_t reason) {
    if (job.ending) return;
    job.ending = true;
    job.reason = reason;
    capture_->work_cv.notify_all();
}

uint16_t DriverCore::capture_open(DriverRequest& r, ClientId client) {
    const unsigned slot = r.words[0];
    if (slot < 1 || slot > PRINTER_SLOTS) return ST_INVALID_PARAMETER;
    // As DOS answers the open of a device it does not have.
    if (!printer_used_[slot - 1] || !(printers_[slot - 1].prn_state & PRNS_SPOOL_MOUNTED)) return DOS_ERR_FILE_NOT_FOUND;
    ++capture_->opens[client][slot - 1];
    return SK_OK;
}

uint16_t DriverCore::capture_write(DriverRequest& r, ClientId client, std::unique_lock<std::mutex>& lock) {
    const unsigned slot = r.words[0];
    if (slot < 1 || slot > PRINTER_SLOTS) return ST_INVALID_PARAMETER;
    auto open = capture_->opens.find(client);
    if (open == capture_->opens.end() || open->second[slot - 1] <= 0) return DOS_ERR_INVALID_HANDLE;
    if (!printer_used_[slot - 1] || !(printers_[slot - 1].prn_state & PRNS_SPOOL_MOUNTED)) return DOS_ERR_ACCESS_DENIED;
    const std::vector<uint8_t>& bytes = r.buffers[0];
    if (bytes.empty()) return SK_OK;
    PRINTER_ENTRY& p = printers_[slot - 1];

    CaptureJob* job = capture_->active(slot);
    if (!job) {
        CaptureJob j;
        j.id = capture_->next_id++;
        j.slot = slot;
        j.nfs_target.addr = p.ipaddr.get();
        j.nfs_target.port = p.nfsport.get() ? p.nfsport.get() : nfs::NFS_DEFAULT_PORT;
        j.nfs_target.cred = nfs::credential_bytes(p.prn_auth, p.auth_size.get());
        j.nfs_target.timeout_ms = nfs::bounded_timeout_ms(info_.timeout.get(), info_.timeout.get());
        std::memcpy(j.spool_dir.data(), p.prn_fhandle, nfs::FH_SIZE);
        j.write_size = std::clamp<uint32_t>(p.wr_size.get() ? p.wr_size.get() : 1024, 1, nfs::MAXDATA);
        j.stem = field_text(p.prn_spool_file);
        if (j.stem.empty()) j.stem = "spool";
        j.print.version = (p.prn_state & PRNS_PCNFSD_V2) ? 2 : 1;
        j.print.system = field_text(p.prn_client);
        j.print.printer = field_text(p.prn_printer);
        j.print.user = field_text(p.prn_user);
        j.print.options = field_text(p.prn_options);
        j.print.comment = field_text(p.prn_comment);
        j.print.copies = p.prn_copies.get() + 1;
        j.pcnfsd_port = p.pcnfsdport.get();
        capture_->jobs.push_back(std::move(j));
        job = &capture_->jobs.back();
        capture_log(slot, PRNLOG_STARTED, 0);
        capture_update_state(slot);
    }
    const uint64_t id = job->id;
    job->pending.insert(job->pending.end(), bytes.begin(), bytes.end());
    if (std::find(job->writers.begin(), job->writers.end(), client) == job->writers.end()) job->writers.push_back(client);
    capture_->deadline[slot - 1] = Clock::now() + std::chrono::seconds(p.prn_timer.get());
    p.prn_countdown = p.prn_timer;
    capture_->work_cv.notify_all();
    // While the job holds more than its share of memory the writer waits
    // for the worker, but not past its own answer time-out: a server that
    // has stopped taking bytes gives the program a write fault instead.
    const auto give_up = Clock::now() + std::chrono::milliseconds(WRITER_WAIT_MS);
    while (!capture_->stop) {
        CaptureJob* j = capture_->find(id);
        if (!j || j->failed || j->pending.size() <= MAX_PENDING) break;
        if (Clock::now() >= give_up) return DOS_ERR_WRITE_FAULT;
        capture_->room_cv.wait_for(lock, std::chrono::milliseconds(100));
    }
    return SK_OK;
}

uint16_t DriverCore::capture_close(DriverRequest& r, ClientId client) {
    const unsigned slot = r.words[0];
    if (slot < 1 || slot > PRINTER_SLOTS) return ST_INVALID_PARAMETER;
    auto open = capture_->opens.find(client);
    if (open == capture_->opens.end() || open->second[slot - 1] <= 0) return DOS_ERR_INVALID_HANDLE;
    --open->second[slot - 1];
    CaptureJob* job = capture_->active(slot);
    if (job && printer_used_[slot - 1] && (printers_[slot - 1].prn_when & PRNW_EOF)) capture_end(*job, PRNLOG_END_EOF);
    return SK_OK;
}

// The program has ended (its capture connection closed).
void DriverCore::capture_client_gone(ClientId client) {
    if (!capture_) return;
    const auto open = capture_->opens.find(client);
    for (unsigned slot = 1; slot <= PRINTER_SLOTS; ++slot) {
        CaptureJob* job = capture_->active(slot);
        if (!job || !printer_used_[slot - 1] || !(printers_[slot - 1].prn_when & PRNW_EXIT)) continue;
        const bool wrote = std::find(job->writers.begin(), job->writers.end(), client) != job->writers.end();
        const bool had_open = open != capture_->opens.end() && open->second[slot - 1] > 0;
        if (wrote || had_open) capture_end(*job, PRNLOG_END_EXIT);
    }
    if (open != capture_->opens.end()) capture_->opens.erase(open);
}

// Request 10 stored a record: a released slot ends its job; a new record
// (the print tool's job-queue start sets a short time-out) takes effect now.
void DriverCore::capture_slot_stored(unsigned slot, bool emptied) {
    CaptureJob* job = capture_->active(slot);
    if (!job) return;
    if (emptied) {
        capture_end(*job, PRNLOG_CANCELLED);
        return;
    }
    const PRINTER_ENTRY& p = printers_[slot - 1];
    const unsigned secs = p.prn_countdown.get() ? p.prn_countdown.get() : p.prn_timer.get();
    capture_->deadline[slot - 1] = Clock::now() + std::chrono::seconds(secs);
    capture_update_state(slot);
    capture_->work_cv.notify_all();
}

bool DriverCore::capture_due(const CaptureJob& job, Clock::time_point) const {
    if (job.ending) return true;
    return !job.failed && job.pending.size() >= job.write_size;
}

void DriverCore::capture_worker() {
    std::unique_lock lock(mutex_);
    CaptureState& cs = *capture_;
    while (!cs.stop) {
        const Clock::time_point now = Clock::now();
        // The time-out rule, and the countdown the tools see.
        Clock::time_point next = now + std::chrono::seconds(1);
        for (CaptureJob& j : cs.jobs) {
            if (j.ending || !printer_used_[j.slot - 1]) continue;
            PRINTER_ENTRY& p = printers_[j.slot - 1];
            if (!(p.prn_when & PRNW_TIMEOUT)) continue;
            const Clock::time_point due = cs.deadline[j.slot - 1];
            if (now >= due) {
                capture_end(j, PRNLOG_END_TIMEOUT);
                continue;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count();
            p.prn_countdown.set(static_cast<uint16_t>((left + 999) / 1000));
            next = std::min(next, due);
        }
        CaptureJob* job = nullptr;
        for (CaptureJob& j : cs.jobs)
            if (capture_due(j, now)) {
                job = &j;
                break;
            }
        if (!job) {
            cs.work_cv.wait_until(lock, next);
            continue;
        }
        const nfs::NfsClient client(job->nfs_target);
        // The spool file: a new name in the spool directory.
        if (!job->created && !job->failed) {
            std::string name;
            uint32_t status = nfs::NFS_OK;
            clnt_stat rpc = RPC_SUCCESS;
            for (unsigned tries = 0; tries < MAX_SPOOL_NAMES; ++tries) {
                unsigned& serial = cs.serial[job->slot - 1];
                serial = serial % MAX_SPOOL_NAMES + 1;
                char suffix[8];
                std::snprintf(suffix, sizeof suffix, ".%03u", serial);
                name = job->stem + suffix;
                nfs::DirOpRes there;
                lock.unlock();
                rpc = client.lookup(job->spool_dir, name, there);
                lock.lock();
                status = there.status;
                if (rpc != RPC_SUCCESS || there.status != nfs::NFS_OK) break;  // free, or an error
            }
            if (rpc == RPC_SUCCESS && status == nfs::NFSERR_NOENT) {
                nfs::CreateArgs a;
                a.where.dir = job->spool_dir;
                a.where.name = name;
                a.attributes.mode = SPOOL_FILE_MODE;
                a.attributes.size = 0;
                nfs::DirOpRes made;
                lock.unlock();
                rpc = client.create(a, made);
                lock.lock();
                status = made.status;
                if (rpc == RPC_SUCCESS && made.status == nfs::NFS_OK) {
                    job->created = true;
                    job->file = made.file;
                    job->print.file = name;
                }
            }
            if (!job->created) {
                job->failed = true;
                capture_log(job->slot, PRNLOG_CREATE_FAILED,
                            rpc != RPC_SUCCESS ? STATUS_NO_ANSWER : static_cast<uint8_t>(status ? status : nfs::NFSERR_EXIST));
            }
        }
        // The bytes, a write size at a time (the rest once the job ends).
        while (job->created && !job->failed &&
               (job->pending.size() >= job->write_size || (job->ending && !job->pending.empty()))) {
            const size_t n = std::min<size_t>(job->write_size, job->pending.size());
            std::vector<uint8_t> chunk(job->pending.begin(), job->pending.begin() + static_cast<long>(n));
            job->pending.erase(job->pending.begin(), job->pending.begin() + static_cast<long>(n));
            cs.room_cv.notify_all();
            nfs::WriteArgs a;
            a.file = job->file;
            a.offset = job->offset;
            a.data = chunk.data();
            a.length = static_cast<uint32_t>(n);
            nfs::AttrStat res;
            lock.unlock();
            const clnt_stat rpc = client.write(a, res);
            lock.lock();
            if (rpc != RPC_SUCCESS || res.status != nfs::NFS_OK) {
                job->failed = true;
                capture_log(job->slot, PRNLOG_WRITE_FAILED, rpc != RPC_SUCCESS ? STATUS_NO_ANSWER : static_cast<uint8_t>(res.status));
                // A job cut short is not printed: its part file goes (when
                // the server still answers), so no one prints half a job.
                if (rpc == RPC_SUCCESS) {
                    nfs::StatusRes gone;
                    const nfs::FileHandle dir = job->spool_dir;
                    const std::string name = job->print.file;
                    lock.unlock();
                    (void)client.remove(dir, name, gone);
                    lock.lock();
                }
                break;
            }
            job->offset += static_cast<uint32_t>(n);
        }
        if (job->failed) {
            job->pending.clear();  // nowhere to go; the log says why
            cs.room_cv.notify_all();
        }
        if (!job->ending) continue;

        // The job is over: print it.
        const unsigned slot = job->slot;
        capture_log(slot, job->reason, 0);
        if (job->created && !job->failed) {
            nfs::RpcTarget pcnfsd = job->nfs_target;
            pcnfsd.cred.clear();
            pcnfsd.port = job->pcnfsd_port;
            nfs::PrStartRes res;
            const nfs::PrStartArgs args = job->print;
            lock.unlock();
            clnt_stat rpc = RPC_SUCCESS;
            if (pcnfsd.port == 0)
                pcnfsd.port = nfs::pmap_getport(pcnfsd, nfs::PCNFSD_PROGRAM, static_cast<rpcvers_t>(args.version), false, &rpc);
            if (pcnfsd.port != 0) rpc = nfs::pcnfsd_pr_start(pcnfsd, args, res);
            else if (rpc == RPC_SUCCESS) rpc = RPC_PROGNOTREGISTERED;
            lock.lock();
            capture_log(slot, PRNLOG_PRINTED, rpc == RPC_SUCCESS ? static_cast<uint8_t>(std::min<uint32_t>(res.status, 255)) : STATUS_NO_ANSWER);
        }
        for (auto it = cs.jobs.begin(); it != cs.jobs.end(); ++it)
            if (&*it == job) {
                cs.jobs.erase(it);
                break;
            }
        // The print tool's file job is no longer under way.
        if (printer_used_[slot - 1] && !cs.active(slot))
            printers_[slot - 1].prn_when = static_cast<uint8_t>(printers_[slot - 1].prn_when & ~PRNW_FILE_JOB);
        capture_update_state(slot);
        cs.room_cv.notify_all();
    }
}

}  // namespace driver
