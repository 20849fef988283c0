// Fuzz target of machine.ini, the stand-in machine's settings: the input
// gives a name and a value to set (a length byte and the bytes of each) and
// then the file as it stands. Every setting the file holds reads the same
// before and after the set, except the one set, which reads back as its
// value without the blanks around it; a refused set leaves the file as it
// was, byte for byte.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "machine.h"
#include "temp_machine.h"

namespace {

std::string trimmed(std::string s) {
    const char* blanks = " \t\r\n";
    const size_t b = s.find_first_not_of(blanks);
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

std::string folded(std::string s) {
    s = trimmed(s);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string file_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The names of the file's settings, as the reader would take them.
std::map<std::string, std::string> names_in(const std::string& text) {
    std::map<std::string, std::string> names;  // folded -> as written
    std::istringstream in(text);
    for (std::string line; std::getline(in, line) && names.size() < 32;) {
        const std::string t = trimmed(line);
        const size_t eq = t.find('=');
        if (t.empty() || t[0] == '#' || t[0] == ';' || eq == std::string::npos) continue;
        names.emplace(folded(t.substr(0, eq)), t.substr(0, eq));
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static machine::TempMachine machine;
    size_t at = 0;
    auto take = [&](size_t max) {
        if (at >= size) return std::string();
        const size_t asked = data[at] % max;
        ++at;
        const size_t n = std::min<size_t>(asked, size - at);
        std::string s(reinterpret_cast<const char*>(data) + at, n);
        at += n;
        return s;
    };
    const std::string name = take(24), value = take(40);
    const std::string text(reinterpret_cast<const char*>(data) + at, size - at);
    const std::filesystem::path file = machine.dir() / "machine.ini";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;

    const auto names = names_in(text);
    std::map<std::string, std::optional<std::string>> before;
    for (const auto& [key, written] : names) {
        before[key] = machine::setting(written);
        (void)machine::setting_number(written, -1);
    }
    if (!machine::set_setting(name, value)) {
        if (file_text(file) != text) std::abort();
        return 0;
    }
    if (machine::setting(name) != trimmed(value)) std::abort();
    for (const auto& [key, written] : names)
        if (key != folded(name) && machine::setting(written) != before[key]) std::abort();
    return 0;
}
