// sk_rcgen INPUT OUTPUT: compiles a resource file (see string_table.h) into
// a C++ table that registers itself with the module that links it. A
// malformed line or a number given twice stops the build with the file name
// and line number.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "rc_compile.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: sk_rcgen INPUT OUTPUT\n";
        return 2;
    }
    const std::string file = argv[1];
    std::ifstream in(file);
    if (!in) {
        std::cerr << file << ": cannot read\n";
        return 1;
    }
    rcgen::Resources res;
    rcgen::Fault fault;
    if (!rcgen::read_resources(in, res, fault)) {
        std::cerr << file << ":" << fault.line << ": " << fault.why << "\n";
        return 1;
    }
    std::string folder = file.find('/') == std::string::npos ? std::string(".") : file.substr(0, file.rfind('/'));
    std::string why;
    if (!rcgen::load_files(res, folder, why)) {
        std::cerr << file << ": " << why << "\n";
        return 1;
    }
    const std::string tmp = std::string(argv[2]) + ".tmp";
    {
        std::ofstream o(tmp, std::ios::trunc);
        o << rcgen::table_source(res, file);
        if (!o) {
            std::cerr << tmp << ": cannot write\n";
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), argv[2]) != 0) {
        std::cerr << argv[2] << ": cannot write\n";
        return 1;
    }
    return 0;
}
