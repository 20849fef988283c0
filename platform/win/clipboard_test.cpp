/*
 * Takes one text through the clipboard's whole cycle, checking on the way what works only while it
 * is open and that a second thread is kept out.
 */
#include "clipboard.h"
#include "global_memory.h"
#include "wm_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

HGLOBAL text_block(const char* text) {
    // The extra byte is for the NUL, which the copy below includes.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(std::strlen(text) + 1));
    std::memcpy(GlobalLock(h), text, std::strlen(text) + 1);
    GlobalUnlock(h);
    return h;
}

TEST(Clipboard, TextGoesInAndComesOutWhileOpen) {
    win::journal_clear();
    ASSERT_TRUE(OpenClipboard(0));
    ASSERT_TRUE(EmptyClipboard());
    // The block now belongs to the clipboard, so the test does not free it.
    EXPECT_TRUE(SetClipboardData(CF_TEXT, text_block("copied line\r\n")));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_OEMTEXT));
    EXPECT_EQ(GetClipboardData(CF_TEXT), 0u);  // not open
    // Another thread cannot open it while it is open here.
    ASSERT_TRUE(OpenClipboard(0));
    BOOL other = TRUE;
    // Opening goes by thread, so the refusal needs a real second thread; the join makes its result
    // ready to read.
    std::thread([&] { other = OpenClipboard(0); }).join();
    EXPECT_FALSE(other);
    HANDLE h = GetClipboardData(CF_TEXT);
    ASSERT_TRUE(h);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(h))), "copied line\r\n");
    GlobalUnlock(static_cast<HGLOBAL>(h));
    EXPECT_EQ(EnumClipboardFormats(0), CF_TEXT);
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), 0u);
    // This frees the block behind h, which must not be used afterwards.
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(CountClipboardFormats(), 0);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
    // The journal holds the line end in escaped form.
    EXPECT_FALSE(win::journal_find("clipboard CF_TEXT \"copied line\\r\\n\"").empty());
}

}  // namespace
