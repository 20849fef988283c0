/*
 * Checks ErrorBox through its two outputs, the journal of scripted boxes and the debug.log of a
 * temporary machine, which must hold the same text.
 */
#include "error_box.h"

#include "machine.h"
#include "scripted_boxes.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Reads the whole log; a log that cannot be opened gives an empty string.
std::string debug_log() {
    std::ifstream in(machine::path("debug.log"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ErrorBox, ShowsTheFormattedTextWithoutOwnerAndWritesItToTheDebugger) {
    machine::TempMachine m;
    win::ScriptedBoxes boxes({IDOK});
    sknp32::ErrorBox("CreateFile(%s) failed, last error = %ld\n", "\\\\.\\VSKERRY", 5L);
    ASSERT_EQ(boxes.journal().size(), 1u);
    const auto b = boxes.journal()[0];
    EXPECT_EQ(b.text, "CreateFile(\\\\.\\VSKERRY) failed, last error = 5\n");
    EXPECT_EQ(b.caption, "Skerryvane 95 Error");
    EXPECT_EQ(b.owner, 0u);
    EXPECT_EQ(b.style, MB_OK | MB_ICONWARNING);
    EXPECT_EQ(debug_log(), b.text);
}

TEST(ErrorBox, CutsATextLongerThanItsBuffer) {
    machine::TempMachine m;
    win::ScriptedBoxes boxes({IDOK});
    const std::string name(2000, 'n');
    sknp32::ErrorBox("Could not retrieve registry entry '%s'\n", name.c_str());
    ASSERT_EQ(boxes.journal().size(), 1u);
    // The buffer's 1024 bytes hold 1023 characters and the terminator. The opening words take 35,
    // so 988 of the 2000 letters remain and the closing quote and newline are lost.
    const std::string expected = ("Could not retrieve registry entry '" + name).substr(0, 1023);
    EXPECT_EQ(boxes.journal()[0].text, expected);
    EXPECT_EQ(debug_log(), expected);
}

}  // namespace
