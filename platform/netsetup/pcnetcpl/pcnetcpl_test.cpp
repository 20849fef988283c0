// The Network control panel as a person meets it: the client's sheet
// driven by a UI script saves the settings; without a display or a script
// it says so; its pictures show every page.
#include "child_process.h"
#include "picture.h"
#include "registry.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The panel runs as a child process of the test, so its results are judged by exit status,
// collected output and what it left in the registry.
const std::string kProgram = std::string(SK_BIN_DIR) + "/pcnetcpl";

// Gives "(no key)" when the key cannot be opened and "(none)" when the key is there but the value
// cannot be read. The tests rely on the difference: the first means that no save has ever made the
// key.
std::string text_value(const char* name) {
    HKEY key = 0;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\HLCNFS\\SkerryConfig", 0, KEY_READ,
                      &key) != 0)
        return "(no key)";
    // The buffer is zeroed and one byte is held back from the size, so the text ends in a NUL even
    // if the stored value has none. Data longer than 255 bytes fails the query and reads as
    // "(none)".
    char data[256] = "";
    DWORD type = 0, size = sizeof data - 1;
    LONG rc = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    return rc == 0 ? std::string(data) : "(none)";
}

// Holds an environment variable for one scope, long enough for the child process to inherit it.
// The destructor removes the variable and does not put back an earlier value. Only the pointer to
// the name is kept, so the name must outlive the object; a literal does.
struct Env {
    Env(const char* name, const std::string& value) : name_(name) { ::setenv(name, value.c_str(), 1); }
    ~Env() { ::unsetenv(name_); }
    const char* name_;
};

TEST(PcNetCpl, AScriptedSheetSavesTheSettingsAndAsksForARestart) {
    // Declared first and so destroyed last: the script file lies in this machine's directory, and
    // text_value runs before it goes.
    machine::TempMachine m;
    const auto script = m.dir() / "ui.txt";
    // The stream is a temporary, closed at the end of this statement, so the script is complete on
    // disk before the program starts.
    std::ofstream(script) << "timeout 5000\n"
                             "wait-for title=\"Skerryvane 95 Properties\" shown\n"
                             "click title=\"Skerryvane 95 Properties\"/class=SkSheetTab,title=\"General\"\n"
                             "text title=\"Skerryvane 95 Properties\"/template=IDD_GENERAL/id=1068 \"120\"\n"
                             "click title=\"Skerryvane 95 Properties\"/id=1\n"
                             "wait-for title=\"Skerryvane 95 Properties\" gone\n";
    Env s("SK_UI_SCRIPT", script.string());
    Env d("PC_DISPLAY", "none");
    std::string out;
    EXPECT_EQ(testservers::run_program({kProgram}, out), 0) << out;
    EXPECT_NE(out.find("settings saved; restart the PC"), std::string::npos) << out;
    EXPECT_EQ(text_value("timeout"), "120");
    // The script never touches this setting, so finding it shows that saving writes more than the
    // field that was edited.
    EXPECT_EQ(text_value("pmask"), "775");
}

TEST(PcNetCpl, CancelSavesNothing) {
    machine::TempMachine m;
    const auto script = m.dir() / "ui.txt";
    std::ofstream(script) << "timeout 5000\n"
                             "wait-for title=\"Skerryvane 95 Properties\" shown\n"
                             "key Escape\n"
                             "wait-for title=\"Skerryvane 95 Properties\" gone\n";
    Env s("SK_UI_SCRIPT", script.string());
    Env d("PC_DISPLAY", "none");
    std::string out;
    EXPECT_EQ(testservers::run_program({kProgram}, out), 0) << out;
    // Not "(none)": a cancelled sheet must not even create the key.
    EXPECT_EQ(text_value("timeout"), "(no key)");
}

TEST(PcNetCpl, WithoutADisplayOrAScriptItSaysSoAndEnds) {
    machine::TempMachine m;
    // SK_UI_SCRIPT is left unset here, which makes this the case with neither a display nor a
    // script.
    Env d("PC_DISPLAY", "none");
    std::string out;
    // Its word goes to standard error.
    EXPECT_EQ(testservers::run_program({"/bin/sh", "-c", "exec \"$0\" 2>&1", kProgram}, out), 2);
    EXPECT_NE(out.find("there is no display to show the Network properties on"), std::string::npos) << out;
    EXPECT_EQ(text_value("timeout"), "(no key)");
}

TEST(PcNetCpl, PicturesShowEachPage) {
    machine::TempMachine m;
    const auto dir = m.dir() / "pictures";
    std::string out;
    // An assertion that stops the test, since the loop below reads files that this run has to
    // write.
    ASSERT_EQ(testservers::run_program({kProgram, "pictures", dir.string()}, out), 0) << out;
    for (const char* name : {"servers-group.png", "general.png", "security.png", "caching.png", "tuning.png",
                             "printing.png"}) {
        gdi::Picture p = gdi::picture_read(dir / name);
        EXPECT_GT(p.width, 300) << name;
        EXPECT_GT(p.height, 300) << name;
    }
    EXPECT_EQ(text_value("timeout"), "(no key)");  // a scratch machine of its own
}

}  // namespace
