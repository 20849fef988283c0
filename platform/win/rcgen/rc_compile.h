// The resource compiler's two halves, apart from its files: reading a
// resource text (the format is in string_table.h) into its table, and
// writing the table as C++ source. Reading stops at the first fault and
// names its line, so a build never goes on with half a table.
#pragma once

#include <istream>
#include <map>
#include <cstdint>
#include <string>
#include <vector>

#include "version_resource.h"

namespace rcgen {

struct MenuItem {
    std::string text;  // empty for a separator
    bool separator = false;
    std::uint16_t id = 0;
    std::uint16_t flags = 0;  // MF_POPUP, MF_GRAYED, ...
    std::uint8_t depth = 0;
};

struct Accel {
    std::uint8_t flags = 0;  // FVIRTKEY, FSHIFT, FCONTROL, FALT, FNOINVERT
    std::uint16_t key = 0;
    std::uint16_t cmd = 0;
};

struct DialogItem {
    std::string class_name;
    std::string text;
    std::uint16_t id = 0;
    std::uint32_t style = 0;
    std::uint32_t ex_style = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
};

struct Dialog {
    std::uint32_t style = 0;
    std::uint32_t ex_style = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::string caption, menu, class_name, font;
    std::uint16_t font_size = 0;
    std::vector<DialogItem> items;
};

// A resource kept as the bytes of a file beside the script (a bitmap
// without its file header, an icon, a cursor).
struct FileResource {
    std::uint16_t type = 0;
    std::string path;  // as written, relative to the script's folder
    std::vector<std::uint8_t> bytes;
};

struct Resources {
    std::map<unsigned, std::string> strings;  // by string number
    bool has_version = false;                 // a version line was met
    win::VersionFields version;
    // By name as written ("ConfMenu") or "#number"; names are case-blind,
    // so two that differ only in case are one resource given twice.
    std::map<std::string, std::vector<MenuItem>> menus;
    std::map<std::string, std::vector<Accel>> accelerators;
    std::map<std::string, Dialog> dialogs;
    std::map<std::string, FileResource> files;
};

struct Fault {
    int line = 0;  // 1 for the first line
    std::string why;
};

// False with the fault when a line is malformed or a number is given twice.
[[nodiscard]] bool read_resources(std::istream& in, Resources& out, Fault& fault);

// Reads the files that bitmap, icon and cursor lines name, from `folder`;
// false with the path and the reason when one cannot be read or is no
// bitmap where a bitmap is named.
[[nodiscard]] bool load_files(Resources& res, const std::string& folder, std::string& why);

// The generated table of `res`, which registers itself with the module
// that links it, and its version resource, placed in the module file's
// section ".sk_version"; `source` names the resource file in its heading.
std::string table_source(const Resources& res, const std::string& source);

}  // namespace rcgen
