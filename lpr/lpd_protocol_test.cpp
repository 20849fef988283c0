/*
 * Checks the builders and parsers of LPD text against literal bytes. A job number becomes a file
 * stem, and that stem names the data and control files in the commands and in the control file's
 * own lines. Numbers already given out are remembered between calls, so the test that draws them
 * resets that memory before and after. A QueueListing writes into a buffer its caller owns: `add`
 * takes the pieces in order and `finish` closes the text and returns its length.
 */
#include "lpd_protocol.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace lpr;
using namespace std::string_literals;

TEST(JobNumber, ComesFromTheMinuteAndSecond) {
    // The last digit of the minute, then the two digits of the second: 34 % 10 = 4 and 56 give
    // 456.
    EXPECT_EQ(clock_job_number(34, 56), 456);  // 12:34:56 gives dfA456...
    EXPECT_EQ(clock_job_number(0, 0), 0);
    EXPECT_EQ(clock_job_number(59, 59), 959);
    EXPECT_EQ(file_stem(456, "pc1"), "fA456pc1");
    EXPECT_EQ(file_stem(7, "pc1"), "fA007pc1");
}

TEST(JobNumber, TwoJobsInOneSecondGetTwoNumbers) {
    reset_job_numbers();
    const int a = next_job_number(34, 56, 1000);
    const int b = next_job_number(34, 56, 1000);
    // Second 57 asks for 457, which b already holds, so the number moves on to 458.
    const int c = next_job_number(34, 57, 1001);  // the clock's own next number is taken
    EXPECT_EQ(a, 456);
    EXPECT_EQ(b, 457);
    EXPECT_EQ(c, 458);
    // Ten minutes later the clock's numbers are free again.
    EXPECT_EQ(next_job_number(34, 56, 1600), 456);
    // 959 steps on to 960 and the three digits wrap after 999.
    reset_job_numbers();
    EXPECT_EQ(next_job_number(59, 59, 5), 959);
    // The clock stands still here, so each call has to step past everything given out before it.
    for (int i = 960; i <= 999; ++i) EXPECT_EQ(next_job_number(59, 59, 5), i);
    EXPECT_EQ(next_job_number(59, 59, 5), 0);
    reset_job_numbers();
}

TEST(Commands, AreTheRfc1179Lines) {
    EXPECT_EQ(receive_job_command("lp"), "\2lp\n");
    EXPECT_EQ(abort_job_command(), "\1\n");
    EXPECT_EQ(queue_state_command("lp"), "\3lp\n");
    EXPECT_EQ(remove_job_command("lp", "alice", 456), "\5lp alice 456\n");
    // The literal is split because an octal escape takes up to three digits: "\31234" would begin
    // with the single byte \312 instead of byte 3.
    EXPECT_EQ(data_file_command(1234, "fA456pc1"), "\3" "1234 dfA456pc1\n");
    EXPECT_EQ(control_file_command(61, "fA456pc1"), "\2" "61 cfA456pc1\n");
}

TEST(LineSafe, RefusesLineEnds) {
    EXPECT_TRUE(line_safe("lp"));
    EXPECT_TRUE(line_safe(""));
    // A null passes, so callers that need a value must test for it themselves.
    EXPECT_TRUE(line_safe(nullptr));
    EXPECT_FALSE(line_safe("lp\nH evil"));
    EXPECT_FALSE(line_safe("lp\r"));
}

ControlFields fields() {
    return ControlFields{"pc1", "alice", nullptr, nullptr, false, 1, 'f', "C:\\DOCS\\A.TXT", "dfA456pc1"};
}

TEST(ControlFile, HasTheLinesInOrder) {
    ControlFields f = fields();
    f.job_class = "Z";
    f.job_name = "report";
    EXPECT_EQ(control_file_text(f),
              "Hpc1\nPalice\nJreport\nCZ\nLalice\nfdfA456pc1\nUdfA456pc1\nNC:\\DOCS\\A.TXT\n");
}

TEST(ControlFile, CopiesBannerAndTitle) {
    struct Case {
        const char* what;
        unsigned copies;
        char format;
        bool no_banner;
        // With no job name the J line carries the file's path. Zero copies drop the print lines
        // but keep U and N, and format p repeats the T line before each copy.
        std::string body;  // between the J line and the U line
    } cases[] = {
        {"three copies", 3, 'f', true, "fdfA456pc1\nfdfA456pc1\nfdfA456pc1\n"},
        {"no copies", 0, 'f', true, ""},
        {"banner without class", 1, 'v', false, "Lalice\nvdfA456pc1\n"},
        {"format p with its title", 2, 'p', true, "TC:\\DOCS\\A.TXT\npdfA456pc1\nTC:\\DOCS\\A.TXT\npdfA456pc1\n"},
    };
    for (const Case& c : cases) {
        ControlFields f = fields();
        f.copies = c.copies;
        f.format = c.format;
        f.no_banner = c.no_banner;
        EXPECT_EQ(control_file_text(f),
                  "Hpc1\nPalice\nJC:\\DOCS\\A.TXT\n" + c.body + "UdfA456pc1\nNC:\\DOCS\\A.TXT\n")
            << c.what;
    }
}

TEST(Refusal, TextOrNumberAndRest) {
    EXPECT_EQ(refusal_text("\1no such queue\n"), "1 no such queue");
    EXPECT_EQ(refusal_text("queue disabled\n"), "queue disabled");
    EXPECT_EQ(refusal_text("queue disabled\r\n"), "queue disabled");
    // The first byte has to be read as unsigned: a signed char would give -1 here, not 255.
    EXPECT_EQ(refusal_text("\xff" "x"), "255 x");
}

std::string listing_of(const std::string& bytes, std::size_t* used = nullptr) {
    std::string buffer(QueueListing::kSize, '\0');
    QueueListing l(buffer.data());
    l.add(bytes);
    std::size_t n = l.finish();
    if (used) *used = n;
    return buffer.substr(0, n);
}

TEST(QueueListing, LinesBecomeTextsEndingInABlank) {
    // The s suffix keeps the NULs inside the literal. Each line feed turns into a blank and a NUL,
    // and `finish` adds two more NULs, 8 bytes in all.
    EXPECT_EQ(listing_of("a\nb\n"), "a \0b \0\0\0"s);
    EXPECT_EQ(listing_of(""), "\0\0"s);
    EXPECT_EQ(listing_of("no newline"), "no newline\0\0"s);
}

TEST(QueueListing, PiecesJoinAcrossReads) {
    std::string buffer(QueueListing::kSize, '\0');
    QueueListing l(buffer.data());
    EXPECT_TRUE(l.add("ab"));
    EXPECT_TRUE(l.add("c\nd"));
    EXPECT_TRUE(l.add("\n"));
    EXPECT_EQ(buffer.substr(0, l.finish()), "abc \0d \0\0\0"s);
}

TEST(QueueListing, IsCutAt8190WithinItsBuffer) {
    // A guard byte after the 8192 shows that nothing is written past them.
    std::string buffer(QueueListing::kSize + 1, 'G');
    std::fill(buffer.begin(), buffer.begin() + QueueListing::kSize, '\0');
    QueueListing l(buffer.data());
    std::string line(99, 'x');
    line += '\n';
    bool more = true;
    int pieces = 0;
    // Each 100-byte line takes 101 bytes in the listing, so 81 lines fill 8181 and the 82nd meets
    // the cut. The bound of 200 ends the loop should `add` keep returning true.
    while (more && pieces < 200) {
        more = l.add(line);
        ++pieces;
    }
    EXPECT_FALSE(more);
    EXPECT_TRUE(l.cut());
    EXPECT_EQ(l.finish(), 8191u);
    EXPECT_EQ(buffer[8190], '\0');
    EXPECT_EQ(buffer[8192], 'G');
    EXPECT_FALSE(l.add("more"));
    // A line feed that meets the cut leaves its blank and the ending NUL.
    std::string exact(QueueListing::kSize + 1, 'G');
    std::fill(exact.begin(), exact.begin() + QueueListing::kSize, '\0');
    QueueListing m(exact.data());
    // The 8189 letters fill 0 to 8188, the blank lands on 8189, and the z finds no room.
    EXPECT_FALSE(m.add(std::string(8189, 'y') + "\nz"));
    EXPECT_EQ(exact[8189], ' ');
    EXPECT_EQ(exact[8190], '\0');
    EXPECT_EQ(exact[8192], 'G');
}

}  // namespace
