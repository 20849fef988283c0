/*
 * Checks module loading end to end: real shared libraries are loaded through the Windows calls,
 * and the order of their attaches and detaches is read back from the machine's debug.log. Each
 * test builds its own temporary machine, but the module table belongs to the whole process. A test
 * therefore frees what it loaded, since a module left behind would answer the next load by its
 * stem without a new attach.
 */
#include "modules.h"

#include "last_error.h"
#include "machine.h"
#include "string_table.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Reads the whole log each time, so the tests compare the full history and a repeated or extra
// attach shows up too. A log that does not exist reads as an empty string.
std::string debug_log() {
    std::ifstream in(machine::path("debug.log"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Modules, LoadsByDllNameInAnyCaseAndCountsReferences) {
    machine::TempMachine m;
    HMODULE a = LoadLibraryA("TESTDLL.DLL");  // the file is TestDll.so
    ASSERT_GE(a, HINSTANCE_ERROR);
    // The stem is compared with the loaded modules before the path is looked at, so this only
    // raises the count to 2.
    HMODULE b = LoadLibraryA("C:\\WINDOWS\\SYSTEM\\testdll.dll");
    EXPECT_EQ(a, b);
    EXPECT_EQ(debug_log(), "testdll attach\n");  // one attach for both loads
    EXPECT_EQ(GetModuleHandleA("testdll"), a);
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_EQ(debug_log(), "testdll attach\n");
    EXPECT_TRUE(FreeLibrary(b));
    EXPECT_EQ(debug_log(), "testdll attach\ntestdll detach\n");
    // The last free emptied the table slot, so the old handle no longer resolves.
    EXPECT_FALSE(FreeLibrary(b));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Modules, ExportsByOrdinalAndCaseBlindName) {
    machine::TempMachine m;
    HMODULE h = LoadLibraryA("testdll.dll");
    ASSERT_GE(h, HINSTANCE_ERROR);
    auto answer = reinterpret_cast<int (*)()>(GetProcAddress(h, MAKEINTRESOURCEA(7)));
    auto twice = reinterpret_cast<int (*)(int)>(GetProcAddress(h, "tWiCe"));
    auto by_name = reinterpret_cast<int (*)()>(GetProcAddress(h, "BYNAMEONLY"));
    ASSERT_TRUE(answer && twice && by_name);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(twice(21), 42);
    EXPECT_EQ(by_name(), 7);
    // An ordinal is turned into its table entry's name and looked up again, so both routes must
    // end at one address.
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(h, MAKEINTRESOURCEA(8))), reinterpret_cast<void*>(twice));
    EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCEA(9)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    // A symbol of a library the DLL depends on is not the DLL's export.
    EXPECT_EQ(GetProcAddress(h, "LoadLibraryA"), nullptr);
    char text[32];
    EXPECT_EQ(LoadStringA(h, 100, text, sizeof text), 8);
    EXPECT_STREQ(text, "dll text");
    EXPECT_TRUE(FreeLibrary(h));
}

TEST(Modules, FailuresAreBelow32) {
    machine::TempMachine m;
    // The return value and the last error are different codes for the same failure.
    EXPECT_EQ(LoadLibraryA("NOSUCH.DLL"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    // An attach that fails: the DLL hears its detach and is unloaded.
    HMODULE h = LoadLibraryA("REFUSES.DLL");
    EXPECT_LT(h, HINSTANCE_ERROR);
    EXPECT_EQ(GetLastError(), ERROR_DLL_INIT_FAILED);
    EXPECT_EQ(debug_log(), "refuses attach\nrefuses detach\n");
    EXPECT_EQ(GetModuleHandleA("refuses.dll"), 0u);
}

TEST(Modules, FaultSwitchesHideDllsAndExports) {
    machine::TempMachine m;
    // List items are trimmed, lower-cased and cut at the extension: " TestDll.DLL" becomes
    // "testdll".
    ASSERT_TRUE(machine::set_setting("modules.missing", "other.dll, TestDll.DLL"));
    EXPECT_EQ(LoadLibraryA("testdll.dll"), ERROR_FILE_NOT_FOUND);
    ASSERT_TRUE(machine::set_setting("modules.missing", ""));
    ASSERT_TRUE(machine::set_setting("modules.missing_exports", "TESTDLL.DLL!answer"));
    HMODULE h = LoadLibraryA("testdll.dll");
    ASSERT_GE(h, HINSTANCE_ERROR);
    // The hidden name matches in any case. Only lookups by name are filtered, not those by
    // ordinal.
    EXPECT_EQ(GetProcAddress(h, "Answer"), nullptr);
    EXPECT_NE(GetProcAddress(h, "Twice"), nullptr);
    FreeLibrary(h);
}

}  // namespace

namespace {

TEST(Modules, PathsNameMachineFilesOrTheInstalledLibraries) {
    machine::TempMachine m;
    std::string lib = win::module_library("testdll.dll");
    ASSERT_FALSE(lib.empty());
    std::filesystem::create_directories(machine::drive_root('c') / "apps");
    // The copy gets a stem of its own, "mylib", and so a module entry separate from testdll.
    std::filesystem::copy_file(lib, machine::drive_root('c') / "apps" / "MyLib.Dll");
    HINSTANCE mine = LoadLibrary("c:\\apps\\mylib.dll");
    ASSERT_GE(mine, HINSTANCE_ERROR);
    char name[144];
    EXPECT_EQ(GetModuleFileName(mine, name, sizeof name), 17);
    EXPECT_STREQ(name, "C:\\APPS\\MYLIB.DLL");
    EXPECT_NE(GetProcAddress(mine, "answer"), nullptr);
    EXPECT_EQ(LoadLibrary("C:\\APPS\\NONE.DLL"), ERROR_FILE_NOT_FOUND);
    // This must run before testdll is loaded: a loaded stem would match whatever folder the path
    // names.
    EXPECT_EQ(LoadLibrary("C:\\APPS\\TESTDLL.DLL"), ERROR_FILE_NOT_FOUND) << "not a file there";
    HINSTANCE sys = LoadLibrary("C:\\WINDOWS\\SYSTEM\\TESTDLL.DLL");
    ASSERT_GE(sys, HINSTANCE_ERROR);
    EXPECT_EQ(LoadLibrary("testdll"), sys);
    EXPECT_EQ(GetModuleUsage(sys), 2);
    // Size 12 leaves room for 11 characters and the terminator.
    EXPECT_EQ(GetModuleFileName(sys, name, 12), 11);
    EXPECT_STREQ(name, "C:\\WINDOWS\\");
    GetModuleFileName(sys, name, sizeof name);
    EXPECT_STREQ(name, "C:\\WINDOWS\\SYSTEM\\TESTDLL.DLL");
    FreeLibrary(sys);
    FreeLibrary(sys);
    EXPECT_EQ(GetModuleUsage(sys), 0);
    EXPECT_EQ(GetModuleFileName(sys, name, sizeof name), 0);
    FreeLibrary(mine);
    // Set only after both frees, because a module still loaded is found before the switch is
    // consulted.
    machine::set_setting("modules.missing", "testdll.dll");
    EXPECT_EQ(LoadLibrary("C:\\WINDOWS\\SYSTEM\\TESTDLL.DLL"), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(win::module_library("testdll.dll").empty());
}

}  // namespace
