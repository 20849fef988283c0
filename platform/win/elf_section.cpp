/*
 * Walks the section header table of an ELF image through a caller-supplied read function and
 * copies out the first section whose name matches. elf_file_section opens a host file, wraps pread
 * in such a function and leaves all the parsing to elf_section. The contents of `out` count only
 * when the result is true, since a failed last read leaves it resized.
 */
#include "elf_section.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace win {

bool elf_section(const ReadAt& read, std::uint64_t file_size, std::string_view name, size_t max,
                 std::vector<std::uint8_t>& out) {
    Elf64_Ehdr eh{};
    if (!read(0, sizeof eh, &eh)) return false;
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_ident[EI_DATA] != ELFDATA2LSB || eh.e_shentsize != sizeof(Elf64_Shdr))
        return false;
    if (eh.e_shnum == 0 || eh.e_shstrndx >= eh.e_shnum) return false;
    // Subtracting after the first test cannot wrap, whereas e_shoff plus the table size could.
    if (eh.e_shoff > file_size || file_size - eh.e_shoff < std::uint64_t{eh.e_shnum} * sizeof(Elf64_Shdr))
        return false;
    auto header = [&](unsigned i, Elf64_Shdr& sh) { return read(eh.e_shoff + std::uint64_t{i} * sizeof sh, sizeof sh, &sh); };
    auto in_file = [&](const Elf64_Shdr& sh) { return sh.sh_offset <= file_size && sh.sh_size <= file_size - sh.sh_offset; };
    Elf64_Shdr strtab{};
    if (!header(eh.e_shstrndx, strtab) || !in_file(strtab) || strtab.sh_size > (1u << 20)) return false;
    // The extra zero byte ends the last name even when the table in the file has no terminator.
    std::vector<char> names(static_cast<size_t>(strtab.sh_size) + 1, '\0');
    if (!read(strtab.sh_offset, static_cast<size_t>(strtab.sh_size), names.data())) return false;
    for (unsigned i = 0; i < eh.e_shnum; ++i) {
        Elf64_Shdr sh{};
        if (!header(i, sh)) return false;
        if (sh.sh_name >= strtab.sh_size || name != std::string_view(names.data() + sh.sh_name)) continue;
        // The first section of the name decides, and no later namesake is tried. SHT_NOBITS
        // occupies no bytes in the file.
        if (sh.sh_type == SHT_NOBITS || !in_file(sh) || sh.sh_size > max) return false;
        out.resize(static_cast<size_t>(sh.sh_size));
        return read(sh.sh_offset, out.size(), out.data());
    }
    return false;
}

bool elf_file_section(const std::string& host_path, std::string_view name, size_t max, std::vector<std::uint8_t>& out) {
    int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st{};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        auto size = static_cast<std::uint64_t>(st.st_size);
        // Holds fd and size by reference, so it must not be called after the close below.
        ReadAt read = [&](std::uint64_t offset, size_t length, void* dst) {
            if (offset > size || length > size - offset) return false;
            return ::pread(fd, dst, length, static_cast<off_t>(offset)) == static_cast<ssize_t>(length);
        };
        ok = elf_section(read, size, name, max, out);
    }
    ::close(fd);
    return ok;
}

}  // namespace win
