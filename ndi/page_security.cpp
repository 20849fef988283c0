// Security: central authentication and the default permissions, one box
// for each of the mask's nine bits.
#include "page_kit.h"

#include "dialog.h"

#include <algorithm>

namespace ndi::pages {

namespace {

constexpr int kCentral = 1050, kServer = 1053;
// Box 1040 + n stands for bit n: 1048 owner read ... 1040 other execute.
constexpr int kFirstMaskBox = 1040;

const DWORD kHelp[] = {1050, 200, 1053, 210, 1048, 220, 1047, 221, 1046, 222, 1045, 223,
                       1044, 224, 1043, 225, 1042, 226, 1041, 227, 1040, 228, 0, 0};

void fill(HWND page, const SKERRY_CONFIG& c) {
    check(page, kCentral, (c.flags & kCentralAuthentication) != 0);
    // One less than the field's size leaves room for the terminator.
    SendDlgItemMessageA(page, kServer, EM_LIMITTEXT, kPcnfsdSize - 1, 0);
    // The text is shown from a copy whose last byte is forced to zero, so a record field filled to
    // its end cannot be read past.
    char server[kPcnfsdSize];
    std::copy(c.pcnfsd, c.pcnfsd + kPcnfsdSize, server);
    server[kPcnfsdSize - 1] = '\0';
    SetDlgItemTextA(page, kServer, server);
    // A mask of 0750 has bits 8, 7, 6, 5 and 3 set, which checks boxes 1048, 1047, 1046, 1045 and
    // 1043.
    for (int n = 0; n < 9; ++n) check(page, kFirstMaskBox + n, (c.pmask >> n) & 1);
}

void apply(HWND page, SKERRY_CONFIG& c) {
    c.flags = static_cast<uint16_t>(checked(page, kCentral) ? (c.flags | kCentralAuthentication)
                                                            : (c.flags & ~kCentralAuthentication));
    GetDlgItemTextA(page, kServer, c.pcnfsd, kPcnfsdSize);
    // Starting from zero rather than from the old mask drops whatever lies above bit 8: a record
    // of 01777 with no box touched comes back as 0777.
    uint16_t mask = 0;
    for (int n = 0; n < 9; ++n)
        if (checked(page, kFirstMaskBox + n)) mask = static_cast<uint16_t>(mask | (1u << n));
    c.pmask = mask;
}

BOOL CALLBACK SecurityProc(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
    return page_proc(kSecurityPage, page, msg, wp, lp);
}

}  // namespace

const PageKind kSecurityPage{"IDD_SECURITY", "Security", SecurityProc, {}, kHelp, fill, apply, nullptr};

}  // namespace ndi::pages
