/*
 * Drives real EDIT controls by window messages and checks the text, positions and return values
 * they give back. The fixture makes a parent window and a fixed-width font; its make function puts
 * an edit of known width into that parent. The parent's procedure records the notification codes
 * in a shared list, which tests clear before the step they examine. The expected offsets and soft
 * breaks rest on ten characters fitting a line.
 */
#include "controls.h"
#include "dialog.h"
#include "wm_test_util.h"

#include "clipboard.h"
#include "gdi_objects.h"
#include "machine.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The codes sent by the edit, in order of arrival; a static procedure fills it, so it lives
// outside the fixture.
std::vector<WORD> g_codes;

LRESULT CALLBACK parent_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The low word is the control's id, which must match the 7 given in make; the high word is the
    // notification code.
    if (msg == WM_COMMAND && LOWORD(wp) == 7) g_codes.push_back(HIWORD(wp));
    return DefWindowProcA(hwnd, msg, wp, lp);
}

struct EditTest : wmtest::Fixture {
    HWND parent = 0;
    HFONT fixed = 0;
    void SetUp() override {
        wmtest::Fixture::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = parent_proc;
        wc.lpszClassName = "EditParent";
        RegisterClassA(&wc);
        parent = CreateWindowA("EditParent", "p", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0, 0, 0, nullptr);
        // Courier New at 13 pixels: every character 8 pixels wide.
        fixed = CreateFontA(-13, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New");
        g_codes.clear();
    }
    void TearDown() override {
        // Destroying the parent takes its child edits along, so no edit still holds the font when
        // it is deleted.
        DestroyWindow(parent);
        DeleteObject(fixed);
        wmtest::Fixture::TearDown();
    }
    // An edit whose text lines are 80 pixels (ten characters) wide.
    HWND make(DWORD style, const char* text = "") {
        // 84 pixels less a margin of 2 on each side leaves 80 for the text.
        HWND e = CreateWindowA("EDIT", text, WS_CHILD | WS_VISIBLE | style, 0, 0, 84, 60, parent,
                               static_cast<HMENU>(7), 0, nullptr);
        // Sent after creation, so the text given to CreateWindowA is laid out a second time in the
        // fixed font.
        SendMessageA(e, WM_SETFONT, static_cast<WPARAM>(fixed), 0);
        return e;
    }
    static std::string text_of(HWND e) {
        // One more than the length, because WM_GETTEXT counts the NUL in the buffer size; the
        // second resize drops it again.
        std::string s(static_cast<size_t>(SendMessageA(e, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
        s.resize(static_cast<size_t>(SendMessageA(e, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data()))));
        return s;
    }
};

TEST_F(EditTest, SoftBreaksComeWhereTheWidthAndFontWrapTheText) {
    struct Case {
        const char* text;
        const char* formatted;
    };
    // A soft break shows as CR CR LF, a real one as CR LF. In the first case "aaaa bbbb " fills
    // exactly ten characters, so "cccc" starts the next line. In the tab case five more characters
    // after pixel 64 would reach 104, past the 80 there are.
    const Case cases[] = {
        {"aaaa bbbb cccc", "aaaa bbbb \r\r\ncccc"},
        {"abcdefghijklmnop", "abcdefghij\r\r\nklmnop"},           // a long word breaks where it fills the line
        {"ab\r\ncd efgh ijkl mnop", "ab\r\ncd efgh \r\r\nijkl mnop"},  // a line end stays as it was
        {"a\tbbbbb c", "a\t\r\r\nbbbbb c"},                       // the tab reaches 64 pixels
        {"aaaaaaaaaa   bb", "aaaaaaaaaa   \r\r\nbb"},             // the blanks where it overflows stay on the line
        {"aaaaaaaaaa b", "aaaaaaaaaa \r\r\nb"},
        {"aaaaaaaaaa", "aaaaaaaaaa"},                               // exactly full
        {"", ""},
    };
    HWND e = make(ES_MULTILINE | ES_AUTOVSCROLL);
    for (const Case& c : cases) {
        SetWindowTextA(e, c.text);
        EXPECT_TRUE(SendMessageA(e, EM_FMTLINES, TRUE, 0));
        EXPECT_EQ(text_of(e), c.formatted) << c.text;
        // Switching the flag off must give the original back, which shows that soft breaks are not
        // stored in the text.
        SendMessageA(e, EM_FMTLINES, FALSE, 0);
        EXPECT_EQ(text_of(e), c.text);
    }
    // Made anew without wrapping (as a program switches word wrap), the
    // same text has no soft breaks.
    HWND nowrap = make(ES_MULTILINE | ES_AUTOHSCROLL | WS_HSCROLL, "aaaa bbbb cccc");
    SendMessageA(nowrap, EM_FMTLINES, TRUE, 0);
    EXPECT_EQ(text_of(nowrap), "aaaa bbbb cccc");
    EXPECT_EQ(SendMessageA(nowrap, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(EditTest, LinesAreCountedAndFoundInTheWrappedText) {
    // The lines run 0..2, 4..12 and 12..21: a CR LF takes two offsets between lines, a soft break
    // none.
    HWND e = make(ES_MULTILINE, "ab\r\ncd efgh ijkl mnop");
    EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, 0, 0), 0);
    EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, 1, 0), 4);
    EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, 2, 0), 12);
    EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, 3, 0), -1);
    EXPECT_EQ(SendMessageA(e, EM_LINELENGTH, 12, 0), 9);
    // Position 5 is inside the second line, whose 8 characters include the blank before the soft
    // break.
    EXPECT_EQ(SendMessageA(e, EM_LINELENGTH, 5, 0), 8);
    EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, 11, 0), 1);
    // An offset at a soft break counts as the start of the next line.
    EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, 12, 0), 2);
    EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, 2, 0), 0);  // the CR LF belongs to its line
    char buf[32] = {};
    *reinterpret_cast<WORD*>(buf) = sizeof buf;
    LRESULT n = SendMessageA(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buf));
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), "cd efgh ");
    // A single-line field is one line, whatever it holds.
    HWND s = make(ES_AUTOHSCROLL, "one two three four");
    EXPECT_EQ(SendMessageA(s, EM_GETLINECOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(s, EM_LINELENGTH, 0, 0), 18);
}

TEST_F(EditTest, AReplaceIsUndoneAndUndoingTwiceGivesItBack) {
    HWND e = make(ES_AUTOHSCROLL, "hello world");
    // The text a field is created with is no change to undo.
    EXPECT_FALSE(SendMessageA(e, EM_CANUNDO, 0, 0));
    SendMessageA(e, EM_SETSEL, 6, 11);
    SendMessageA(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("there"));
    EXPECT_EQ(text_of(e), "hello there");
    EXPECT_TRUE(SendMessageA(e, EM_CANUNDO, 0, 0));
    EXPECT_TRUE(SendMessageA(e, EM_UNDO, 0, 0));
    EXPECT_EQ(text_of(e), "hello world");
    DWORD a = 0, b = 0;
    SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(a, 6u);
    EXPECT_EQ(b, 11u);  // what was replaced is selected again
    // The first undo kept the state it replaced, so a second one swaps it back.
    SendMessageA(e, WM_UNDO, 0, 0);
    EXPECT_EQ(text_of(e), "hello there");
    // Typing is one change, however many characters.
    SendMessageA(e, EM_SETSEL, 11, 11);
    // The first character saves "hello there"; the others start where the last one ended, so they
    // join the same undo step.
    for (char c : std::string("!!!")) SendMessageA(e, WM_CHAR, static_cast<WPARAM>(c), 0);
    EXPECT_EQ(text_of(e), "hello there!!!");
    SendMessageA(e, EM_UNDO, 0, 0);
    EXPECT_EQ(text_of(e), "hello there");
    // WM_SETTEXT leaves nothing to undo.
    SetWindowTextA(e, "new");
    EXPECT_FALSE(SendMessageA(e, EM_CANUNDO, 0, 0));
}

TEST_F(EditTest, ChangesAreToldAndTheLimitsRefuseText) {
    machine::TempMachine m;
    // Set before any text goes in, since the cap is looked up whenever a replacement makes the
    // text grow.
    ASSERT_TRUE(machine::set_setting("edit.max_text", "20"));
    HWND e = make(ES_AUTOHSCROLL);
    SendMessageA(e, WM_CHAR, 'a', 0);
    EXPECT_EQ(g_codes, (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
    g_codes.clear();
    SendMessageA(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("bcdefghijklmno"));
    EXPECT_EQ(text_of(e), "abcdefghijklmno");
    // Past the space the machine gives an edit: EN_ERRSPACE, nothing taken.
    g_codes.clear();
    // 15 characters and 10 more make 25, over the cap of 20. The text limit is still at its large
    // default, so the cap is what refuses.
    SendMessageA(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("0123456789"));
    EXPECT_EQ(g_codes, (std::vector<WORD>{EN_ERRSPACE}));
    EXPECT_EQ(text_of(e), "abcdefghijklmno");
    // 22 characters are over the cap too, and WM_SETTEXT reports it by returning FALSE.
    EXPECT_FALSE(SendMessageA(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("0123456789012345678901")));
    EXPECT_EQ(text_of(e), "abcdefghijklmno");
    // Past the text limit typing is refused with EN_MAXTEXT.
    SendMessageA(e, EM_LIMITTEXT, 16, 0);
    g_codes.clear();
    // The refused WM_SETTEXT must have restored the caret; had it left everything selected, this
    // character would replace the text. It brings the length to exactly 16, which is allowed, and
    // the next would make 17.
    SendMessageA(e, WM_CHAR, 'p', 0);
    SendMessageA(e, WM_CHAR, 'q', 0);
    EXPECT_EQ(text_of(e), "abcdefghijklmnop");
    EXPECT_EQ(g_codes, (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_MAXTEXT}));
    EXPECT_EQ(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 16);
}

TEST_F(EditTest, CutCopyAndPasteGoThroughTheClipboard) {
    HWND e = make(ES_AUTOHSCROLL, "abc");
    // An end of -1 stands for the end of the text, so this selects all of it.
    SendMessageA(e, EM_SETSEL, 0, -1);
    SendMessageA(e, WM_CUT, 0, 0);
    EXPECT_EQ(text_of(e), "");
    SendMessageA(e, WM_PASTE, 0, 0);
    // Each paste leaves the caret behind what it put in, so the second one follows the first.
    SendMessageA(e, WM_PASTE, 0, 0);
    EXPECT_EQ(text_of(e), "abcabc");
    SendMessageA(e, EM_SETSEL, 1, 2);
    SendMessageA(e, WM_COPY, 0, 0);
    SendMessageA(e, EM_SETSEL, 6, 6);
    SendMessageA(e, WM_PASTE, 0, 0);
    EXPECT_EQ(text_of(e), "abcabcb");
    SendMessageA(e, EM_SETSEL, 0, 3);
    SendMessageA(e, WM_CLEAR, 0, 0);
    EXPECT_EQ(text_of(e), "abcb");
    // A read-only field refuses changes but still copies.
    SendMessageA(e, EM_SETREADONLY, TRUE, 0);
    SendMessageA(e, WM_CHAR, 'z', 0);
    SendMessageA(e, WM_PASTE, 0, 0);
    EXPECT_EQ(text_of(e), "abcb");
    // The field's window text follows what it shows.
    EXPECT_EQ(win::window_text(e), "abcb");
}

TEST_F(EditTest, KeysMoveTheCaretAndExtendTheSelection) {
    HWND e = make(ES_MULTILINE, "abcd\r\nefgh");
    SetFocus(e);
    SendMessageA(e, EM_SETSEL, 0, 0);
    SendMessageA(e, WM_KEYDOWN, VK_END, 0);
    // The caret goes from 4 to 6, across both characters of the CR LF.
    SendMessageA(e, WM_KEYDOWN, VK_RIGHT, 0);  // over the line end at once
    DWORD a = 0, b = 0;
    SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(b, 6u);
    // The caret is at the left edge of the second line, so Up lands at the left edge of the first,
    // offset 0.
    SendMessageA(e, WM_KEYDOWN, VK_UP, 0);
    SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(b, 0u);
    SendMessageA(e, WM_CHAR, VK_BACK, 0);
    EXPECT_EQ(text_of(e), "abcd\r\nefgh");  // nothing before the start
    SendMessageA(e, EM_SETSEL, 6, 6);
    SendMessageA(e, WM_CHAR, VK_BACK, 0);     // the line end goes whole
    EXPECT_EQ(text_of(e), "abcdefgh");
    // Removing the line end left the caret at 4, so Enter puts the CR LF back in the same place.
    SendMessageA(e, WM_CHAR, '\r', 0);
    EXPECT_EQ(text_of(e), "abcd\r\nefgh");
    // Other bits may be set as well, so the answer is masked to the two under test.
    EXPECT_EQ(SendMessageA(e, WM_GETDLGCODE, 0, 0) & (DLGC_WANTCHARS | DLGC_HASSETSEL), DLGC_WANTCHARS | DLGC_HASSETSEL);
}

}  // namespace
