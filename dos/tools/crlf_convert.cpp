#include "crlf_convert.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "dos_files.h"

const Converter CRLFCUT{"crlfcut", "CRLFCUT", true,
                        "   source        Reads a DOS-style input file.  Defaults to the keyboard.",
                        "   destination   Writes a UNIX-style output file.  Defaults to the screen."};
const Converter CRLFPUT{"crlfput", "CRLFPUT", false,
                        "   source        Reads a UNIX-style input file.  Defaults to the keyboard.",
                        "   destination   Writes a DOS-style output file.  Defaults to the screen."};

namespace {

// Bytes a read or write asks for: the file services buffer underneath, and
// a block this size keeps the calls few without holding much.
constexpr size_t kBlock = 64 * 1024;

void print_banner(const Converter& c) {
    std::printf("%s %s %s %s\n", "Halcyra ", c.banner_name, "4.00", " 08/10/95 02:50");
    std::printf("Skerryvane line-end converter for DOS. All rights reserved.\n");
}

// Failures found after the command line: on standard error, since standard
// output may be the converted text itself.
void report(const char* what, const char* name) {
    std::fflush(stdout);
    std::fprintf(stderr, "ERROR: %s %s\n", what, name);
}

// The directory a DOS path names its file in, as AH=5Ah takes it: up to
// its last separator, else its drive, else the current directory ("").
std::string directory_of(std::string_view path) {
    const size_t sep = path.find_last_of("\\/");
    if (sep != std::string_view::npos) return std::string(path.substr(0, sep + 1));
    if (path.size() >= 2 && path[1] == ':') return std::string(path.substr(0, 2));
    return {};
}

// Two open streams are one file: a disk file both, with one identity.
bool same_file(int a, int b) {
    dos::FileIdentity ia, ib;
    return dos::file_identity(a, ia) == 0 && dos::file_identity(b, ib) == 0 && ia == ib;
}

struct Streams {
    int in = -1, out = -1;
    const char* in_name = "standard input";
    const char* out_name = "standard output";
    std::string temp;  // the new destination until it takes its place
    ~Streams() {
        if (in >= 0) (void)dos::close(in);
        if (out >= 0) (void)dos::close(out);
        if (!temp.empty()) (void)dos::remove(temp);
    }
};

// Until the end of the input: 0, or the failure reported.
int copy(Streams& s) {
    std::vector<unsigned char> buf(kBlock);
    for (;;) {
        size_t got = 0, put = 0;
        if (dos::read(s.in, buf.data(), buf.size(), got) != 0) {
            report("Can't read input file", s.in_name);
            return convert_failed;
        }
        if (got == 0) return convert_ok;
        if (dos::write(s.out, buf.data(), got, put) != 0 || put != got) {
            report("Can't write output file", s.out_name);
            return convert_failed;
        }
    }
}

}  // namespace

void print_converter_usage(const Converter& c) {
    std::printf("Usage: %s [source [destination]]\n", c.program);
    std::printf("       %s -? | -version\n\n", c.program);
    std::printf("Options:\n");
    std::printf("%s\n", c.source_line);
    std::printf("%s\n", c.destination_line);
    std::printf("   -?            Displays this usage message\n");
    std::printf("   -version      Displays version number\n");
}

int convert_main(const Converter& c, int argc, char** argv) {
    const int args = argc > 0 ? argc - 1 : 0;
    if (args == 1) {
        const std::string_view a = argv[1];
        if (a == "?" || a == "-?" || a == "/?") {
            print_converter_usage(c);
            return convert_ok;
        }
        if (a == "-version" || a == "/version") {
            print_banner(c);
            return convert_ok;
        }
        if (!a.empty() && a[0] == '-') {
            std::printf("ERROR: Bad command line option '%s'\n", argv[1]);
            print_converter_usage(c);
            return convert_failed;
        }
    }
    if (args >= 3) {
        print_converter_usage(c);
        return convert_failed;
    }

    Streams s;
    if (args >= 1) {
        s.in_name = argv[1];
        if (dos::open(argv[1], dos::open_read | dos::open_text, s.in) != 0) {
            std::printf("ERROR: Can't open input file");
            std::printf(" %s\n", argv[1]);
            return convert_failed;
        }
    } else if (dos::open_standard(0, s.in) != 0) {
        report("Can't read input file", s.in_name);
        return convert_failed;
    }

    const char* destination = args == 2 ? argv[2] : nullptr;
    if (destination) {
        s.out_name = destination;
        // The destination is written only once the text is whole: a file
        // of its own beside it takes its place at the end. So the old
        // destination must be one the user may write, and not the source
        // under this or another name (which the new text would replace
        // before it was read).
        dos::FileIdentity source_id, old_id;
        if (dos::file_identity(s.in, source_id) == 0 && dos::file_identity(destination, old_id) == 0 &&
            source_id == old_id) {
            report("Source and destination are the same file:", destination);
            return convert_failed;
        }
        int probe = -1;
        const int rc = dos::open(destination, dos::open_write, probe);
        if (rc == 0) (void)dos::close(probe);
        if ((rc != 0 && rc != dos::err_file_not_found) ||
            dos::create_temp(directory_of(destination), dos::open_text, s.out, s.temp) != 0) {
            std::printf("ERROR: Can't open output file");
            std::printf(" %s\n", destination);
            return convert_failed;
        }
    } else {
        std::fflush(stdout);  // what was printed stays before the text
        if (dos::open_standard(1, s.out) != 0) {
            report("Can't write output file", s.out_name);
            return convert_failed;
        }
        if (same_file(s.in, s.out)) {
            report("Input and output are the same file:", s.in_name);
            return convert_failed;
        }
    }

    if (args == 0) std::fprintf(stderr, "Reading from standard input.  Use CTRL-Z ENTER to end.\n");
    if (dos::set_text_mode(c.binary_output ? s.out : s.in, false) != 0) return convert_failed;

    if (int rc = copy(s); rc != convert_ok) return rc;
    (void)dos::close(s.in);
    s.in = -1;
    const int closed = dos::close(s.out);
    s.out = -1;
    if (closed != 0 || (destination && dos::replace(s.temp, destination) != 0)) {
        report("Can't write output file", s.out_name);
        return convert_failed;
    }
    s.temp.clear();
    return convert_ok;
}
