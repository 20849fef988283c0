// Test helper: gives the current process a fresh, empty stand-in machine
// (PC_ROOT) for the lifetime of the object, and removes it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace machine {

class TempMachine {
public:
    TempMachine() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "pc-XXXXXX").string();
        char* made = ::mkdtemp(tmpl.data());
        dir_ = made ? made : tmpl;
        const char* old = std::getenv("PC_ROOT");
        if (old) old_ = old, had_old_ = true;
        ::setenv("PC_ROOT", dir_.c_str(), 1);
    }
    ~TempMachine() {
        if (had_old_) ::setenv("PC_ROOT", old_.c_str(), 1);
        else ::unsetenv("PC_ROOT");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempMachine(const TempMachine&) = delete;
    TempMachine& operator=(const TempMachine&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    // The text of a file of the machine (debug.log, ...); empty when it is
    // not there.
    std::string read(const std::string& name) const {
        std::ifstream in(dir_ / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::filesystem::path dir_;
    std::string old_;
    bool had_old_ = false;
};

}  // namespace machine
