// Windows print capture and the LPD probe of an LPR printer connection,
// against the driver core in-process with a helper thread of the test.
#include "driver_core.h"

#include "core_test_helper.h"
#include "driver_status.h"
#include "machine.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace sk;
using driver::CoreHelper;
using driver::DriverCore;
using driver::DriverRequest;
using driver::connect;

namespace {

namespace fs = std::filesystem;

// Builds the request the Windows printer port hook would send: the port goes in word 0 and a
// write's bytes in buffer 0. Port numbers count from 1 here, while the device number given to
// connect counts from 0, so device 1 is port 2. The client number stands for one open handle's
// connection.
uint16_t port_call(DriverCore& core, uint8_t code, unsigned port, DriverCore::ClientId client,
                   const std::string& bytes = {}) {
    DriverRequest r;
    r.transport = driver::Transport::windows;
    r.code = code;
    r.words[0] = static_cast<uint16_t>(port);
    r.present[0] = !bytes.empty();
    r.buffers[0].assign(bytes.begin(), bytes.end());
    return core.handle(r, client);
}

// The error_code form of the iterator makes a spool directory that does not exist yet read as an
// empty list instead of throwing.
std::vector<std::string> spool_files() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(machine::windows_dir() / "spool", ec))
        names.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// Binary mode keeps the bytes exact for the comparison. A file that cannot be opened reads as an
// empty string.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The order of the members matters: m is constructed before core and destroyed after it. A
// CoreHelper is a local of the test body, so it is gone before core is.
class PortCapture : public ::testing::Test {
protected:
    machine::TempMachine m;
    DriverCore core;
};

TEST_F(PortCapture, AJobWrittenToAnLprPortIsSpooledUnderItsIndexAndQueuedAtTheClose) {
    CoreHelper helper(core);
    ASSERT_EQ(connect(core, "\\\\127.0.0.1\\lp", CONNECT_LPR_PRINTER, 1), SK_OK);  // LPT2, entry 10
    // Multiplying by 7 and keeping the low byte runs through all 256 byte values, so NUL, line
    // ends and Ctrl-Z must pass unchanged.
    std::string data;
    for (int i = 0; i < 200000; ++i) data += static_cast<char>(i * 7);
    ASSERT_EQ(port_call(core, driver::CAPTURE_OPEN, 2, 5), SK_OK);
    // Two writes of 65535 and 134465 bytes must join without a gap, since port_write appends to
    // the one descriptor the job holds.
    ASSERT_EQ(port_call(core, driver::CAPTURE_WRITE, 2, 5, data.substr(0, 65535)), SK_OK);
    ASSERT_EQ(port_call(core, driver::CAPTURE_WRITE, 2, 5, data.substr(65535)), SK_OK);
    // Not the helper's until it is whole: only its temporary name so far.
    auto names = spool_files();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(names[0].ends_with(".spl.tmp")) << names[0];
    ASSERT_EQ(port_call(core, driver::CAPTURE_CLOSE, 2, 5), SK_OK);

    names = spool_files();
    ASSERT_EQ(names.size(), 1u);
    const std::string name = names[0];
    ASSERT_GE(name.size(), 11u);
    // Two letters from 'a' hold the index in base 16: "ak" is 16 * 0 + 10 = 10.
    EXPECT_EQ(16 * (name[9] - 'a') + (name[10] - 'a'), 10) << name;
    EXPECT_EQ(read_file(machine::windows_dir() / "spool" / name), data);
    // The connection's own probe is job 0, so the print job is found at index 1.
    const auto jobs = helper.wait_jobs(2);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1].code, HELPER_JOB_PRINT);
    EXPECT_EQ(jobs[1].text, name);
}

TEST_F(PortCapture, TwoProgramsAtOncePrintTwoFilesAndAnEmptyJobLeavesNothing) {
    CoreHelper helper(core);
    ASSERT_EQ(connect(core, "\\\\127.0.0.1\\lp", CONNECT_LPR_PRINTER, 0), SK_OK);
    ASSERT_EQ(port_call(core, driver::CAPTURE_OPEN, 1, 5), SK_OK);
    ASSERT_EQ(port_call(core, driver::CAPTURE_OPEN, 1, 6), SK_OK);
    ASSERT_EQ(port_call(core, driver::CAPTURE_OPEN, 1, 7), SK_OK);
    // One open port a connection: the handle's own.
    EXPECT_EQ(port_call(core, driver::CAPTURE_OPEN, 1, 7), 32);
    ASSERT_EQ(port_call(core, driver::CAPTURE_WRITE, 1, 5, "first"), SK_OK);
    ASSERT_EQ(port_call(core, driver::CAPTURE_WRITE, 1, 6, "second"), SK_OK);
    // The job's byte count is still 0, so port_finish removes the temporary file and queues
    // nothing.
    ASSERT_EQ(port_call(core, driver::CAPTURE_CLOSE, 1, 7), SK_OK);  // nothing written
    ASSERT_EQ(port_call(core, driver::CAPTURE_CLOSE, 1, 6), SK_OK);
    core.client_gone(5);  // the program ended with its port open: as its close
    const auto names = spool_files();
    ASSERT_EQ(names.size(), 2u);
    // Contents are compared in sorted order, so it does not matter which job received which file
    // name.
    std::vector<std::string> texts;
    for (const auto& n : names) texts.push_back(read_file(machine::windows_dir() / "spool" / n));
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(helper.wait_jobs(3).size(), 3u);  // the probe and two print jobs
}

// Device 0 is the LPR printer on port 1 and device 1 the NFS printer on port 2; port 3 has no
// entry at all.
TEST_F(PortCapture, PortsWithoutAnLprConnectionDoNotOpen) {
    CoreHelper helper(core);
    ASSERT_EQ(connect(core, "\\\\127.0.0.1\\lp", CONNECT_LPR_PRINTER, 0), SK_OK);
    ASSERT_EQ(connect(core, "\\\\127.0.0.1\\/spool", CONNECT_NFS_PRINTER, 1), SK_OK);
    EXPECT_EQ(port_call(core, driver::CAPTURE_OPEN, 2, 5), 2);   // an NFS printer: not captured here
    EXPECT_EQ(port_call(core, driver::CAPTURE_OPEN, 3, 5), 2);   // not connected
    // Port 0 has to be refused before any lookup, because find_port_job takes 0 to mean any port
    // of the client.
    EXPECT_EQ(port_call(core, driver::CAPTURE_OPEN, 0, 5), driver::ST_INVALID_PARAMETER);
    EXPECT_EQ(port_call(core, driver::CAPTURE_OPEN, 10, 5), driver::ST_INVALID_PARAMETER);
    // Port 1 is connected to an LPR printer, but a write does not open it: without a job of this
    // client the answer is 6.
    EXPECT_EQ(port_call(core, driver::CAPTURE_WRITE, 1, 5, "x"), 6);  // never opened
    EXPECT_EQ(port_call(core, driver::CAPTURE_CLOSE, 1, 5), 6);
    // Each refused open returns before create_spool_file, so not even a temporary file appears.
    EXPECT_TRUE(spool_files().empty());
}

TEST_F(PortCapture, AKeptSpoolFileIsNeverReplaced) {
    // A file the helper could not print stays; a new job takes another name.
    fs::create_directories(machine::windows_dir() / "spool");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the new job picks its name.
    std::ofstream(machine::windows_dir() / "spool" / "sk0000001ak.spl") << "kept";
    CoreHelper helper(core);
    ASSERT_EQ(connect(core, "\\\\127.0.0.1\\lp", CONNECT_LPR_PRINTER, 0), SK_OK);
    ASSERT_EQ(port_call(core, driver::CAPTURE_OPEN, 1, 5), SK_OK);
    ASSERT_EQ(port_call(core, driver::CAPTURE_WRITE, 1, 5, "new"), SK_OK);
    ASSERT_EQ(port_call(core, driver::CAPTURE_CLOSE, 1, 5), SK_OK);
    EXPECT_EQ(read_file(machine::windows_dir() / "spool" / "sk0000001ak.spl"), "kept");
    EXPECT_EQ(spool_files().size(), 2u);
}

TEST_F(PortCapture, AnLprConnectionNeedsTheLpdToTakeTheQueue) {
    {
        // The helper lives only in this block, so the next connect finds none.
        CoreHelper refusing(core, 0);
        EXPECT_EQ(connect(core, "\\\\127.0.0.1\\nosuch", CONNECT_LPR_PRINTER, 0), driver::ST_BAD_NET_NAME);
        // One recorded job shows that the helper was asked, and that the failure is not an early
        // refusal of the name.
        ASSERT_EQ(refusing.jobs().size(), 1u);
        EXPECT_EQ(refusing.jobs()[0].printer, "nosuch");
    }
    // No helper at all: nobody can ask, and the connection fails after the
    // time a starting helper is given.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(connect(core, "\\\\127.0.0.1\\lp", CONNECT_LPR_PRINTER, 0), driver::ST_BAD_NET_NAME);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(driver::HELPER_ARRIVAL_MS - 100));
    // A queue name longer than the entry holds, or none, is no queue.
    CoreHelper helper(core);
    EXPECT_EQ(connect(core, "\\\\127.0.0.1\\" + std::string(32, 'q'), CONNECT_LPR_PRINTER, 0), driver::ST_BAD_NET_NAME);
    EXPECT_EQ(connect(core, "\\\\127.0.0.1", CONNECT_LPR_PRINTER, 0), driver::ST_BAD_NET_NAME);
    // Both names are turned down before a probe is queued.
    EXPECT_EQ(helper.jobs().size(), 0u);
    // None of the four failed connections may leave a mount entry in use.
    for (size_t i = 0; i < 14; ++i) EXPECT_FALSE(core.entry(i).mnt_state & MNT_IN_USE) << i;
}

TEST_F(PortCapture, AHelperThatComesLateStillConfirmsTheConnection) {
    std::unique_ptr<CoreHelper> helper;
    // The connect below blocks this thread, so the helper has to arrive from another one. It is
    // held outside the lambda to outlive that thread.
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        helper = std::make_unique<CoreHelper>(core);
    });
    // EXPECT rather than ASSERT: a failure must still reach the join, as destroying a joinable
    // thread ends the process.
    EXPECT_EQ(connect(core, "\\\\127.0.0.1\\lp", CONNECT_LPR_PRINTER, 0), SK_OK);
    late.join();
}

}  // namespace
