#include "helper_print.h"

#include "helper_args.h"
#include "helper_spool.h"

namespace skhelper {

int print_spool_file(const std::string& name, const std::string& local_host, PrintPorts& ports) {
    const std::string path = spool_path(ports.windows_directory(), name);
    if (path.empty()) {
        ports.say("Windows directory name is too long for buffer\n");
        return 0;
    }
    unsigned index = 0;
    if (!spool_index(name, index)) return 0;
    // Every road that does not reach LPR_Print keeps the file.
    sk::MNT_ENTRY entry{};
    if (ports.mount_entry(index, entry) != 0) {
        ports.say("Couldn't get mount entry\n");
        return 0;
    }
    LprCall call;
    if (const EntryProblem p = fill_print(entry, path, local_host, call); p != EntryProblem::none) {
        ports.say(problem_text(p));
        return 0;
    }
    while (ports.lpr_print(call.job, call.common) != 0) {
        ports.say("Couldn't print file " + path + "\n");
        const RetryAnswer a = ports.ask_retry();
        // Without the question asked the user has chosen nothing: the job
        // stays in the spool folder rather than being thrown away.
        if (a == RetryAnswer::no_text) return 0;
        if (a == RetryAnswer::cancel) break;
        call.common.errorcode = 0;  // each call reports its own first error
    }
    if (!ports.delete_file(path)) ports.say("Couldn't delete spool file " + path + "\n");
    return 1;
}

}  // namespace skhelper
