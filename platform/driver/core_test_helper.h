// Test helper: a helper process in a thread of the test, for DriverCore
// run in-process. It waits in request 32 on its own client id, answers
// each probe (job 3) with `probe_answer` and each print job (job 4) with 1
// without printing, and keeps every job it was given. stop() (or the end
// of the object) ends its connection, as the helper's end does.
//
//   driver::DriverCore core;
//   driver::CoreHelper helper(core);   // probes accepted
#pragma once

#include "driver_core.h"
#include "test_probe_helper.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace driver {

inline DriverRequest win_request(uint8_t code, std::vector<uint8_t> buf) {
    DriverRequest r;
    r.transport = Transport::windows;
    r.code = code;
    r.present[0] = true;
    r.buffers[0] = std::move(buf);
    return r;
}

// The table tests connect disks without a server: the mount gives a root
// handle of its own. The real mount is the peer tests' (driver_nfs_peer_test).
inline uint16_t table_mount(const WinMount&, WinMountResult& out) {
    out.root.fill(0x5A);
    out.root_attr.type = nfs::NFDIR;
    out.root_attr.mode = 040755;
    out.nfs_port = 2049;
    out.mount_port = 635;
    out.tsize = 8192;
    return sk::SK_OK;
}

// Request 3 as the provider sends it for alice (uid 501, gid 20).
inline uint16_t connect(DriverCore& core, std::string remote, uint16_t type = sk::CONNECT_DISK,
                        std::optional<uint8_t> device = std::nullopt, std::vector<uint32_t> groups = {}) {
    core.set_mounter(table_mount);
    sk::ConnectParams p;
    p.type = type;
    p.has_device = device.has_value();
    p.device = device.value_or(0);
    p.uid = 501;
    p.gid = 20;
    p.groups = std::move(groups);
    p.user = "alice";
    p.remote = std::move(remote);
    DriverRequest r = win_request(sk::API32_CONNECT, sk::build_connect_request(p));
    return core.handle(r);
}

struct GivenJob {
    uint32_t code = 0;
    std::string text;  // the data as a NUL-terminated text (job 4: the spool name)
    std::string printer;  // job 3: the queue
};

class CoreHelper {
public:
    explicit CoreHelper(DriverCore& core, uint32_t probe_answer = 1, DriverCore::ClientId id = 99)
        : core_(core), id_(id), answer_(probe_answer), thread_([this] { run(); }) {}
    ~CoreHelper() { stop(); }
    CoreHelper(const CoreHelper&) = delete;
    CoreHelper& operator=(const CoreHelper&) = delete;

    void stop() {
        while (!finished_) {
            core_.client_gone(id_);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (thread_.joinable()) thread_.join();
    }
    std::vector<GivenJob> jobs() const {
        std::lock_guard lock(mutex_);
        return jobs_;
    }
    // Waits (bounded) until `n` jobs were given.
    std::vector<GivenJob> wait_jobs(size_t n, int ms = 10000) const {
        for (int i = 0; i < ms / 10 && jobs().size() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return jobs();
    }

private:
    void run() {
        sk::HELPER_REQUEST block{};
        block.request.set(sk::HELPER_FIRST_CALL);
        for (;;) {
            DriverRequest r = helper_wait_request(block);
            if (core_.handle(r, id_) != 0) break;
            std::memcpy(&block, r.buffers[0].data(), sizeof block);
            GivenJob j;
            j.code = block.request.get();
            j.text.assign(reinterpret_cast<const char*>(block.data), strnlen(reinterpret_cast<const char*>(block.data), sizeof block.data));
            if (j.code == sk::HELPER_JOB_PROBE)
                j.printer.assign(block.probe.printer, strnlen(block.probe.printer, sizeof block.probe.printer));
            {
                std::lock_guard lock(mutex_);
                jobs_.push_back(j);
            }
            const uint32_t result = j.code == sk::HELPER_JOB_PROBE ? answer_ : 1;
            if (j.code == sk::HELPER_JOB_PROBE || j.code == sk::HELPER_JOB_PRINT) {
                std::memset(block.data, 0, sizeof block.data);
                for (int k = 0; k < 4; ++k) block.data[k] = static_cast<uint8_t>(result >> (8 * k));
            }
        }
        finished_ = true;
    }

    DriverCore& core_;
    const DriverCore::ClientId id_;
    const uint32_t answer_;
    mutable std::mutex mutex_;
    std::vector<GivenJob> jobs_;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

}  // namespace driver
