// The print of one spool file, as each print thread runs it: the path, the
// mount entry of the printer connection, LPR_Print until it succeeds or the
// user cancels, then the spool file deleted. What it needs of the platform
// comes through PrintPorts, so that the steps run in a test as they run in
// the helper.
#pragma once

#include "lpr_args.h"
#include "mount.h"

#include <cstdint>
#include <string>

namespace skhelper {

enum class RetryAnswer { retry, cancel, no_text };

class PrintPorts {
public:
    virtual ~PrintPorts() = default;
    // The Windows directory; empty when it cannot be had.
    virtual std::string windows_directory() = 0;
    // Request 5 by index only; 0 or the driver's status.
    virtual uint32_t mount_entry(unsigned index, sk::MNT_ENTRY& entry) = 0;
    virtual uint16_t lpr_print(sk::jobarg& job, sk::commonarg& common) = 0;
    // Text 1014 in the Retry/Cancel box; no_text when the text cannot be
    // had or the box cannot be shown.
    virtual RetryAnswer ask_retry() = 0;
    virtual bool delete_file(const std::string& path) = 0;
    // A console text.
    virtual void say(const std::string& text) = 0;
};

// Prints the spool file `name` (already checked by spool_index). 1 when it
// was printed, or given up by the user, and deleted (a failed delete is
// said and still counts); 0 when it could not be tried or the user could
// not be asked, the spool file then kept.
int print_spool_file(const std::string& name, const std::string& local_host, PrintPorts& ports);

}  // namespace skhelper
