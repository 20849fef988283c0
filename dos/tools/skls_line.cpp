// The SKLS listing line: alias, mode string, owner, group, size, time and
// name.
#include <cstdio>
#include <ctime>

#include "attr_search.h"
#include "msg_catalogue.h"
#include "shown_text.h"
#include "skls.h"

namespace {

constexpr uint16_t kSymlink = 0xA000;
constexpr uint16_t kDirectory = 0x4000;

}  // namespace

std::string mode_string(uint16_t m, const std::string& name) {
    std::string s(11, '-');
    if (name.size() >= 2 && name[0] == '.' && name[1] != '.') s[0] = 'H';
    else if (m & MODE_HIDDEN) s[0] = 'h';
    else s[0] = ' ';
    if ((m & kSymlink) == kSymlink) s[1] = 'l';
    else if (m & kDirectory) s[1] = 'd';
    const char* rwx = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i)
        if (m & (0400 >> i)) s[2 + i] = rwx[i];
    if (m & 04000) s[4] = (m & 0100) ? 's' : 'S';
    if (m & 02000) s[7] = (m & 010) ? 's' : 'S';
    if ((m & kDirectory) && (m & 01000)) s[10] = (m & 01) ? 't' : 'T';
    return s;
}

std::string alias_column(const char* dos_name, char map_char) {
    if (dos_name[5] != map_char || dos_name[7] == ' ') return std::string(13, ' ');
    std::string a(dos_name, 8);
    const std::string ext(dos_name + 8, 3);
    a += ext == "   " ? ' ' : '.';
    a += ext;
    char out[16];
    std::snprintf(out, sizeof out, "%12s ", a.c_str());
    return out;
}

std::string ls_time_text(uint32_t mtime, const sk::SK_INFO& info) {
    int32_t t = static_cast<int32_t>(mtime);
    int daylight = 0;
    if ((info.flags.get() & sk::SKF_DAYLIGHT) && t >= 0) {
        // Summer time when the first Sunday on or after the date falls
        // between days 98 and 304 of the year.
        const time_t tt = t;
        tm u{};
        gmtime_r(&tt, &u);
        const int d = (7 - u.tm_wday) % 7 + u.tm_yday;
        if (d > 97 && d < 305) daylight = 60;
    }
    // In 32 bits, as the PC computes it.
    const int32_t shift = (static_cast<int32_t>(info.tmoffset.get_signed()) - daylight) * 60;
    t = static_cast<int32_t>(static_cast<uint32_t>(t) - static_cast<uint32_t>(shift));
    if (t < 0) return {};
    const time_t tt = t;
    tm u{};
    gmtime_r(&tt, &u);
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char out[32];
    std::snprintf(out, sizeof out, "%s %02d %02d:%02d:%02d", kMonths[u.tm_mon], u.tm_mday, u.tm_hour, u.tm_min,
                  u.tm_sec);
    return out;
}

void print_entry_line(uint16_t word, const char* name_area, const ATTR_ENTRY& attr, const char* dos_name,
                      const sk::SK_INFO& info) {
    const std::string name = own_name(name_area);
    const uint16_t m = attr.mode.get();
    if (word & LS_ALIAS) std::printf("%s", alias_column(dos_name, static_cast<char>(info.map_char)).c_str());
    if (word & LS_MODE) std::printf("%s  ", mode_string(m, name).c_str());
    if (word & LS_OWNER) std::printf("%5ld ", static_cast<long>(static_cast<int32_t>(attr.uid.get())));
    if (word & LS_GROUP) std::printf("%3ld ", static_cast<long>(static_cast<int32_t>(attr.gid.get())));
    // A size is unsigned: files of 2 GiB and more are not negative.
    std::printf("%9lu  ", static_cast<unsigned long>(attr.size.get()));
    const std::string when = ls_time_text(attr.mtime.get(), info);
    if (when.empty()) msg_print(525);
    else std::printf("%s ", when.c_str());
    // The name is the server's: control characters in it are shown, not
    // sent to the console, so that it can neither drive the screen nor
    // fake a line of the listing.
    std::printf(" %s\n", machine::shown_text(name).c_str());
}
