/*
 * Implements a text type that copies deeply, and the resource-text helpers built on it.
 * Constructors start on the shared empty text and pass their input to assign; += goes through
 * append, and both get room from reserve_for. An allocated length of 0 marks the shared text,
 * which must be neither written nor freed. Loops over the text are bounded by its stored length,
 * while LPCSTR arguments end at their first NUL. Writing from outside is a pair of calls:
 * GetBuffer, then ReleaseBuffer to set the length.
 */
#include "afx_string.h"

#include "afx_module.h"
#include "ansi_case.h"
#include "collation.h"
#include "string_table.h"

#include <cstring>
#include <new>

namespace {

// The text every empty string points at: never written, never freed.
char g_empty[1] = {0};

int text_length(LPCSTR text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

// Bytes compare as unsigned, so 0xE9 sorts above 'z'. When one text begins the other, the shorter
// is less: "ab" against "abc" agrees for n = 2, and the lengths give -1.
int compare_bytes(const char* a, int na, const char* b, int nb, bool fold) {
    int n = na < nb ? na : nb;
    for (int i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (fold) ca = win::ansi_lower(ca), cb = win::ansi_lower(cb);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return na == nb ? 0 : na < nb ? -1 : 1;
}

}  // namespace

CString::CString() : m_pchData(g_empty), m_nDataLength(0), m_nAllocLength(0) {}

CString::CString(const CString& other) : CString() { assign(other.m_pchData, other.m_nDataLength); }

CString::CString(LPCSTR text) : CString() { assign(text, text_length(text)); }

CString::CString(LPCSTR text, int length) : CString() {
    if (text && length > 0) assign(text, length);
}

CString::CString(char c, int repeat) : CString() {
    if (repeat <= 0) return;
    reserve_for(repeat, false);
    std::memset(m_pchData, c, static_cast<size_t>(repeat));
    m_nDataLength = repeat;
    m_pchData[repeat] = 0;
}

CString::~CString() { release(); }

void CString::release() {
    if (m_nAllocLength) delete[] m_pchData;
    m_pchData = g_empty;
    m_nDataLength = 0;
    m_nAllocLength = 0;
}

// Room for `length` characters and the NUL; `keep` keeps what is there.
void CString::reserve_for(int length, bool keep) {
    // The second test makes a string still on g_empty allocate, even for length 0. On this early
    // return the old text and length stand whatever `keep` says, so callers set them afterwards.
    if (length <= m_nAllocLength && m_nAllocLength) return;
    int room = length < 16 ? 16 : length;
    // Allocating before freeing leaves the string as it was if new throws. The NUL's byte is not
    // counted in the room: length 5 gives room 16 in 17 bytes.
    char* p = new char[static_cast<size_t>(room) + 1];
    int kept = keep ? m_nDataLength : 0;
    if (kept) std::memcpy(p, m_pchData, static_cast<size_t>(kept));
    p[kept] = 0;
    if (m_nAllocLength) delete[] m_pchData;
    m_pchData = p;
    m_nAllocLength = room;
    m_nDataLength = kept;
}

void CString::assign(const char* text, int length) {
    if (length <= 0 || !text) {
        // An owned buffer is emptied but kept for reuse; g_empty must not be written.
        if (m_nAllocLength) {
            m_nDataLength = 0;
            m_pchData[0] = 0;
        }
        return;
    }
    // `text` may lie in this string's own buffer, which reserve_for could free and memcpy must not
    // overlap. The copy has its own block, so the second assign takes the plain path.
    if (text >= m_pchData && text <= m_pchData + m_nDataLength) {
        CString copy(text, length);  // assigning a part of itself
        assign(copy.m_pchData, copy.m_nDataLength);
        return;
    }
    reserve_for(length, false);
    std::memcpy(m_pchData, text, static_cast<size_t>(length));
    m_nDataLength = length;
    m_pchData[length] = 0;
}

void CString::append(const char* text, int length) {
    if (length <= 0 || !text) return;
    if (text >= m_pchData && text <= m_pchData + m_nDataLength) {
        CString copy(text, length);
        append(copy.m_pchData, copy.m_nDataLength);
        return;
    }
    int total = m_nDataLength + length;
    // Growing by half again spares a run of += from reallocating each time: 10 characters plus 10
    // make 20, and room for 30.
    if (total > m_nAllocLength) reserve_for(total + total / 2, true);
    std::memcpy(m_pchData + m_nDataLength, text, static_cast<size_t>(length));
    m_nDataLength = total;
    m_pchData[total] = 0;
}

// Gives the buffer back, where assigning an empty text keeps it.
void CString::Empty() { release(); }

const CString& CString::operator=(const CString& other) {
    if (this != &other) assign(other.m_pchData, other.m_nDataLength);
    return *this;
}
const CString& CString::operator=(LPCSTR text) {
    assign(text, text_length(text));
    return *this;
}
const CString& CString::operator=(char c) {
    assign(&c, 1);
    return *this;
}
const CString& CString::operator+=(const CString& other) {
    append(other.m_pchData, other.m_nDataLength);
    return *this;
}
const CString& CString::operator+=(LPCSTR text) {
    append(text, text_length(text));
    return *this;
}
const CString& CString::operator+=(char c) {
    append(&c, 1);
    return *this;
}

CString operator+(const CString& a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, LPCSTR b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(LPCSTR a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, char b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(char a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}

// This side counts by stored length, `other` up to its first NUL, so a three-character "a\0b"
// compares greater than "a".
int CString::Compare(LPCSTR other) const {
    return compare_bytes(m_pchData, m_nDataLength, other ? other : "", text_length(other), false);
}
int CString::CompareNoCase(LPCSTR other) const {
    return compare_bytes(m_pchData, m_nDataLength, other ? other : "", text_length(other), true);
}
int CString::Collate(LPCSTR other) const { return lstrcmp(m_pchData, other ? other : ""); }

bool operator==(const CString& a, const CString& b) {
    return a.GetLength() == b.GetLength() && std::memcmp(static_cast<LPCSTR>(a), static_cast<LPCSTR>(b),
                                                         static_cast<size_t>(a.GetLength())) == 0;
}
bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, LPCSTR b) { return !(a == b); }
bool operator!=(LPCSTR a, const CString& b) { return !(a == b); }
bool operator<(const CString& a, const CString& b) {
    return compare_bytes(a, a.GetLength(), b, b.GetLength(), false) < 0;
}
bool operator<(const CString& a, LPCSTR b) { return a.Compare(b) < 0; }
bool operator>(const CString& a, const CString& b) { return b < a; }
bool operator<=(const CString& a, const CString& b) { return !(b < a); }
bool operator>=(const CString& a, const CString& b) { return !(a < b); }

CString CString::Mid(int first) const { return Mid(first, m_nDataLength - (first < 0 ? 0 : first)); }

CString CString::Mid(int first, int count) const {
    if (first < 0) first = 0;
    if (first >= m_nDataLength || count <= 0) return CString();
    // Written as a subtraction because first + count could overflow. On "hello", Mid(3, 10) cuts
    // the count to 2 and gives "lo".
    if (count > m_nDataLength - first) count = m_nDataLength - first;
    return CString(m_pchData + first, count);
}
CString CString::Left(int count) const { return Mid(0, count); }
CString CString::Right(int count) const {
    if (count <= 0) return CString();
    if (count > m_nDataLength) count = m_nDataLength;
    return CString(m_pchData + m_nDataLength - count, count);
}

// strchr also matches the set's own terminator, so a NUL in the text is tested for first. It ends
// the run here, while SpanExcluding runs on over it.
CString CString::SpanIncluding(LPCSTR set) const {
    int n = 0;
    while (n < m_nDataLength && m_pchData[n] && std::strchr(set, m_pchData[n])) ++n;
    return Left(n);
}
CString CString::SpanExcluding(LPCSTR set) const {
    int n = 0;
    while (n < m_nDataLength && !(m_pchData[n] && std::strchr(set, m_pchData[n]))) ++n;
    return Left(n);
}

void CString::MakeUpper() {
    for (int i = 0; i < m_nDataLength; ++i)
        m_pchData[i] = static_cast<char>(win::ansi_upper(static_cast<unsigned char>(m_pchData[i])));
}
void CString::MakeLower() {
    for (int i = 0; i < m_nDataLength; ++i)
        m_pchData[i] = static_cast<char>(win::ansi_lower(static_cast<unsigned char>(m_pchData[i])));
}
void CString::MakeReverse() {
    for (int i = 0, j = m_nDataLength - 1; i < j; ++i, --j) {
        char t = m_pchData[i];
        m_pchData[i] = m_pchData[j];
        m_pchData[j] = t;
    }
}

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

void CString::TrimLeft() {
    int n = 0;
    while (n < m_nDataLength && is_blank(m_pchData[n])) ++n;
    if (n) {
        // The ranges overlap, hence memmove. With n above 0 the string has characters, and so a
        // buffer of its own to write.
        std::memmove(m_pchData, m_pchData + n, static_cast<size_t>(m_nDataLength - n));
        m_nDataLength -= n;
        m_pchData[m_nDataLength] = 0;
    }
}
void CString::TrimRight() {
    int n = m_nDataLength;
    while (n > 0 && is_blank(m_pchData[n - 1])) --n;
    if (n != m_nDataLength) {
        m_nDataLength = n;
        m_pchData[n] = 0;
    }
}

int CString::Find(char c) const {
    for (int i = 0; i < m_nDataLength; ++i)
        if (m_pchData[i] == c) return i;
    return -1;
}
int CString::Find(LPCSTR sub) const {
    int n = text_length(sub);
    if (n == 0) return 0;
    for (int i = 0; i + n <= m_nDataLength; ++i)
        if (std::memcmp(m_pchData + i, sub, static_cast<size_t>(n)) == 0) return i;
    return -1;
}
int CString::ReverseFind(char c) const {
    for (int i = m_nDataLength - 1; i >= 0; --i)
        if (m_pchData[i] == c) return i;
    return -1;
}
int CString::FindOneOf(LPCSTR set) const {
    for (int i = 0; i < m_nDataLength; ++i)
        if (m_pchData[i] && std::strchr(set, m_pchData[i])) return i;
    return -1;
}

LPSTR CString::GetBuffer(int min_length) {
    if (min_length < m_nDataLength) min_length = m_nDataLength;
    // The second test gives even GetBuffer(0) on an empty string its own buffer. The pointer lasts
    // until the string next reallocates or frees its text.
    if (min_length > m_nAllocLength || !m_nAllocLength) reserve_for(min_length, true);
    return m_pchData;
}

void CString::ReleaseBuffer(int new_length) {
    if (!m_nAllocLength) return;  // the shared empty text was never handed out for writing
    // The search stops at the room's end, so a buffer filled without a NUL gets its full length,
    // and the NUL written below lands in the extra byte.
    if (new_length < 0) new_length = static_cast<int>(strnlen(m_pchData, static_cast<size_t>(m_nAllocLength)));
    if (new_length > m_nAllocLength) new_length = m_nAllocLength;
    m_nDataLength = new_length;
    m_pchData[new_length] = 0;
}

LPSTR CString::GetBufferSetLength(int new_length) {
    if (new_length < 0) new_length = 0;
    GetBuffer(new_length);
    m_nDataLength = new_length;
    m_pchData[new_length] = 0;
    return m_pchData;
}

// The return address must be read in the function that outside code calls; read one call deeper,
// it would point into this code. AfxFormatString1 and AfxFormatString2 read it themselves for the
// same reason.
BOOL CString::LoadString(UINT id) { return LoadString(afx::resource_module(__builtin_return_address(0)), id); }

BOOL CString::LoadString(HINSTANCE module, UINT id) {
    char buffer[256];
    int n = LoadStringA(module, id, buffer, sizeof buffer);
    // A count of 0 covers a missing id and an empty string alike.
    if (n <= 0) return FALSE;
    assign(buffer, n);
    return TRUE;
}

void AfxFormatStrings(CString& out, LPCSTR format, LPCSTR const* args, int count) {
    // Built apart from `out`, since `format` or an argument may point into its text.
    CString r;
    for (const char* p = format ? format : ""; *p; ++p) {
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
            // '1' becomes index 0. One digit is read, so "%12" gives the first argument and then
            // '2'. A '%' at the very end sees the NUL in p[1] and is copied.
            int n = p[1] - '1';
            if (n < count && args[n]) r += args[n];
            ++p;
        } else {
            r += *p;
        }
    }
    out = r;
}

void AfxFormatString1(CString& out, UINT id, LPCSTR arg1) {
    CString format;
    format.LoadString(afx::resource_module(__builtin_return_address(0)), id);
    LPCSTR args[] = {arg1};
    AfxFormatStrings(out, format, args, 1);
}

void AfxFormatString2(CString& out, UINT id, LPCSTR arg1, LPCSTR arg2) {
    CString format;
    format.LoadString(afx::resource_module(__builtin_return_address(0)), id);
    LPCSTR args[] = {arg1, arg2};
    AfxFormatStrings(out, format, args, 2);
}

BOOL AfxExtractSubString(CString& out, LPCSTR full, int index, char separator) {
    out.Empty();
    if (!full) return FALSE;
    const char* p = full;
    // Each pass steps over one separator: in "\nARP\nARP", index 1 leaves p at the first 'A', and
    // index 3 fails on its third search. A negative index takes the first part, as 0 does.
    for (; index > 0; --index) {
        p = std::strchr(p, separator);
        if (!p) return FALSE;
        ++p;
    }
    const char* end = std::strchr(p, separator);
    // The last part has no separator after it and runs to the NUL. An empty part still counts as
    // found.
    out = CString(p, end ? static_cast<int>(end - p) : text_length(p));
    return TRUE;
}
