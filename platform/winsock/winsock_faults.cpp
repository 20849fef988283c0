#include "winsock_faults.h"

#include "machine.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace winsock {
namespace {

std::atomic<int> g_startup{0};
std::atomic<int> g_host{0};
std::atomic<int> g_service{0};

// The n-th call of one kind fails: a count of calls and the number that
// fails. The machine setting is read at the first call, and again whenever
// this process has changed its settings since (so that a test that writes
// it is heard); a setting that is there arms the switch from that call on.
class NthFailure {
public:
    explicit NthFailure(const char* setting) : setting_(setting) {}

    void arm(unsigned long nth, int error) {
        std::lock_guard lock(mutex_);
        fail_at_ = nth && error ? count_ + nth : 0;
        error_ = error;
    }

    int next() {
        std::lock_guard lock(mutex_);
        if (!read_ || generation_ != machine::settings_generation()) read_setting();
        ++count_;
        if (fail_at_ == 0 || count_ != fail_at_) return 0;
        fail_at_ = 0;
        return error_;
    }

private:
    void read_setting() {
        read_ = true;
        generation_ = machine::settings_generation();
        auto text = machine::setting(setting_);
        unsigned long nth = 0;
        int error = 0;
        if (!text || std::sscanf(text->c_str(), "%lu %d", &nth, &error) != 2) return;
        fail_at_ = nth && error > 0 ? count_ + nth : 0;
        error_ = error;
    }

    const char* setting_;
    std::mutex mutex_;
    bool read_ = false;
    unsigned long generation_ = 0;
    unsigned long count_ = 0;
    unsigned long fail_at_ = 0;
    int error_ = 0;
};

NthFailure& sends() {
    static auto* f = new NthFailure("winsock.fail_send");
    return *f;
}
NthFailure& receives() {
    static auto* f = new NthFailure("winsock.fail_recv");
    return *f;
}

int switched(const std::atomic<int>& in_process, const char* setting) {
    int e = in_process.load();
    if (e) return e;
    long v = machine::setting_number(setting, 0);
    return v > 0 ? static_cast<int>(v) : 0;
}

}  // namespace

void set_startup_failure(int error) { g_startup = error; }
void set_host_lookup_failure(int error) { g_host = error; }
void set_service_lookup_failure(int error) { g_service = error; }
void fail_send(unsigned long nth, int error) { sends().arm(nth, error); }
void fail_recv(unsigned long nth, int error) { receives().arm(nth, error); }

namespace detail {
int startup_fault() { return switched(g_startup, "winsock.startup_error"); }
int host_lookup_fault() { return switched(g_host, "winsock.host_lookup_error"); }
int service_lookup_fault() { return switched(g_service, "winsock.service_lookup_error"); }
int send_fault() { return sends().next(); }
int recv_fault() { return receives().next(); }
}  // namespace detail

}  // namespace winsock
