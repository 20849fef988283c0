/*
 * Checks the string type and its helpers through their public calls, mostly at the edges: shared
 * empty text, embedded NULs, assignment from a string's own buffer, and counts outside the text.
 * The tests share no objects, so they can run in any order. The last one also needs string
 * resources that the running module can supply.
 */
#include "afx_string.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {

TEST(CString, CopiesAreDeepAndEmptyStringsShareNoWrites) {
    CString a("abc");
    CString b = a;
    b.SetAt(0, 'X');
    EXPECT_STREQ(a, "abc");
    EXPECT_STREQ(b, "Xbc");
    CString empty, other;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(static_cast<LPCSTR>(empty), static_cast<LPCSTR>(other));  // the one shared empty text
    // Asking for 0 characters must still allocate; otherwise the write of 'q' would show up in
    // `other` as well.
    LPSTR p = empty.GetBuffer(0);
    EXPECT_NE(p, static_cast<LPCSTR>(other)) << "a buffer to write into is never the shared text";
    p[0] = 'q';
    empty.ReleaseBuffer(1);
    EXPECT_STREQ(empty, "q");
    EXPECT_STREQ(other, "");
}

TEST(CString, HoldsEmbeddedNulsWithinItsLength) {
    // The length has to be given: from the literal alone the constructor would stop at the NUL and
    // hold one character.
    CString s("a\0b", 3);
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s.GetAt(2), 'b');
    EXPECT_EQ(s.Find('b'), 2);
    EXPECT_FALSE(s == CString("a"));
}

TEST(CString, ConcatenatesAndAssignsFromItself) {
    CString s("abc");
    // Source and target are the same buffer, which takes the copying branch of append.
    s += s;
    EXPECT_STREQ(s, "abcabc");
    s = s.Mid(2, 3);
    EXPECT_STREQ(s, "cab");
    // The pointer lies one character into "cab", so assign must copy "ab" aside before it
    // overwrites the buffer.
    s = static_cast<LPCSTR>(s) + 1;  // a part of its own text
    EXPECT_STREQ(s, "ab");
    EXPECT_STREQ('<' + s + '>', "<ab>");
    EXPECT_STREQ("x" + s + "y", "xaby");
    CString r(' ', 3);
    EXPECT_STREQ(r, "   ");
}

TEST(CString, CutsAtItsEdgesWithoutOverrun) {
    CString s("hello");
    struct Case {
        int first, count;
        // A start at or past the end gives nothing, a negative start counts as 0 without
        // shortening the count, and a count of 0 or less gives nothing.
        const char* want;
    } cases[] = {{0, 2, "he"}, {3, 10, "lo"}, {5, 1, ""}, {9, 1, ""}, {-3, 2, "he"}, {1, 0, ""}, {1, -4, ""}};
    for (const auto& c : cases) EXPECT_STREQ(s.Mid(c.first, c.count), c.want) << c.first << "," << c.count;
    EXPECT_STREQ(s.Left(-1), "");
    EXPECT_STREQ(s.Left(99), "hello");
    EXPECT_STREQ(s.Right(3), "llo");
    EXPECT_STREQ(s.Right(99), "hello");
    EXPECT_STREQ(s.Mid(2), "llo");
}

TEST(CString, FindsAndSpans) {
    CString s("a;b;;c");
    EXPECT_EQ(s.Find(';'), 1);
    EXPECT_EQ(s.ReverseFind(';'), 4);
    EXPECT_EQ(s.Find(";;"), 3);
    EXPECT_EQ(s.Find("x"), -1);
    EXPECT_EQ(s.FindOneOf("cb"), 2);
    EXPECT_STREQ(s.SpanExcluding(";"), "a");
    // Two blanks and a tab are taken; 'x' ends the run, so the blank after it is left out.
    EXPECT_STREQ(CString("  \tx ").SpanIncluding(" \t"), "  \t");
}

TEST(CString, ComparesBytesCaseBlindAndByWordSort) {
    EXPECT_LT(CString("ABC").Compare("abc"), 0);
    EXPECT_EQ(CString("ABC").CompareNoCase("abc"), 0);
    // The ANSI set's accented letters fold too.
    EXPECT_EQ(CString("\xC9t\xC9").CompareNoCase("\xE9t\xE9"), 0);
    EXPECT_NE(CString("ab").CompareNoCase("abc"), 0);
    EXPECT_LT(CString("ab").CompareNoCase("abc"), 0);
    EXPECT_TRUE(CString("a") < CString("b"));
    EXPECT_TRUE(CString("x") == "x");
    EXPECT_TRUE("y" != CString("x"));
    // Windows' word sort orders letters before their case: B after a,
    // where the bytes put it first.
    EXPECT_GT(CString("B").Collate("a"), 0);
    // By bytes 'B' is 0x42 and 'a' is 0x61, the reverse of the order Collate gives.
    EXPECT_LT(CString("B").Compare("a"), 0);
}

TEST(CString, ChangesCaseAndTrims) {
    // The literal is split because 'd' is a hex digit and would otherwise be read as part of the
    // \xE9 escape.
    CString s(" \tMix\xE9" "d \r\n");
    s.TrimLeft();
    s.TrimRight();
    EXPECT_STREQ(s, "Mix\xE9" "d");
    s.MakeUpper();
    EXPECT_STREQ(s, "MIX\xC9" "D");
    s.MakeLower();
    EXPECT_STREQ(s, "mix\xE9" "d");
    s.MakeReverse();
    EXPECT_STREQ(s, "d\xE9xim");
}

TEST(CString, BuffersKeepTheirTextAndTakeTheirLength) {
    CString s("abc");
    LPSTR p = s.GetBuffer(10);
    EXPECT_STREQ(p, "abc");
    std::strcpy(p, "abcdefghij");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 10);
    s.GetBufferSetLength(2);
    EXPECT_STREQ(s, "ab");
    s.GetBuffer(4);
    // The room is 16 from the first allocation, so 99 is cut to 16.
    s.ReleaseBuffer(99);  // never past the room it has
    EXPECT_LE(s.GetLength(), 16);
}

TEST(CString, LayoutIsTheTextItsLengthAndItsRoom) {
    CString s("four");
    const char* raw = reinterpret_cast<const char*>(&s);
    const char* text = nullptr;
    int length = 0;
    std::memcpy(&text, raw, sizeof text);
    // The length must directly follow the pointer, as code built apart reads the object by these
    // offsets.
    std::memcpy(&length, raw + sizeof(char*), sizeof length);
    EXPECT_EQ(text, static_cast<LPCSTR>(s));
    EXPECT_EQ(length, 4);
}

TEST(AfxFormatStrings, FillsNumberedPlaces) {
    CString out;
    LPCSTR args[] = {"one", "two"};
    // With two arguments "%3" becomes nothing, which leaves two blanks before "missing".
    AfxFormatStrings(out, "%2 before %1, %1 again; %3 missing, 100%% and %x stay", args, 2);
    EXPECT_STREQ(out, "two before one, one again;  missing, 100%% and %x stay");
    AfxFormatStrings(out, "ends with %", args, 2);
    EXPECT_STREQ(out, "ends with %");
}

TEST(AfxExtractSubString, SplitsDocumentStrings) {
    CString out;
    // The leading separator makes part 0 empty, yet present, so the call succeeds.
    EXPECT_TRUE(AfxExtractSubString(out, "\nARP\nARP", 0));
    EXPECT_STREQ(out, "");
    EXPECT_TRUE(AfxExtractSubString(out, "\nARP\nARP", 1));
    EXPECT_STREQ(out, "ARP");
    EXPECT_TRUE(AfxExtractSubString(out, "\nARP\nARP", 2));
    EXPECT_FALSE(AfxExtractSubString(out, "\nARP\nARP", 3));
    EXPECT_STREQ(out, "");
}

TEST(CString, LoadsTheCallersStrings) {
    CString s("kept");
    // Ids 101 and 102 must resolve to the texts expected here, and 9999 to none.
    EXPECT_TRUE(s.LoadString(101));
    EXPECT_STREQ(s, "Create a new session\nNew");
    EXPECT_FALSE(s.LoadString(9999));
    EXPECT_STREQ(s, "Create a new session\nNew") << "a missing string leaves the text as it was";
    CString out;
    AfxFormatString2(out, 102, "A", "B");
    EXPECT_STREQ(out, "Unable to open \"A\" (B).");
}

}  // namespace
