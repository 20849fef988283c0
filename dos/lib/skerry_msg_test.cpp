// The shipped catalogue: every number the DOS tools print has an entry that
// reads cleanly, and no text holds a lone '%'.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "msg_catalogue.h"
#include "status_text.h"

namespace fs = std::filesystem;

namespace {

// Numbers passed as literals to msg_print anywhere in the DOS sources.
std::set<unsigned> numbers_in_sources() {
    std::set<unsigned> out;
    // Only a decimal literal standing alone in the parentheses matches, so msg_print(437) counts
    // and msg_print(m) does not. The numbers print_status_text passes in a variable come from
    // status_numbers instead.
    std::regex call(R"(msg_print\s*\(\s*([0-9]+)\s*\))");
    for (const auto& e : fs::recursive_directory_iterator(fs::path(SK_SOURCE_DIR) / "dos")) {
        if (!e.is_regular_file() || e.path().extension() != ".cpp") continue;
        std::string name = e.path().filename().string();
        if (name.size() > 9 && name.ends_with("_test.cpp")) continue;
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
            out.insert(static_cast<unsigned>(std::stoul((*it)[1].str())));
    }
    return out;
}

// Numbers the status-text tables can print.
std::set<unsigned> status_numbers() {
    // The lead-in print_status_text prints first; status_text_message does not return it, so the
    // set starts with it.
    std::set<unsigned> out{4555};
    // The range runs past both ends of the tables, so the fallbacks 4933, 4972 and 4899 are
    // collected too. A return of 0 means no text and is dropped.
    for (int kind = 0; kind <= 3; ++kind)
        for (int v = -1; v <= 300; ++v)
            if (unsigned n = status_text_message(kind, v)) out.insert(n);
    return out;
}

class ShippedCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("MORAVMSG", SK_BIN_DIR, 1);
        ASSERT_EQ(msg_file_open("skerry.msg"), 0) << "skerry.msg is not in " << SK_BIN_DIR;
    }
    void TearDown() override {
        msg_file_close();
        ::unsetenv("MORAVMSG");
    }
    void expect_entry(unsigned n) {
        char buf[512];
        int rc = msg_file_read(n, buf, sizeof buf);
        EXPECT_GE(rc, 0) << "message " << n;
        // The buffer has no initial contents, so it is scanned only when the read succeeded.
        for (const char* p = buf; rc >= 0 && *p; ++p) {
            if (*p != '%') continue;
            // "5%% off" passes because the first '%' is followed by its twin; "5% off" fails on
            // the blank.
            EXPECT_EQ(p[1], '%') << "lone '%' in message " << n;
            ++p;
        }
    }
};

TEST_F(ShippedCatalogue, EveryPrintedNumberHasAnEntry) {
    std::set<unsigned> nums = numbers_in_sources();
    for (unsigned n : nums) expect_entry(n);
}

TEST_F(ShippedCatalogue, EveryStatusTextHasAnEntry) {
    std::set<unsigned> nums = status_numbers();
    // The tables give 104 different numbers and the lead-in makes 105, so losing a block of them
    // shows here.
    EXPECT_GT(nums.size(), 100u);
    for (unsigned n : nums) expect_entry(n);
}

TEST_F(ShippedCatalogue, EntriesAreUnique) {
    std::ifstream in(fs::path(SK_SOURCE_DIR) / "dos" / "lib" / "skerry.msg", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    // Matches the head of an entry up to its opening quote, such as $$4945 ".
    std::regex head(R"(\$\$ *([0-9]+) *")");
    std::set<unsigned> seen;
    size_t count = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), head), end; it != end; ++it) {
        unsigned n = static_cast<unsigned>(std::stoul((*it)[1].str()));
        EXPECT_TRUE(seen.insert(n).second) << "message " << n << " twice";
        ++count;
    }
    // A source file that did not open gives an empty text and no matches, which would otherwise
    // pass as having no duplicates.
    EXPECT_GT(count, 900u);
}

}  // namespace
