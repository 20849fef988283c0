/*
 * Reads the whole script under an exclusive lock, picks a line, and replaces the file with what
 * follows it.
 */
#include "script_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>

namespace win {

std::optional<std::string> take_script_line(const std::string& path,
                                            const std::function<bool(const std::string&)>& accepts) {
    // The lock sits on its own file because the rename below replaces the script, and a lock on
    // the old one would not hold off a process opening the new one.
    const std::string lock_path = path + ".lock";
    int lock = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) return std::nullopt;
    ::flock(lock, LOCK_EX);
    std::vector<std::string> lines;
    {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) lines.push_back(line);
    }
    std::optional<std::string> taken;
    size_t i = 0;
    for (; i < lines.size(); ++i) {
        if (accepts(lines[i])) {
            taken = lines[i];
            break;
        }
    }
    if (taken) {
        const std::string tmp = path + ".tmp";
        {
            std::ofstream out(tmp, std::ios::trunc);
            // With lines a, b, c and b accepted, only c is written back.
            for (size_t j = i + 1; j < lines.size(); ++j) out << lines[j] << '\n';
        }
        std::rename(tmp.c_str(), path.c_str());
    }
    ::flock(lock, LOCK_UN);
    ::close(lock);
    return taken;
}

}  // namespace win
