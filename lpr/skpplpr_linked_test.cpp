// SKPPLPR.DLL as the helper process uses it: linked at load time, its
// exports called directly with the argument records from records/, its
// attach run at start as the loader runs it, so that it binds its texts.
#include "lpr_args.h"
#include "modules.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(SkpplprLinked, TheLinkedEntriesAreTheDllsAndSpeakItsTexts) {
    machine::TempMachine pc;
    HMODULE m = win::attach_linked_dll("SKPPLPR.DLL");
    ASSERT_GE(m, HINSTANCE_ERROR);
    EXPECT_EQ(GetProcAddress(m, "LPR_Print"), reinterpret_cast<FARPROC>(&LPR_Print));
    EXPECT_EQ(GetProcAddress(m, MAKEINTRESOURCEA(501)), reinterpret_cast<FARPROC>(&LPR_Print));
    sk::jobarg job{"C:\\A.TXT", "no-such-host.invalid", "lp", 1, 'f', nullptr, nullptr, 1, 0, 1};
    sk::commonarg common{"alice", "pc1", 0, 1000, 5, 0, 0};
    EXPECT_EQ(LPR_Print(&job, &common), sk::LPR_BAD_NAME);
    EXPECT_EQ(common.errorcode, 4914);
    char text[100];
    const std::uint32_t length = LPR_GetLastErrorText(text, sizeof text);
    EXPECT_EQ(length, std::strlen(text));
    // The DLL's own table, though the program has none.
    EXPECT_STREQ(text, "Can't resolve host name no-such-host.invalid");
}

}  // namespace
