/*
 * Takes the program from its command line to an exit status. print_main answers usage, version and
 * help requests on its own, then checks for the redirector, reads its slot count and time-out, and
 * prepares the shared record and work area in print_run(). print_dispatch opens the configuration,
 * handles a trailing option and chooses between the device form, the slot commands and the server
 * requests. A server request settles the protocol version first, because the request type and the
 * allowed commands depend on it. Failures travel up as -1 and leave the program as 255.
 */
#include "print_dispatch.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ini_file.h"
#include "msg_catalogue.h"
#include "print_pcnfsd.h"
#include "pcnfsd_results.h"
#include "pcnfsd_stubs.h"
#include "print_commands.h"
#include "print_direct_args.h"
#include "print_display.h"
#include "print_file.h"
#include "print_run.h"
#include "print_words.h"
#include "printer_config.h"
#include "printer_dump.h"
#include "printer_entry.h"
#include "printer_setters.h"
#include "printer_setup.h"
#include "sk_request.h"
#include "version_banner.h"

using sk::PRINTER_ENTRY;

namespace {

constexpr int kExitFailure = 255;
// This status from the presence check ends the program. Another non-zero status only brings a
// message, and the run goes on with redirection off.
constexpr uint16_t kNotLoaded = 233;

// Accepts "?" and any word whose second character is '?', such as "/?" or "-?". The second
// character is read only when the first is not the closing null.
bool asks_for_usage(const char* a) { return a[0] == '?' || (a[0] != '\0' && a[1] == '?'); }

bool is_version_word(const char* a) { return !strcasecmp(a, "-v") || !strcasecmp(a, "-version"); }

// The trailing option, taken off the arguments when the run goes on.
// 1: the option has done the command (result in result), 0: go on, -1: a
// bad option.
int take_option(std::vector<char*>& args, int& result) {
    PrintRun& run = print_run();
    // The caller must have ruled out an empty list, since back() needs an element.
    std::string last = args.back();
    if (last.empty() || last[0] != '-') return 0;
    const std::string option = table_word(kOptionWords, last.c_str());
    if (option.empty()) {
        msg_print(5469);
        msg_print(5470);
        msg_print(5471);
        return -1;
    }
    // An option with no command before it may act by itself: the trace option then lists the
    // printers, while the comment option is refused.
    const bool alone = args.size() == 1;
    result = 0;
    switch (option[1]) {
        case '?': print_usage(); return 1;
        case 'c':
            if (alone) {
                msg_print(5529);
                return -1;
            }
            run.comment = true;
            break;
        case 'l':
        case 'p':
            // With other words present two messages are shown, and the display still replaces the
            // command, because returning 1 ends the dispatch.
            if (!alone) {
                msg_print(5465);
                msg_print(5466);
            }
            run.show_log = option[1] == 'p';
            result = print_printer_display(run.show_log);
            return 1;
        case 't':
            msg_print(5101);
            run.trace = true;
            if (alone) {
                result = print_printer_display(false);
                return 1;
            }
            break;
        case 'v':
            if (!alone) {
                msg_print(5467);
                msg_print(5468);
            }
            print_version_banner("SKPRINT");
            return 1;
        default: break;
    }
    // Only options that modify a command get here. Removing the word lets the commands count their
    // arguments and find the printer name in last place.
    args.pop_back();
    return 0;
}

// skprint <device> \\server\printer
int direct_form(std::vector<char*>& args) {
    PrintRun& run = print_run();
    const std::string text = args[1];
    // The shortest valid text, \\h\p, has five characters. The search starts at position 2 to pass
    // over the leading pair. A slash at 2 would mean an empty host, and one at the end an empty
    // printer.
    const size_t slash = text.size() > 4 && text.compare(0, 2, "\\\\") == 0 ? text.find('\\', 2) : std::string::npos;
    if (slash == std::string::npos || slash == 2 || slash + 1 >= text.size()) {
        msg_print(5581);
        return -1;
    }
    // Without printer slots the set-up would reach the server and store
    // nothing.
    if (!run.redirection) {
        msg_print(5472);
        return -1;
    }
    // For \\srv\laser the separator is at 5, so the host is the 3 characters from position 2,
    // "srv", and the printer is "laser".
    const std::string host = text.substr(2, slash - 2), printer = text.substr(slash + 1);
    (void)device_index(args[0]);
    if (direct_setup(run.record, host.c_str(), printer.c_str(), args[0]) != 0 ||
        printer_install(run.record, run.work) != 0)
        return -1;
    dump_printer_entry(&run.record);
    return 0;
}

// The version matters only for starting a job and initialising a printer. The last return in each
// group serves the remaining words of that command's table, so a new sub-command needs its own
// test above it.
int request_type(const std::string& command, const std::string& sub, bool v2) {
    if (command == "file") return RT_FILE;
    if (command == "job-queue") {
        if (sub == "cancel") return RT_CANCEL;
        if (sub == "free") return RT_RELEASE;
        if (sub == "hold") return RT_HOLD;
        if (sub == "list") return RT_QUEUE;
        if (sub == "requeue") return RT_REQUEUE;
        return v2 ? RT_START : RT_V1_START;
    }
    if (command == "printer") {
        if (sub == "admin") return RT_ADMIN;
        if (sub == "init") return v2 ? RT_INIT : RT_V1_INIT;
        return RT_STATUS;
    }
    if (sub == "alert") return RT_ALERT;
    if (sub == "info") return RT_INFO;
    if (sub == "list") return RT_LIST;
    return RT_MAPID;
}

// The sub-command of job-queue, printer and server, or "" after its
// messages.
std::string sub_command(const std::string& command, const char* word) {
    struct Table {
        const char* name;
        const char* words;
        unsigned m1, m2, m3;
    };
    static constexpr Table kTables[] = {{"job-queue", kJobQueueWords, 5491, 5492, 5493},
                                        {"printer", kPrinterWords, 5494, 5495, 5496},
                                        {"server", kServerWords, 5488, 5489, 5490}};
    for (const Table& t : kTables) {
        if (command != t.name) continue;
        std::string sub = table_word(t.words, word);
        // table_word gives an empty string for an unknown word, and that is passed on as the
        // failure sign after the three messages of this command.
        if (sub.empty()) {
            msg_print(t.m1);
            msg_print(t.m2);
            msg_print(t.m3);
        }
        return sub;
    }
    // Any text that is not empty will do, because the caller takes an empty one as a failure.
    return "-";  // file: the word is the file's name
}

// After a failed call to a version 2 server: does it offer the procedure?
void explain_failure(int type, PRINTER_ENTRY& rec) {
    auto* info = static_cast<pcn::v2_info_results*>(pcnfsd_call(RT_INFO, rec));
    if (!info) return;
    const auto& f = info->facilities;
    // The facilities list is indexed by request type, and -1 marks a procedure that is not
    // offered. The length check keeps a short list from being read past its end.
    if (type >= 0 && static_cast<u_int>(type) < f.facilities_len && f.facilities_val[type] == -1) {
        msg_print(5569);
        std::printf("%s", pcnfsd_procedure_name(type));
        msg_print(5570);
    }
    // The result is released under the type it was requested with, not the type of the call that
    // failed.
    pcnfsd_free_results(RT_INFO, info);
}

// The queue, printer, server and file commands.
int pcnfsd_command(std::vector<char*>& args) {
    PrintRun& run = print_run();
    PRINTER_ENTRY& rec = run.record;
    if (args.size() < 3) {
        msg_print(5482);
        return -1;
    }
    const std::string command = table_word(kSecondCommands, args[0]);
    if (command.empty()) {
        msg_print(5502);
        msg_print(5503);
        return -1;
    }
    const std::string sub = sub_command(command, args[1]);
    if (sub.empty()) return -1;
    if (command == "file" && !run.redirection) {
        msg_print(5497);
        return -1;
    }
    // More than three words means that the host is given on the line, as in "printer status host
    // name". With exactly three, the last names a printer whose record is looked up instead.
    if (args[0][0] == 's' || args.size() > 3) {
        if (set_host(rec, args[2]) != 0) return -1;
    } else if (find_or_read_printer(args[2], rec) != 0) {
        return -1;
    }
    // A printer marked as found keeps the version bit already in its record. Otherwise the server
    // is contacted: a return of 1 sets the version 2 bit, another non-negative value clears it,
    // and a negative one ends the command.
    if (!run.found) {
        const int version = pcnfsd_connect(rec);
        if (version < 0) return -1;
        if (version == 1) rec.prn_state = static_cast<uint8_t>(rec.prn_state | sk::PRNS_PCNFSD_V2);
        else rec.prn_state = static_cast<uint8_t>(rec.prn_state & ~sk::PRNS_PCNFSD_V2);
    }
    const bool v2 = (rec.prn_state & sk::PRNS_PCNFSD_V2) != 0;
    // Must follow the version test, since job start and printer init have separate types for the
    // two versions.
    const int type = request_type(command, sub, v2);
    // Taken before the general argument parsing because print_file does that itself, using the
    // file form.
    if (type == RT_FILE) return print_file(args, rec, run.work);
    // While the slot is capturing, the job is started by letting that capture end, not by sending
    // a start request.
    if ((type == RT_START || type == RT_V1_START) && (rec.prn_state & sk::PRNS_CAPTURING))
        return start_captured_job(rec);
    // Apart from the file command, which has already returned, only these two types work with a
    // server that lacks version 2.
    if (!v2 && type != RT_V1_INIT && type != RT_V1_START) {
        msg_print(5504);
        return -1;
    }
    // A record already marked as set up needs nothing more from the command line, so its words are
    // not parsed.
    if (!(rec.prn_state & sk::PRNS_SET_UP) && parse_direct_arguments(type, args, rec, run.work) != 0) {
        msg_print(5505);
        return -1;
    }
    if (print_results(pcnfsd_call(type, rec), type, rec, run.work) == 0) return 0;
    // Asks the server for its facilities only after a failure, and only under version 2; the
    // command still returns -1.
    if (v2) explain_failure(type, rec);
    return -1;
}

}  // namespace

int print_dispatch(std::vector<char*> args) {
    // Comes before the routing because mounting and printer lookups read the configuration.
    if (!ini_open(nullptr)) {
        msg_print(5464);
        return -1;
    }
    if (args.empty()) return 0;
    int result = 0;
    switch (take_option(args, result)) {
        case 1: return result;
        case -1: return -1;
        default: break;
    }
    // Tested before the command tables, since here the first word is a device and not a command.
    if (args.size() == 2 && device_slot(args[0]) != 0) return direct_form(args);
    // A word that is not in this table falls through to pcnfsd_command, which has its own table
    // and reports unknown words.
    const std::string first = table_word(kFirstCommands, args[0]);
    if (first == "edit") return edit_command(args);
    if (first == "mount") return mount_command(args);
    if (first == "unmount") return unmount_command(args);
    return pcnfsd_command(args);
}

int print_main(int argc, const char* const* argv) {
    // The run state outlives a single call, so a second call in the same process must not inherit
    // flags or records.
    reset_print_run();
    if (argc == 2 && asks_for_usage(argv[1])) {
        if (msg_open_catalogue() != 0) return kExitFailure;
        print_usage();
        return 0;
    }
    // Answered before the catalogue is opened, so a failure to open it does not stop this reply.
    if (argc == 2 && is_version_word(argv[1])) {
        print_version_banner("SKPRINT");
        return 0;
    }
    if (msg_open_catalogue() != 0) return kExitFailure;
    if (argc < 2) {
        print_usage();
        return 0;
    }
    // args points into these strings, so words must outlive args and must not be changed in size
    // once the pointers are taken.
    std::vector<std::string> words(argv + 1, argv + argc);
    std::vector<char*> args;
    for (std::string& w : words) args.push_back(w.data());
    const std::string first = lower_text(args[0]);
    // Any beginning of "help" counts: "h" and "he" match, "helpx" does not. The empty word is
    // excluded because it would match as well. Help is answered before the redirector is checked,
    // so it works without one.
    if (!first.empty() && std::string("help").compare(0, first.size(), first) == 0) {
        print_help(args.size() > 1 ? args[1] : nullptr);
        return 0;
    }

    PrintRun& run = print_run();
    const uint16_t present = sk_check_present();
    if (present == kNotLoaded) return kExitFailure;
    if (present != 0) {
        msg_print(5557);
    } else {
        sk::SK_INFO info{};
        if (const uint16_t status = sk_get_info(info); status != 0) {
            msg_print(182);
            std::printf("%u", status);
            msg_print(123);
            return kExitFailure;
        }
        run.printer_entries = info.printer_entries.get();
        // No entries means no slots: the slot commands then refuse to run, while requests to a
        // server can still go ahead.
        run.redirection = run.printer_entries != 0;
        if (!run.redirection) msg_print(5556);
        // A time-out of 0 would end every call before it was sent.
        if (info.rpc_timeout.get() != 0) run.timeout_seconds = info.rpc_timeout.get();
    }
    pcn::set_call_timeout(run.timeout_seconds);
    // The record and work area get their defaults before build_call_arguments, which is given both
    // and should find no leftovers.
    default_printer_entry(run.record);
    run.work = PcnfsdWork{};
    build_call_arguments(run.record, run.work);
    if (print_dispatch(args) != 0) {
        msg_print(5508);
        return kExitFailure;
    }
    return 0;
}

// Closes the configuration and message files before the shared state is cleared, so that the next
// run starts afresh.
void print_forget_run() {
    ini_close();
    msg_file_close();
    reset_print_run();
}
