// The resource compiler's two halves, apart from its files: reading a
// resource text (the format is in string_table.h) into its table, and
// writing the table as C++ source. Reading stops at the first fault and
// names its line, so a build never goes on with half a table.
#pragma once

#include <istream>
#include <map>
#include <string>

#include "version_resource.h"

namespace rcgen {

struct Resources {
    std::map<unsigned, std::string> strings;  // by string number
    bool has_version = false;                 // a version line was met
    win::VersionSpec version;
};

struct Fault {
    int line = 0;  // 1 for the first line
    std::string why;
};

// False with the fault when a line is malformed or a number is given twice.
[[nodiscard]] bool read_resources(std::istream& in, Resources& out, Fault& fault);

// The generated table of `res`, which registers itself with the module
// that links it, and its version resource, placed in the module file's
// section ".sk_version"; `source` names the resource file in its heading.
std::string table_source(const Resources& res, const std::string& source);

}  // namespace rcgen
