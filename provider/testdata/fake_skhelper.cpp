// Stands in for SKHELPER in the provider's start-up tests: appends one line
// to ROOT/skhelper.ran of the machine (PC_ROOT) with its arguments and
// whether it leads a session of its own (a detached start), then ends.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const char* root = std::getenv("PC_ROOT");
    if (!root || !*root) return 1;
    std::string line = "ran";
    for (int i = 1; i < argc; ++i) line += std::string(" ") + argv[i];
    line += ::getsid(0) == ::getpid() ? " detached\n" : " attached\n";
    int fd = ::open((std::string(root) + "/skhelper.ran").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return 1;
    bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    return ok ? 0 : 1;
}
