// GetOpenFileName and GetSaveFileName: a dialog over the DOS stand-in's
// drives (commdlg.h) with the checks the flags ask for, each refusal a box
// that leaves the dialog open.
#include "commdlg.h"
#include "commdlg_state.h"

#include "control_listbox.h"
#include "dialog.h"
#include "dos_drives.h"
#include "dos_files.h"
#include "dos_volumes.h"
#include "queue.h"
#include "system_metrics.h"
#include "window.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace win::commdlg {
namespace {

// Ids need to be unique within one dialog only: 1136 is the file types here and the face in the
// font dialog, 1040 read-only here and strikeout there.
constexpr int kName = 1152, kFiles = 1120, kDirs = 1121, kDirText = 1088, kTypes = 1136, kDrives = 1137,
              kReadOnly = 1040;

// The state of one open dialog. It lives on the stack of run, and file_proc reaches it through
// GWL_USERDATA for as long as the modal call lasts.
struct FileDialog {
    // The caller's structure, not owned; ok writes the results into it once the checks have
    // passed.
    OPENFILENAMEA* ofn = nullptr;
    bool save = false;
    std::string title;
    std::string dir;  // "C:\SUB\", always with its backslash
    // The text shown and its pattern. The position equals the row in the kTypes list, which is
    // therefore not sorted.
    std::vector<std::pair<std::string, std::string>> filters;
    // May hold several patterns parted by semicolons, such as "*.C;*.H". A chosen file type or a
    // typed wildcard replaces it.
    std::string pattern = "*.*";
};

std::string lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // characters above 127 would have where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// map_path answers 0 for success; *host then holds the path on the host's file system.
bool host_of(const std::string& dos, std::string* host) { return dos::map_path(dos, *host) == 0; }

bool is_dir(const std::string& dos) {
    std::string h;
    std::error_code ec;
    // The closing backslash is cut before mapping, except for a root: "C:\SUB\" becomes "C:\SUB",
    // but "C:\" has three characters and stays whole.
    std::string p = dos.size() > 3 && dos.back() == '\\' ? dos.substr(0, dos.size() - 1) : dos;
    // The error_code form answers false instead of throwing when the host path cannot be examined.
    return host_of(p, &h) && std::filesystem::is_directory(h, ec);
}

bool is_file(const std::string& dos) {
    std::string h;
    std::error_code ec;
    return host_of(dos, &h) && std::filesystem::is_regular_file(h, ec);
}

// A path from what was typed: absolute ("C:\X", "\X") or from the current
// directory, with "." and ".." taken away.
std::string resolve(const FileDialog& f, std::string typed) {
    std::replace(typed.begin(), typed.end(), '/', '\\');
    std::string full;
    if (typed.size() >= 2 && typed[1] == ':') {
        full = typed.size() >= 3 && typed[2] == '\\' ? typed : typed.substr(0, 2) + "\\" + typed.substr(2);
    } else if (!typed.empty() && typed[0] == '\\') {
        // A path from the root without a drive takes the drive of the current directory, the first
        // two characters of f.dir.
        full = f.dir.substr(0, 2) + typed;
    } else {
        full = f.dir + typed;
    }
    std::vector<std::string> parts;
    // Skips the "C:\" that full starts with. With f.dir "C:\A\" and "..\B\.\X.TXT" typed, the
    // parts run A, removed again by "..", then B and X.TXT, giving "C:\B\X.TXT".
    size_t at = 3;
    while (at <= full.size()) {
        size_t end = full.find('\\', at);
        if (end == std::string::npos) end = full.size();
        std::string p = full.substr(at, end - at);
        if (p == "..") {
            // At the root there is nothing to take away, so a surplus ".." is ignored and the path
            // stays on its drive.
            if (!parts.empty()) parts.pop_back();
        } else if (!p.empty() && p != ".") {
            parts.push_back(p);
        }
        at = end + 1;
    }
    // The drive letter is raised to upper case; the other parts keep the case they were typed in.
    // The result ends in a backslash for a root alone, so callers that store it in dir add one
    // where it is missing.
    std::string out = upper(full.substr(0, 3));
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "\\" : "") + parts[i];
    return out;
}

// Rebuilds both lists from dir and pattern and shows the directory and drive. Call it after
// changing either; it leaves the name field alone, so callers set that themselves where needed.
void fill(HWND hwnd, FileDialog& f) {
    SetDlgItemTextA(hwnd, kDirText, lower(f.dir).c_str());
    SendDlgItemMessageA(hwnd, kFiles, LB_RESETCONTENT, 0, 0);
    SendDlgItemMessageA(hwnd, kDirs, LB_RESETCONTENT, 0, 0);
    std::string host;
    std::error_code ec;
    // The lists are already emptied here, so a directory that cannot be mapped shows as empty and
    // not with the previous one's files.
    if (!host_of(f.dir.size() > 3 ? f.dir.substr(0, f.dir.size() - 1) : f.dir, &host)) return;
    std::vector<std::string> patterns;
    // Splits at semicolons and skips empty pieces: "*.C;;*.H" gives two patterns.
    for (size_t at = 0; at <= f.pattern.size();) {
        size_t end = f.pattern.find(';', at);
        if (end == std::string::npos) end = f.pattern.size();
        if (end > at) patterns.push_back(f.pattern.substr(at, end - at));
        at = end + 1;
    }
    // A root has no parent to offer.
    if (f.dir.size() > 3) SendDlgItemMessageA(hwnd, kDirs, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("[..]"));
    // With the error_code a directory that cannot be opened gives an empty range instead of an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator(host, ec)) {
        std::string name = e.path().filename().string();
        // Skips the host's dot files.
        if (name.empty() || name[0] == '.') continue;
        // Directories are listed whatever the pattern says.
        if (e.is_directory(ec)) {
            std::string t = "[" + lower(name) + "]";
            SendDlgItemMessageA(hwnd, kDirs, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
            continue;
        }
        for (const auto& p : patterns)
            if (listbox::dos_matches(name, p)) {
                SendDlgItemMessageA(hwnd, kFiles, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lower(name).c_str()));
                // Stops at the first match, so a file that fits two patterns is listed once.
                break;
            }
    }
    int drive = std::toupper(static_cast<unsigned char>(f.dir[0])) - 'A';
    std::string want = std::string("[-") + static_cast<char>('a' + drive) + "-]";
    // The -1 starts the search at the top of the list. A selection made by message sends no
    // CBN_SELCHANGE in Windows, so this does not lead back into fill through file_proc.
    SendDlgItemMessageA(hwnd, kDrives, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(want.c_str()));
}

std::string item_text(HWND hwnd, int id, bool combo) {
    LRESULT i = SendDlgItemMessageA(hwnd, id, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    // No selection is reported as a negative number and gives an empty string, which callers must
    // expect.
    if (i < 0) return "";
    char buf[300] = "";
    SendDlgItemMessageA(hwnd, id, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    return buf;
}

// A missing buffer counts as success, since the caller did not ask for the text. One that is too
// small gets the size needed, with the NUL, in its first two bytes: "C:\A.TXT" into 8 bytes stores
// 9 and returns false.
bool copy_out(char* to, DWORD size, const std::string& s) {
    if (!to || size == 0) return true;
    if (s.size() + 1 > size) {
        if (size >= 2) {
            WORD need = static_cast<WORD>(std::min<size_t>(s.size() + 1, 0xFFFF));
            // Copied as bytes because a char buffer need not be aligned for a WORD.
            std::memcpy(to, &need, sizeof need);
        }
        return false;
    }
    std::memcpy(to, s.c_str(), s.size() + 1);
    return true;
}

int box(HWND hwnd, const FileDialog& f, const std::string& text, UINT style) {
    return MessageBoxA(hwnd, text.c_str(), f.title.c_str(), style);
}

// Takes the name field in three ways, tried in this order: a wildcard becomes the new pattern, a
// directory is entered, and the rest is taken as a file name. The first two refill the lists and
// keep the dialog open; a file name closes it once the checks pass.
void ok(HWND hwnd, FileDialog& f) {
    char buf[300] = "";
    GetDlgItemTextA(hwnd, kName, buf, sizeof buf);
    std::string typed = buf;
    while (!typed.empty() && typed.back() == ' ') typed.pop_back();
    while (!typed.empty() && typed.front() == ' ') typed.erase(typed.begin());
    if (typed.empty()) return;
    if (typed.find_first_of("*?") != std::string::npos) {
        // "C:\SUB\*.TXT" is cut after its last backslash: the directory becomes "C:\SUB\" and the
        // pattern "*.TXT". The colon is looked for too, so that "D:*.C" also changes the drive.
        size_t cut = typed.find_last_of("\\:");
        if (cut != std::string::npos) {
            f.dir = resolve(f, typed.substr(0, cut + 1));
            if (f.dir.back() != '\\') f.dir += '\\';
            typed = typed.substr(cut + 1);
        }
        f.pattern = typed;
        fill(hwnd, f);
        return;
    }
    std::string path = resolve(f, typed);
    if (is_dir(path)) {
        f.dir = path.back() == '\\' ? path : path + "\\";
        // The name just typed was a directory, so the field goes back to the pattern.
        SetDlgItemTextA(hwnd, kName, f.pattern.c_str());
        fill(hwnd, f);
        return;
    }
    // A resolved path has at least the backslash of its root, so the search succeeds. dir keeps
    // the backslash: "C:\SUB\A.TXT" gives "C:\SUB\" and "A.TXT".
    size_t slash = path.rfind('\\');
    std::string dir = path.substr(0, slash + 1), name = path.substr(slash + 1);
    DWORD flags = f.ofn->Flags;
    if (name.empty() || name.find_first_of(" \"<>|+=;,[]") != std::string::npos) {
        box(hwnd, f, typed + "\nThe filename is not valid.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // A name with any dot is left alone: with "txt" as default, "README" becomes "README.txt" but
    // "README." stays. This comes before the existence tests so that they look at the name that
    // will be returned.
    if (name.find('.') == std::string::npos && f.ofn->lpstrDefExt && *f.ofn->lpstrDefExt) {
        name += std::string(".") + f.ofn->lpstrDefExt;
        path = dir + name;
    }
    // OFN_FILEMUSTEXIST asks for the path too, so a wrong directory gets its own message and not
    // "File not found".
    if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !is_dir(dir)) {
        box(hwnd, f, path + "\nPath does not exist.\nPlease verify the correct path was given.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    bool exists = is_file(path);
    if ((flags & OFN_FILEMUSTEXIST) && !exists) {
        box(hwnd, f, name + "\nFile not found.\nPlease verify the correct filename was given.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (f.save && (flags & OFN_OVERWRITEPROMPT) && exists &&
        box(hwnd, f, path + " already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    // Applies to opening alone. With OFN_FILEMUSTEXIST also set, a missing file has already been
    // refused above and this question is not reached.
    if (!f.save && (flags & OFN_CREATEPROMPT) && !exists &&
        box(hwnd, f, path + "\nThis file does not exist.\nDo you want to create it?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    OPENFILENAMEA& o = *f.ofn;
    if (!copy_out(o.lpstrFile, o.nMaxFile, path)) {
        // Closing with 0 makes run return FALSE, and run replaces the error only for a negative
        // result, so this code is what CommDlgExtendedError reports.
        set_error(FNERR_BUFFERTOOSMALL);
        EndDialog(hwnd, 0);
        return;
    }
    copy_out(o.lpstrFileTitle, o.nMaxFileTitle, name);
    // Offsets count into the full path: for "C:\SUB\A.TXT" the name starts at 7 and the extension
    // at 7 + 1 + 1 = 9. Without a dot the extension offset points at the closing NUL.
    o.nFileOffset = static_cast<WORD>(dir.size());
    size_t dot = name.rfind('.');
    o.nFileExtension = static_cast<WORD>(dot == std::string::npos ? path.size() : dir.size() + dot + 1);
    // Both bits are results as well as input, so old values are cleared before the new ones are
    // set.
    o.Flags &= ~(OFN_READONLY | OFN_EXTENSIONDIFFERENT);
    if (IsDlgButtonChecked(hwnd, kReadOnly)) o.Flags |= OFN_READONLY;
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    // Case is ignored, so "A.TXT" matches a default of "txt"; a name without an extension differs
    // from it.
    if (o.lpstrDefExt && lower(ext) != lower(o.lpstrDefExt)) o.Flags |= OFN_EXTENSIONDIFFERENT;
    // Unless the caller forbids it, the chosen directory becomes the program's current one, which
    // is also where the next dialog starts.
    if (!(flags & OFN_NOCHANGEDIR)) {
        dos::select_drive(std::toupper(static_cast<unsigned char>(dir[0])) - 'A');
        (void)dos::change_dir(dir.size() > 3 ? dir.substr(0, dir.size() - 1) : dir);
    }
    EndDialog(hwnd, 1);
}

// The FileDialog comes in with WM_INITDIALOG and is kept in GWL_USERDATA. Later commands change
// dir or pattern and call fill, or hand over to ok, which a double click on a file shares with the
// OK button.
BOOL CALLBACK file_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* f = reinterpret_cast<FileDialog*>(GetWindowLongPtrA(hwnd, GWL_USERDATA));
    if (msg == WM_INITDIALOG) {
        f = reinterpret_cast<FileDialog*>(lp);
        SetWindowLongPtrA(hwnd, GWL_USERDATA, lp);
        for (const auto& flt : f->filters)
            SendDlgItemMessageA(hwnd, kTypes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(flt.first.c_str()));
        // nFilterIndex counts from 1, and 0 is taken as the first filter. An index past the list
        // selects nothing and leaves the pattern at "*.*".
        DWORD index = f->ofn->nFilterIndex ? f->ofn->nFilterIndex - 1 : 0;
        if (index < f->filters.size()) {
            SendDlgItemMessageA(hwnd, kTypes, CB_SETCURSEL, index, 0);
            f->pattern = f->filters[index].second;
        }
        // The drive list must be filled before fill is called, because fill selects the current
        // drive in it.
        for (int d = 0; d < 26; ++d)
            if (dos::drive_kind(d) != dos::DriveKind::none) {
                std::string t = std::string("[-") + static_cast<char>('a' + d) + "-]";
                SendDlgItemMessageA(hwnd, kDrives, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
            }
        if (f->ofn->Flags & OFN_HIDEREADONLY) ShowWindow(GetDlgItem(hwnd, kReadOnly), SW_HIDE);
        CheckDlgButton(hwnd, kReadOnly, (f->ofn->Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
        std::string first = f->ofn->lpstrFile && *f->ofn->lpstrFile ? f->ofn->lpstrFile : f->pattern;
        SetDlgItemTextA(hwnd, kName, first.c_str());
        fill(hwnd, *f);
        return TRUE;
    }
    if (!f || msg != WM_COMMAND) return FALSE;
    int id = LOWORD(wp);
    WORD code = HIWORD(wp);
    if (id == IDOK) ok(hwnd, *f);
    else if (id == IDCANCEL) EndDialog(hwnd, 0);
    else if (id == kFiles && code == LBN_SELCHANGE) SetDlgItemTextA(hwnd, kName, item_text(hwnd, kFiles, false).c_str());
    else if (id == kFiles && code == LBN_DBLCLK) ok(hwnd, *f);
    else if (id == kDirs && code == LBN_DBLCLK) {
        std::string t = item_text(hwnd, kDirs, false);
        // An empty string means no selection. Otherwise the brackets come off: "[sub]" gives "sub"
        // and "[..]" gives "..", which resolve turns into the parent.
        if (t.size() > 2) {
            f->dir = resolve(*f, t.substr(1, t.size() - 2));
            if (f->dir.back() != '\\') f->dir += '\\';
            fill(hwnd, *f);
        }
    } else if (id == kDrives && code == CBN_SELCHANGE) {
        std::string t = item_text(hwnd, kDrives, true);
        // A drive entry such as "[-c-]" has five characters with the letter at index 2, so 'c'
        // gives 2.
        if (t.size() == 5) {
            int d = t[2] - 'a';
            std::string cur;
            (void)dos::get_current_dir(d + 1, cur);
            // A drive is entered at its own current directory: "SUB" on D gives "D:\SUB\", and an
            // empty one the root "D:\". Drives count from 0 here but from 1 in get_current_dir.
            f->dir = upper(std::string(1, static_cast<char>('A' + d)) + ":\\" + (cur.empty() ? "" : cur + "\\"));
            fill(hwnd, *f);
        }
    } else if (id == kTypes && code == CBN_SELCHANGE) {
        LRESULT i = SendDlgItemMessageA(hwnd, kTypes, CB_GETCURSEL, 0, 0);
        if (i >= 0 && static_cast<size_t>(i) < f->filters.size()) {
            f->pattern = f->filters[static_cast<size_t>(i)].second;
            SetDlgItemTextA(hwnd, kName, f->pattern.c_str());
            fill(hwnd, *f);
        }
    }
    return TRUE;
}

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// LBS_NOTIFY is what makes the two list boxes report clicks to file_proc. The drives may be sorted
// because they are read by their text, but the types must not be, as their row indexes the
// filters. SS_NOPREFIX shows an ampersand in a directory name as it is.
const SkDialogItem kItems[] = {
    {"STATIC", "File &Name:", 1090, kChild, 0, 6, 6, 76, 9},
    {"EDIT", "", kName, kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 6, 16, 90, 12},
    {"LISTBOX", "", kFiles, kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_SORT | LBS_NOTIFY, 0, 6, 32, 90, 68},
    {"STATIC", "&Directories:", 1091, kChild, 0, 110, 6, 92, 9},
    {"STATIC", "", kDirText, kChild | SS_NOPREFIX, 0, 110, 18, 92, 9},
    {"LISTBOX", "", kDirs, kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_SORT | LBS_NOTIFY, 0, 110, 32, 92, 68},
    {"STATIC", "List Files of &Type:", 1089, kChild, 0, 6, 104, 90, 9},
    {"COMBOBOX", "", kTypes, kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 6, 114, 90, 36},
    {"STATIC", "Dri&ves:", 1092, kChild, 0, 110, 104, 92, 9},
    {"COMBOBOX", "", kDrives, kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT, 0, 110, 114, 92, 68},
    {"BUTTON", "OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP, 0, 208, 6, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kChild | WS_TABSTOP | WS_GROUP, 0, 208, 24, 50, 14},
    {"BUTTON", "&Read Only", kReadOnly, kChild | WS_TABSTOP | BS_AUTOCHECKBOX | WS_GROUP, 0, 208, 68, 50, 12},
};

// Checks the structure, builds the FileDialog, runs the dialog and turns its result into TRUE or
// FALSE.
BOOL run(OPENFILENAMEA* ofn, bool save) {
    set_error(0);
    if (!ofn || ofn->lStructSize == 0) {
        set_error(CDERR_STRUCTSIZE);
        return FALSE;
    }
    FileDialog f;
    f.ofn = ofn;
    f.save = save;
    f.title = ofn->lpstrTitle ? ofn->lpstrTitle : save ? "Save As" : "Open";
    // Walks the pairs up to the extra NUL: "Text", "*.TXT", "All", "*.*" give two filters. An
    // empty pattern stands for "*.*".
    for (const char* p = ofn->lpstrFilter; p && *p;) {
        std::string name = p;
        p += name.size() + 1;
        std::string pattern = *p ? p : "*.*";
        p += std::strlen(p) + 1;
        f.filters.emplace_back(name, pattern);
    }
    std::string start = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    int drive = dos::current_drive();
    std::string cur;
    (void)dos::get_current_dir(drive + 1, cur);
    // Set before the initial directory is looked at, since resolve needs it for a relative one. An
    // initial directory that does not exist is passed over and this one stays.
    f.dir = std::string(1, static_cast<char>('A' + drive)) + ":\\" + (cur.empty() ? "" : cur + "\\");
    if (!start.empty()) {
        std::string d = resolve(f, start);
        if (is_dir(d)) f.dir = d.back() == '\\' ? d : d + "\\";
    }
    SkDialogTemplate t{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 20, 20, 264, 134,
                       f.title.c_str(), nullptr, nullptr, 8, "MS Sans Serif", kItems, std::size(kItems)};
    INT_PTR r = DialogBoxIndirectParamA(0, &t, ofn->hwndOwner, file_proc, reinterpret_cast<LPARAM>(&f));
    if (r < 0) set_error(CDERR_INITIALIZATION);
    return r == 1;
}

}  // namespace
}  // namespace win::commdlg

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) { return win::commdlg::run(ofn, false); }
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) { return win::commdlg::run(ofn, true); }

// Answers 0 when the title was copied, -1 for a null path or one with no name after its last
// separator, and otherwise the size needed with the NUL: "C:\A.TXT" with room for 5 gives 6.
short GetFileTitleA(LPCSTR path, LPSTR buffer, WORD size) {
    if (!path) return -1;
    std::string p = path;
    size_t cut = p.find_last_of("\\/:");
    std::string title = cut == std::string::npos ? p : p.substr(cut + 1);
    if (title.empty()) return -1;
    if (!buffer || size < title.size() + 1) return static_cast<short>(title.size() + 1);
    std::memcpy(buffer, title.c_str(), title.size() + 1);
    return 0;
}
