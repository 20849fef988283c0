// Servers Group: the hosts of the NFS Servers group, kept as one text of
// names separated by single blanks.
#include "page_kit.h"

#include "dialog.h"
#include "system_metrics.h"
#include "input.h"
#include "queue.h"
#include "window.h"

#include <cstring>

namespace ndi::pages {

namespace {

constexpr int kNewHost = 1002, kAdd = 1003, kHosts = 1005, kRemove = 1006;
constexpr size_t kMaxList = kServersSize - 2;  // 1023 characters
// EM_LIMITTEXT holds typing to this length, and add_host's buffer is one longer for the
// terminator.
constexpr int kMaxName = 99;

const DWORD kHelp[] = {1002, 100, 1003, 110, 1005, 120, 1006, 130, 0, 0};

void enable(HWND page, int id, bool on) { EnableWindow(GetDlgItem(page, id), on); }

// Splits a local copy, because the blanks are overwritten with zeros on the way and the record is
// only to be read. At most kMaxList characters are taken, and the end is set by hand.
void fill(HWND page, const SKERRY_CONFIG& c) {
    char list[kServersSize];
    std::memcpy(list, c.servers, kMaxList);
    list[kMaxList] = '\0';
    for (char* p = list; *p;) {
        char* end = std::strchr(p, ' ');
        if (end) *end = '\0';
        // Two blanks in a row leave an empty piece, which is skipped: "alpha  beta" gives two
        // hosts.
        if (*p) SendDlgItemMessageA(page, kHosts, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p));
        if (!end) break;
        p = end + 1;
    }
    SendDlgItemMessageA(page, kNewHost, EM_LIMITTEXT, kMaxName, 0);
    // Nothing is typed or selected yet, so neither button has anything to work on.
    enable(page, kAdd, false);
    enable(page, kRemove, false);
}

// Changes only the list box; the record gets the new host when apply rebuilds the text.
void add_host(HWND page) {
    char name[kMaxName + 1] = "";
    GetDlgItemTextA(page, kNewHost, name, sizeof name);
    HWND edit = GetDlgItem(page, kNewHost);
    if (!name[0]) return;
    // The list is split at blanks: a name with one would come back as two
    // hosts, so it is refused and left in the field to be put right.
    if (std::strchr(name, ' ')) {
        MessageBeep(0);
        SetFocus(edit);
        return;
    }
    SendDlgItemMessageA(page, kHosts, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SetDlgItemTextA(page, kNewHost, "");
    enable(page, kAdd, false);
    SetFocus(edit);
}

void remove_host(HWND page) {
    const LRESULT sel = SendDlgItemMessageA(page, kHosts, LB_GETCURSEL, 0, 0);
    if (sel != LB_ERR) SendDlgItemMessageA(page, kHosts, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
    // No selection is left after a removal. LB_SETCURSEL sends no LBN_SELCHANGE, so the Remove
    // button has to be disabled by hand below.
    SendDlgItemMessageA(page, kHosts, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    enable(page, kRemove, false);
    SetFocus(GetDlgItem(page, kHosts));
}

// Keeps the buttons in step with the controls: Add is usable while the field holds text, Remove
// while a host is selected.
void command(HWND page, int id, WORD code) {
    if (id == kNewHost && code == EN_CHANGE)
        enable(page, kAdd, GetWindowTextLengthA(GetDlgItem(page, kNewHost)) > 0);
    else if (id == kAdd && code == BN_CLICKED) add_host(page);
    else if (id == kRemove && code == BN_CLICKED) remove_host(page);
    else if (id == kHosts && code == LBN_SELCHANGE)
        enable(page, kRemove, SendDlgItemMessageA(page, kHosts, LB_GETCURSEL, 0, 0) != LB_ERR);
    else if (id == kHosts && code == LBN_SELCANCEL) enable(page, kRemove, false);
}

// Joins the names in list order into a local text and replaces the record's list only at the end.
void apply(HWND page, SKERRY_CONFIG& c) {
    char list[kServersSize] = "";
    size_t used = 0;
    const LRESULT count = SendDlgItemMessageA(page, kHosts, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char name[kServersSize];
        const LRESULT n = SendDlgItemMessageA(page, kHosts, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        // LB_GETTEXT takes no buffer size, so the length is checked first; a name that would not
        // fit with its terminator is passed over, as is a failed query.
        if (n < 0 || static_cast<size_t>(n) >= sizeof name) continue;
        SendDlgItemMessageA(page, kHosts, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
        const size_t need = (used ? 1 : 0) + static_cast<size_t>(n);
        // The separating blank counts too. With 1020 characters used, a name of 2 needs 3 and just
        // fits at 1023; another of 2 would make 1026. The loop stops there, so later names are
        // left out even if they are shorter.
        if (used + need > kMaxList) {
            MessageBeep(0);
            break;
        }
        if (used) list[used++] = ' ';
        std::memcpy(list + used, name, static_cast<size_t>(n));
        used += static_cast<size_t>(n);
        list[used] = '\0';
    }
    // Clearing the whole field removes the tail of a longer old list and supplies the terminator,
    // which the copy below does not bring.
    std::memset(c.servers, 0, sizeof c.servers);
    std::memcpy(c.servers, list, used);
}

BOOL CALLBACK ServerGroupProc(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
    return page_proc(kServerGroupPage, page, msg, wp, lp);
}

}  // namespace

const PageKind kServerGroupPage{"IDD_SERVER_GROUP", "Servers Group", ServerGroupProc, {}, kHelp, fill, apply, command};

}  // namespace ndi::pages
