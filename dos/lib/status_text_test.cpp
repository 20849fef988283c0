/*
 * Checks the status-text mapping and its printed form, the version banner and the speaker's beep.
 * The printing tests capture stdout and compare what was written. The status-text one first writes
 * a three-entry catalogue into a temporary directory, so its result does not depend on the shipped
 * texts.
 */
#include "status_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "msg_catalogue.h"
#include "speaker.h"
#include "dos_speaker.h"
#include "temp_machine.h"
#include "version_banner.h"

namespace {

TEST(StatusText, Tables) {
    struct Case {
        int kind, value;
        unsigned message;
    } cases[] = {
        {0, 0, 4901},  {0, 1, 4902},  {0, 2, 4933},   {0, 3, 4903},   {0, 32, 4932},
        {0, 33, 4933}, {0, -1, 4933}, {1, 0, 4940},   {1, 13, 4945},  {1, 99, 4957},
        {1, 3, 4972},  {1, 237, 4973}, {1, 242, 4971}, {1, 243, 4970}, {1, 254, 4959},
        {1, 255, 4972}, {1, 241, 4972}, {2, 0, 4975},  {2, 24, 4999},  {2, 25, 4892},
        {2, 31, 4898}, {2, 32, 4899}, {2, -1, 4899},  {3, 0, 5244},   {3, 1, 5576},
        {3, 4, 5579},  {3, 5, 0},     {3, -1, 0},     {4, 0, 0},
    };
    // The cases sit on both sides of each range's edge, such as 241, 242, 254 and 255 for kind 1,
    // and include the unknown kind 4.
    for (const Case& c : cases)
        EXPECT_EQ(status_text_message(c.kind, c.value), c.message) << c.kind << "/" << c.value;
}

TEST(StatusText, PrintsTheLeadInThenTheText) {
    machine::TempMachine m;
    std::ofstream(m.dir() / "skerry.msg") << "$$4555 \" is \" $$4945 \"permission denied\n\" $$5244 \"waiting\"";
    ::setenv("MORAVMSG", m.dir().c_str(), 1);
    // The open comes after MORAVMSG is set, because the file is named here without a directory.
    ASSERT_EQ(msg_file_open("skerry.msg"), 0);
    testing::internal::CaptureStdout();
    print_status_text(status_nfs, 13);
    print_status_text(status_print_job, 0);
    // Value 9 has no print job text, so only the lead-in appears and the expected output ends in "
    // is ".
    print_status_text(status_print_job, 9);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " is permission denied\n is waiting is ");
    msg_file_close();
    ::unsetenv("MORAVMSG");
}

TEST(VersionBanner, TwoBlanksAfterTheMakerAndBeforeTheDate) {
    testing::internal::CaptureStdout();
    print_version_banner("SKMNT");
    std::string out = testing::internal::GetCapturedStdout();
    std::string first = out.substr(0, out.find('\n') + 1);
    EXPECT_EQ(first, "Halcyra  SKMNT 4.00  08/10/95 02:50\n");
    EXPECT_GT(out.size(), first.size() + 1);
    EXPECT_EQ(out.back(), '\n');
}

TEST(Speaker, EachBeepIsCounted) {
    // The count outlives a single beep and may hold earlier ones, so it is cleared to make 2
    // exact.
    dos::reset_beep_count();
    speaker_beep();
    speaker_beep();
    EXPECT_EQ(dos::beep_count(), 2u);
}

}  // namespace
