// CString: the framework's text object. Its layout is fixed, because a
// DLL export takes it by value from callers built apart from the DLL (the
// mail library's configuration entry): the text (never null: an empty
// string points at one shared empty text), its length and the room
// allocated for it (0 for the shared empty text). Copies are deep; the
// text always ends in a NUL, and may hold NULs of its own within its
// length. Case mapping and comparison without regard to case use the ANSI
// character set, as the window system's AnsiUpper and lstrcmpi do.
#pragma once

#include "win_types.h"

#include <cstddef>

class CString {
public:
    CString();
    CString(const CString& other);
    CString(LPCSTR text);              // null gives the empty string
    CString(LPCSTR text, int length);  // exactly `length` characters
    CString(char c, int repeat = 1);
    ~CString();

    int GetLength() const { return m_nDataLength; }
    bool IsEmpty() const { return m_nDataLength == 0; }
    void Empty();
    char GetAt(int index) const { return m_pchData[index]; }
    char operator[](int index) const { return m_pchData[index]; }
    void SetAt(int index, char c) { m_pchData[index] = c; }
    operator LPCSTR() const { return m_pchData; }

    const CString& operator=(const CString& other);
    const CString& operator=(LPCSTR text);
    const CString& operator=(char c);
    const CString& operator+=(const CString& other);
    const CString& operator+=(LPCSTR text);
    const CString& operator+=(char c);
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCSTR b);
    friend CString operator+(LPCSTR a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);

    // Byte by byte; the same with the ANSI letters' case ignored; and by
    // Windows' word sort (lstrcmp).
    int Compare(LPCSTR other) const;
    int CompareNoCase(LPCSTR other) const;
    int Collate(LPCSTR other) const;

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(LPCSTR set) const;
    CString SpanExcluding(LPCSTR set) const;

    void MakeUpper();
    void MakeLower();
    void MakeReverse();
    void TrimLeft();   // blanks, tabs and line ends
    void TrimRight();

    // Positions from 0; -1 when not found.
    int Find(char c) const;
    int Find(LPCSTR sub) const;
    int ReverseFind(char c) const;
    int FindOneOf(LPCSTR set) const;

    // Room for at least `min_length` characters, kept across the call; the
    // caller writes into it and then gives the length back (-1: up to the
    // first NUL).
    LPSTR GetBuffer(int min_length);
    void ReleaseBuffer(int new_length = -1);
    LPSTR GetBufferSetLength(int new_length);

    // The string resource `id` of the caller's module (the module whose code
    // calls, else the running application's), at most 255 characters as a
    // 16-bit program's buffer takes them; false (and the string unchanged)
    // when there is none.
    BOOL LoadString(UINT id);
    // The same from a named module.
    BOOL LoadString(HINSTANCE module, UINT id);

private:
    void assign(const char* text, int length);
    void append(const char* text, int length);
    void reserve_for(int length, bool keep);
    void release();

    char* m_pchData;
    int m_nDataLength;
    int m_nAllocLength;
};

static_assert(sizeof(CString) == sizeof(char*) + 2 * sizeof(int), "CString's layout is fixed");

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCSTR b);
bool operator==(LPCSTR a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, LPCSTR b);
bool operator!=(LPCSTR a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, LPCSTR b);
bool operator>(const CString& a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator>=(const CString& a, const CString& b);

// Texts with numbered places: each "%1" to "%9" of the string resource
// `id` (of the caller's module) becomes the matching argument; "%%" stays
// as it is written. A place with no argument is left empty.
void AfxFormatString1(CString& out, UINT id, LPCSTR arg1);
void AfxFormatString2(CString& out, UINT id, LPCSTR arg1, LPCSTR arg2);
// The same on a text the caller already has.
void AfxFormatStrings(CString& out, LPCSTR format, LPCSTR const* args, int count);

// The n-th (from 0) of the parts of `full` that `separator` divides;
// false when there are fewer parts (the document strings use '\n').
BOOL AfxExtractSubString(CString& out, LPCSTR full, int index, char separator = '\n');
