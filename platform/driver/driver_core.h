// The driver stand-in's core: the state of the Windows file-system driver
// and of the DOS resident redirector (SK_INFO, the mount table, the seven
// printer slots, the long-name mappings, the helper's job queue) and the
// requests that read and change it. One object holds one machine's driver;
// every request takes one mutex, so requests from any number of callers
// (the daemon's connections, or threads of a unit test) never interleave
// inside the state. Request 32 waits outside the mutex on a condition, and
// every call to an NFS server (the Windows mount of request 3, requests 11
// to 14, print capture's spool writes and PR_START) runs with the mutex
// released, so a silent server holds up only the request that asked it.
//
// The daemon (driver_daemon.h) runs one DriverCore per machine and feeds it
// the requests of both transports; unit tests run it in-process.
#pragma once

#include "driver_request.h"
#include "mount.h"
#include "nfs_wire.h"
#include "printer.h"
#include "registry_config.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace driver {

// The shape of the driver at load: from `pcdrv seed` or machine.ini
// ("driver-drive-entries = 10" and so on, see settings_from_machine).
// These are the stand-in's own defaults: where the registry's SkerryConfig
// (registry_config.h) gives a valid value for the same field (flags bits,
// map_char), the registry wins.
struct DriverSettings {
    uint16_t drive_entries = 10;    // 1..26
    uint16_t printer_entries = 4;   // 0..16
    uint32_t map_space = 4096;
    uint8_t map_char = '~';
    uint16_t flags = 0;
    // Test mode: the signature handed back after Windows requests 5 and 7
    // (API_SIGNATURE unless a test asks for a driver of another version).
    uint32_t reply_signature = sk::API_SIGNATURE;
};

inline constexpr uint16_t MAX_DRIVE_ENTRIES = 26;
inline constexpr uint16_t MAX_PRINTER_ENTRIES = 16;
inline constexpr size_t MAX_MAPPINGS = 256;
inline constexpr size_t MAX_QUEUED_JOBS = 64;
inline constexpr size_t JOB_HISTORY = 64;
inline constexpr unsigned MAX_SPOOL_INDEX = 255;  // two letters 'a'..'p'
inline constexpr unsigned WINDOWS_PORTS = 9;      // LPT1..LPT9
// A connection to an LPR printer is confirmed by the helper's probe of the
// LPD. A helper that the provider has only just started gets this long to
// take up its work; the probe itself is given its own time besides.
inline constexpr int HELPER_ARRIVAL_MS = 10000;
inline constexpr int PROBE_WAIT_MS = 30000;
// Mapping space a long-name mapping takes: its length and 12 bytes.
constexpr uint32_t mapping_cost(size_t long_name_length) { return static_cast<uint32_t>(long_name_length) + 12; }

// One setting "name value" (names as pcdrv seed takes them: drive-entries,
// printer-entries, map-space, map-char, flags, signature). False when the
// name is unknown or the value out of range; settings unchanged then.
bool apply_setting(DriverSettings& s, std::string_view name, std::string_view value);
// DriverSettings from machine.ini ("driver-" + each name), defaults elsewhere.
DriverSettings settings_from_machine();

// What a Windows disk connection asks of the server (request 3) and what
// the mount gives the entry. The driver mounts through the port mapper,
// MOUNT MNT, STATFS and GETATTR (driver_win_mount.cpp).
struct WinMount {
    uint32_t addr = 0;  // host order
    std::string path;   // as MNT takes it: "/export/home"
    std::vector<uint8_t> cred;  // the new entry's credential
    int timeout_ms = 0;
};
struct WinMountResult {
    nfs::FileHandle root{};
    nfs::Fattr root_attr;
    uint16_t nfs_port = 0;
    uint16_t mount_port = 0;
    uint32_t tsize = 0;
    uint16_t rtt_twentieths = 1;
};
// 0 with the result, else the connection's status (ST_BAD_NET_NAME,
// ST_ACCESS_DENIED, ST_BAD_NET_PATH).
using Mounter = std::function<uint16_t(const WinMount&, WinMountResult&)>;
uint16_t nfs_mount(const WinMount& ask, WinMountResult& out);

// One drive as the file requests see it (driver_nfs_paths.h).
struct DriveView;

// One helper job (request 32) from queueing to result.
struct HelperJob {
    enum class State { queued, handed, done, lost };
    uint32_t id = 0;
    uint32_t code = 0;
    State state = State::queued;
    std::array<uint8_t, sk::HELPER_DATA_SIZE> data{};    // input as queued
    std::array<uint8_t, sk::HELPER_DATA_SIZE> result{};  // data as the helper gave it back
    std::string describe;  // "resolve host", "print name"... for dumps
};

class DriverCore {
public:
    using ClientId = uint64_t;

    // `config` is what the registry gave at load; it is put over the
    // settings here and again over every reseed.
    explicit DriverCore(const DriverSettings& settings = {}, const RegistryConfig& config = {});

    // Serves one request; returns its status (0 = success). `client` names
    // the caller's connection (request 32 binds the helper to it); `alive`
    // is asked while request 32 waits, and a false answer ends the wait as
    // if the helper had gone.
    uint16_t handle(DriverRequest& request, ClientId client = 0,
                    const std::function<bool()>& alive = {});

    // A connection ended: when it was the helper's, bit 0x0010 is cleared
    // (a new helper may come) and the job it held is marked lost.
    void client_gone(ClientId client);

    // Queue a helper job, as the driver does when it needs a host's address
    // or has a spooled print job. 0 and the job's id, or SK_TABLE_FULL when
    // the queue is full, ST_INVALID_PARAMETER for a bad argument.
    uint16_t queue_resolve(std::string_view host, uint32_t& id);
    uint16_t queue_probe(uint32_t lpd_addr, std::string_view printer, uint32_t& id);
    // Copies `source` into WINDOWS\spool under a name whose 10th and 11th
    // characters encode the mount-table index; the name comes back.
    uint16_t queue_print(unsigned index, const std::filesystem::path& source, uint32_t& id,
                         std::string& spool_name);
    // Any code with raw data (helper tests: a code the helper does not know).
    uint16_t queue_raw(uint32_t code, std::string_view data, uint32_t& id);

    std::optional<HelperJob> job(uint32_t id) const;
    // Waits up to timeout_ms for a job to be done or lost.
    std::optional<HelperJob> wait_job(uint32_t id, int timeout_ms);

    // Applies new settings; the table sizes only change while no entry is
    // in use (else SK_TABLE_FULL and nothing changes). The registry's flags
    // bits and mapping character of load time still win over the seeds.
    uint16_t reseed(const DriverSettings& settings);

    // Readable state: SK_INFO, drives, printer slots, mappings, jobs.
    std::string dump() const;

    // Request 1 succeeded: the owner stops serving.
    bool unloaded() const;
    // Ends every waiting request 32 (with SK_NOT_LOADED) and refuses new ones.
    void shutdown();

    // Snapshots for tests.
    sk::SK_INFO info() const;
    sk::MNT_ENTRY entry(size_t index) const;
    sk::PRINTER_ENTRY printer(unsigned slot) const;  // 1..7; zero when empty

    // Table tests connect Windows disks without a server: the mount step
    // becomes this function (nfs_mount unless set).
    void set_mounter(Mounter m);

    ~DriverCore();
    DriverCore(const DriverCore&) = delete;
    DriverCore& operator=(const DriverCore&) = delete;

private:
    struct Mapping {
        uint16_t drive_id = 0;
        std::string long_name;
        std::string alias;  // "NAME~XY" or "NAME~XY.EXT", upper case
        bool chosen = false;  // the alias came from the template
    };
    // A search of requests 12 and 13; the search record names it by slot
    // and generation (driver_search.cpp).
    struct Search {
        uint32_t gen = 0;
        uint64_t used = 0;  // last use, for reuse of the oldest slot
        uint16_t drive_id = 0;
        nfs::FileHandle dir{};
        std::string dir_path;  // as the request named it, no trailing '/'
        std::string templ;     // 11-character pattern
        bool at_root = false;
        bool has_batch = false;
        uint32_t batch_from = 0;  // the cookie the cached READDIR started at
        nfs::ReaddirRes batch;
    };
    struct SearchCursor;

    // One captured print job (driver_capture.cpp).
    struct CaptureJob;
    struct CaptureState;
    struct CaptureStateDeleter {
        void operator()(CaptureState* s) const;
    };

    size_t total_entries() const { return entries_.size(); }
    size_t drive_part() const { return drive_entries_; }
    bool in_use(size_t i) const { return (entries_[i].mnt_state & sk::MNT_IN_USE) != 0; }

    // Look-ups; npos when none.
    size_t find_drive(unsigned drive) const;             // DOS drive / Windows disk device
    size_t find_spool_drive(unsigned slot) const;        // DOS hidden spool drive of a slot
    size_t find_printer_device(unsigned device) const;   // Windows printer port
    size_t find_by_name(std::string_view name, bool disk, bool printer) const;
    size_t find_dos(int16_t selector) const;             // letter 'a'..'z' or minus a slot
    size_t free_entry(bool printer_part) const;
    void remove_entry(size_t i);
    void count_drives();

    uint16_t windows_request(DriverRequest& r, ClientId client, const std::function<bool()>& alive,
                             std::unique_lock<std::mutex>& lock);
    uint16_t dos_request(DriverRequest& r, ClientId client, std::unique_lock<std::mutex>& lock);

    uint16_t win_connect(std::vector<uint8_t>& buf, std::unique_lock<std::mutex>& lock);
    uint16_t win_disconnect(std::vector<uint8_t>& buf);
    uint16_t win_get_mnt(std::vector<uint8_t>& buf);
    uint16_t win_set_mnt(std::vector<uint8_t>& buf);
    uint16_t helper_wait(std::vector<uint8_t>& buf, ClientId client,
                         const std::function<bool()>& alive, std::unique_lock<std::mutex>& lock);

    uint16_t dos_get_drive(DriverRequest& r);
    uint16_t dos_connect(DriverRequest& r);
    uint16_t dos_disconnect(DriverRequest& r);
    uint16_t dos_get_mnt(DriverRequest& r);
    uint16_t dos_set_mnt(DriverRequest& r);
    uint16_t dos_info(DriverRequest& r, bool set);
    uint16_t dos_get_printer(DriverRequest& r);
    uint16_t dos_set_printer(DriverRequest& r);
    uint16_t dos_map_name(DriverRequest& r);
    uint16_t dos_enum_map(DriverRequest& r);

    // Requests 11 to 14 (driver_files.cpp, driver_search.cpp): the NFS
    // calls run with the lock released.
    uint16_t drive_view(uint16_t drive_id, DriveView& out) const;
    int call_timeout_ms(const sk::MNT_ENTRY& e) const;
    uint16_t dos_get_attr(DriverRequest& r, std::unique_lock<std::mutex>& lock);
    uint16_t dos_set_mode(DriverRequest& r, std::unique_lock<std::mutex>& lock);
    uint16_t dos_find_first(DriverRequest& r, std::unique_lock<std::mutex>& lock);
    uint16_t dos_find_next(DriverRequest& r, std::unique_lock<std::mutex>& lock);
    uint16_t search_step(DriverRequest& r, SearchCursor& c, bool first, std::unique_lock<std::mutex>& lock);
    // The 11-character DOS name of a server name on a drive; a name DOS
    // cannot take gets its alias, registered as a mapping the first time.
    std::string dos_name_of(uint16_t drive_id, const std::string& name, bool upper_case_drive);
    std::string auto_alias(uint16_t drive_id, const std::string& long_name);
    std::string free_alias(uint16_t drive_id, const Mapping& m, std::string_view prefix, uint16_t suffix) const;

    // Windows printer-port capture (driver_port_capture.cpp): a program's
    // open, write and close of "LPT1".."LPT9" on an LPR printer connection
    // write a spool file, and the close queues it for the helper.
    struct PortJob {
        ClientId client = 0;
        unsigned port = 0;   // 1..9
        unsigned index = 0;  // mount-table index of the connection
        int fd = -1;
        std::string name;    // the spool file's name once it is queued
        uint64_t bytes = 0;
    };
    uint16_t port_open(DriverRequest& r, ClientId client);
    uint16_t port_write(DriverRequest& r, ClientId client);
    uint16_t port_close(DriverRequest& r, ClientId client);
    void port_client_gone(ClientId client);
    uint16_t port_finish(PortJob& job);
    PortJob* find_port_job(ClientId client, unsigned port);
    // A new spool file of WINDOWS\spool for the mount-table index, open for
    // writing under its name and ".tmp"; -1 when none can be made.
    int create_spool_file(unsigned index, std::string& name);
    // Puts a finished spool file under its own name and queues job 4.
    uint16_t publish_spool_file(const std::string& name, uint32_t& id);
    // Request 3 of an LPR printer: the helper asks the LPD whether it takes
    // jobs for the queue. 0 when it does.
    uint16_t probe_lpd(uint32_t addr, const std::string& printer, std::unique_lock<std::mutex>& lock);

    // DOS print capture (driver_capture.cpp).
    uint16_t capture_open(DriverRequest& r, ClientId client);
    uint16_t capture_write(DriverRequest& r, ClientId client, std::unique_lock<std::mutex>& lock);
    uint16_t capture_close(DriverRequest& r, ClientId client);
    void capture_client_gone(ClientId client);
    void capture_slot_stored(unsigned slot, bool emptied);
    void capture_worker();
    void capture_start_worker();
    void capture_stop_worker();
    void capture_end(CaptureJob& job, uint8_t reason);
    bool capture_due(const CaptureJob& job, std::chrono::steady_clock::time_point now) const;
    void capture_update_state(unsigned slot);
    void capture_log(unsigned slot, uint8_t kind, uint8_t status);
    uint16_t clock_fifths() const;

    void store_info(const sk::SK_INFO& from);
    uint16_t add_job(uint32_t code, const std::array<uint8_t, sk::HELPER_DATA_SIZE>& data,
                     std::string describe, uint32_t& id);
    HelperJob* find_job(uint32_t id);
    void drop_mappings(uint16_t drive_id);
    std::string make_alias(const Mapping& asked, std::string_view prefix, uint16_t suffix) const;

    mutable std::mutex mutex_;
    std::condition_variable jobs_cv_;  // a job was queued, or shutdown
    std::condition_variable done_cv_;  // a job got its result

    sk::SK_INFO info_{};
    uint16_t drive_entries_ = 0;
    std::vector<sk::MNT_ENTRY> entries_;
    std::array<sk::PRINTER_ENTRY, sk::PRINTER_SLOTS> printers_{};
    std::array<bool, sk::PRINTER_SLOTS> printer_used_{};
    std::vector<Mapping> mappings_;
    uint32_t reply_signature_ = sk::API_SIGNATURE;
    RegistryConfig config_;

    std::vector<HelperJob> jobs_;  // queued first, then history
    uint32_t next_job_ = 1;
    std::mutex spool_mutex_;  // the serial of spool names, taken with or without mutex_
    uint32_t spool_serial_ = 0;
    std::optional<ClientId> helper_;
    uint32_t handed_job_ = 0;  // id of the job the helper holds, 0 = none

    bool unloaded_ = false;
    bool shutdown_ = false;

    Mounter mounter_;
    std::vector<Search> searches_;
    uint32_t next_search_gen_ = 1;
    uint64_t search_clock_ = 0;

    std::unique_ptr<CaptureState, CaptureStateDeleter> capture_;
    std::vector<PortJob> port_jobs_;
    std::chrono::steady_clock::time_point loaded_at_ = std::chrono::steady_clock::now();
};

}  // namespace driver
