/*
 * Checks that memory, open files and the current directory belong to the 16-bit task that uses
 * them and are cleaned up when it ends. Each test gives a job to a small program run as a task,
 * waits for its end and reads the answer from its exit code. The test's own thread is not a 16-bit
 * task, so it looks on from outside.
 */
#include "dos_drives.h"
#include "global_memory.h"
#include "lfile.h"
#include "machine.h"
#include "modules.h"
#include "task.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class TaskState : public ::testing::Test {
protected:
    void SetUp() override { dos::reset_drive_state(); }
    void TearDown() override { dos::reset_drive_state(); }

    // Runs the test program with a job to its end; its answer.
    int run(const std::string& job) {
        HTASK task = 0;
        HINSTANCE h = win::start_task("kerneltask", job, 1, &task);
        EXPECT_GE(h, HINSTANCE_ERROR) << job;
        // wait_task leaves this value alone when it fails.
        int code = -100;
        EXPECT_TRUE(win::wait_task(task, 30000, &code)) << job;
        return code;
    }
    machine::TempMachine m_;
};

TEST_F(TaskState, ASharedBlockOutlivesItsTaskAndAnotherTaskFreesIt) {
    unsigned before = win::global_block_count();
    // The exit code carries the handle of the block the task left behind.
    auto shared = static_cast<HGLOBAL>(run("share"));
    ASSERT_NE(shared, 0u);
    EXPECT_NE(GlobalSize(shared), 0u) << "still there after its task ended";
    EXPECT_EQ(run("read " + std::to_string(shared)), 1);
    EXPECT_EQ(GlobalSize(shared), 0u) << "freed by the second task";
    auto own = static_cast<HGLOBAL>(run("own"));
    ASSERT_NE(own, 0u);
    EXPECT_EQ(GlobalSize(own), 0u) << "a task's own block goes with it";
    EXPECT_EQ(GlobalFlags(own), GMEM_INVALID_HANDLE);
    EXPECT_EQ(win::global_block_count(), before);
}

TEST_F(TaskState, ATasksFilesAndHandleCountAreItsOwnAndCloseWithIt) {
    std::ofstream(machine::drive_root('c') / "held.txt") << "x";
    EXPECT_EQ(run("hold C:\\HELD.TXT"), 40);
    // An exclusive open would fail if a handle of the ended task still held the file.
    HFILE h = _lopen("C:\\HELD.TXT", OF_READ | OF_SHARE_EXCLUSIVE);
    EXPECT_NE(h, HFILE_ERROR) << "the task's file was closed when it ended";
    _lclose(h);
    std::vector<HFILE> open;
    // The cap of 50 ends the loop even if opening never fails.
    for (HFILE f; (f = _lopen("C:\\HELD.TXT", OF_READ)) != HFILE_ERROR && open.size() < 50;) open.push_back(f);
    EXPECT_EQ(open.size(), 15u) << "the task's count of 40 was its own";
    for (HFILE f : open) _lclose(f);
}

TEST_F(TaskState, ATaskKeepsItsOwnCurrentDirectory) {
    std::filesystem::create_directories(machine::drive_root('c') / "taskdir");
    EXPECT_EQ(run("cd C:\\TASKDIR"), 0);
    std::string cwd = "unset";
    // Drive 3 is C:, and the empty answer is its root: the task's change did not reach this
    // thread.
    ASSERT_EQ(dos::get_current_dir(3, cwd), 0);
    EXPECT_EQ(cwd, "");
}

}  // namespace
