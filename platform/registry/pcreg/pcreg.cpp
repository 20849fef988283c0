// pcreg: reads and changes HKEY_LOCAL_MACHINE of the stand-in machine that
// PC_ROOT names, for people and for seeding tests.
//
//   pcreg set KEY NAME sz TEXT       text value (stored with its NUL)
//   pcreg set KEY NAME dword NUMBER  32-bit number
//   pcreg set KEY NAME binary HEX    bytes, as hexadecimal digits
//   pcreg get KEY NAME               prints the value
//   pcreg delete KEY NAME
//   pcreg dump [KEY]                 every value of KEY (default: all) and below
//
// Exit status: 0 done, 1 the registry refused (its error number printed;
// a damaged file is named with its line and what is wrong) or the key of a
// dump does not exist, 2 a bad command line. Names and texts are shown with
// their control characters escaped.
#include "registry.h"
#include "registry_store.h"
#include "shown_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: pcreg set KEY NAME sz|dword|binary VALUE\n"
                 "       pcreg get KEY NAME\n"
                 "       pcreg delete KEY NAME\n"
                 "       pcreg dump [KEY]\n");
    return 2;
}

int refused(const char* what, LONG rc) {
    if (rc == ERROR_BADDB) {
        std::fprintf(stderr, "pcreg: the registry is damaged: %s (registry error %ld)\n",
                     machine::shown_text(registry::damage_text()).c_str(), static_cast<long>(rc));
        return 1;
    }
    std::fprintf(stderr, "pcreg: %s: registry error %ld\n", machine::shown_text(what).c_str(),
                 static_cast<long>(rc));
    return 1;
}

std::string show(DWORD type, const std::string& data) {
    char buf[32];
    if (type == REG_DWORD && data.size() == 4) {
        DWORD v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(data[static_cast<size_t>(i)]);
        std::snprintf(buf, sizeof buf, "%lu", static_cast<unsigned long>(v));
        return std::string("dword ") + buf;
    }
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        std::string t = data;
        if (!t.empty() && t.back() == '\0') t.pop_back();
        return "sz \"" + machine::shown_text(t) + "\"";
    }
    std::string out = type == REG_BINARY ? "binary " : "type " + std::to_string(type) + " ";
    for (unsigned char c : data) {
        std::snprintf(buf, sizeof buf, "%02x", c);
        out += buf;
    }
    return out;
}

bool parse_hex(const char* s, std::vector<BYTE>& out) {
    size_t n = std::strlen(s);
    if (n % 2) return false;
    for (size_t i = 0; i < n; i += 2) {
        char pair[3] = {s[i], s[i + 1], 0};
        char* end = nullptr;
        long v = std::strtol(pair, &end, 16);
        if (!end || *end) return false;
        out.push_back(static_cast<BYTE>(v));
    }
    return true;
}

int set(const char* key, const char* name, const char* kind, const char* value) {
    std::vector<BYTE> bytes;
    DWORD type = 0;
    if (std::strcmp(kind, "sz") == 0) {
        type = REG_SZ;
        bytes.assign(value, value + std::strlen(value) + 1);
    } else if (std::strcmp(kind, "dword") == 0) {
        type = REG_DWORD;
        char* end = nullptr;
        long long v = std::strtoll(value, &end, 0);
        if (!*value || !end || *end || v < -2147483648LL || v > 4294967295LL) return usage();
        auto u = static_cast<DWORD>(v);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(u >> (8 * i)));
    } else if (std::strcmp(kind, "binary") == 0) {
        type = REG_BINARY;
        if (!parse_hex(value, bytes)) return usage();
    } else {
        return usage();
    }
    HKEY h = 0;
    LONG rc = RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &h, nullptr);
    if (rc != ERROR_SUCCESS) return refused(key, rc);
    rc = RegSetValueExA(h, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
    RegCloseKey(h);
    return rc == ERROR_SUCCESS ? 0 : refused(name, rc);
}

int get(const char* key, const char* name) {
    HKEY h = 0;
    LONG rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &h);
    if (rc != ERROR_SUCCESS) return refused(key, rc);
    DWORD type = 0, size = 0;
    rc = RegQueryValueExA(h, name, nullptr, &type, nullptr, &size);
    std::string data(size, '\0');
    if (rc == ERROR_SUCCESS)
        rc = RegQueryValueExA(h, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS) return refused(name, rc);
    data.resize(size);
    std::printf("%s\n", show(type, data).c_str());
    return 0;
}

int remove(const char* key, const char* name) {
    HKEY h = 0;
    LONG rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_ALL_ACCESS, &h);
    if (rc != ERROR_SUCCESS) return refused(key, rc);
    rc = RegDeleteValueA(h, name);
    RegCloseKey(h);
    return rc == ERROR_SUCCESS ? 0 : refused(name, rc);
}

int dump(const char* key) {
    std::string want = registry::fold(registry::normalise_path(key ? key : ""));
    bool found = want.empty();
    LONG rc = registry::with_store(false, [&](registry::Store& s, bool&) -> LONG {
        for (const auto& [folded, k] : s.keys) {
            if (!want.empty() && folded != want && folded.rfind(want + "\\", 0) != 0) continue;
            found = true;
            if (folded.empty() && k.values.empty()) continue;
            std::printf("[%s]\n", machine::shown_text(k.path).c_str());
            for (const auto& v : k.values)
                std::printf("  \"%s\" = %s\n", machine::shown_text(v.name).c_str(), show(v.type, v.data).c_str());
        }
        return ERROR_SUCCESS;
    });
    if (rc != ERROR_SUCCESS) return refused("registry", rc);
    if (!found) {
        std::fprintf(stderr, "pcreg: %s: no such key\n", machine::shown_text(key).c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string cmd = argv[1];
    if (cmd == "set" && argc == 6) return set(argv[2], argv[3], argv[4], argv[5]);
    if (cmd == "get" && argc == 4) return get(argv[2], argv[3]);
    if (cmd == "delete" && argc == 4) return remove(argv[2], argv[3]);
    if (cmd == "dump" && argc <= 3) return dump(argc == 3 ? argv[2] : nullptr);
    return usage();
}
