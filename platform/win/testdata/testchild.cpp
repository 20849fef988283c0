// Test child: writes its arguments, its directory and whether it leads a
// session of its own to the file named by SKCHILD_OUT (one item a line),
// then exits with the status SKCHILD_EXIT gives (0 when unset).
#include <unistd.h>

#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    const char* out = std::getenv("SKCHILD_OUT");
    if (out) {
        std::ofstream f(std::string(out) + ".tmp");
        char cwd[4096] = "";
        if (!::getcwd(cwd, sizeof cwd)) cwd[0] = '\0';
        f << "cwd=" << cwd << "\n";
        f << "session_leader=" << (::getsid(0) == ::getpid() ? 1 : 0) << "\n";
        for (int i = 0; i < argc; ++i) f << "arg=" << argv[i] << "\n";
        f.close();
        std::rename((std::string(out) + ".tmp").c_str(), out);
    }
    const char* code = std::getenv("SKCHILD_EXIT");
    return code ? std::atoi(code) : 0;
}
