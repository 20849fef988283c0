// What the print threads ask of the PC: the Windows directory, the driver's
// mount entries, LPR_Print of the LPR library (linked at load time), the
// Retry/Cancel box with text 1014, deleting the spool file and the console.
#pragma once

#include "helper_print.h"

namespace skhelper {

inline constexpr unsigned kRetryText = 1014;
inline constexpr unsigned kWindows31Text = 1015;
inline constexpr const char* kCaption = "Skerryvane Helper Process";

class HelperPorts : public PrintPorts {
public:
    std::string windows_directory() override;
    uint32_t mount_entry(unsigned index, sk::MNT_ENTRY& entry) override;
    uint16_t lpr_print(sk::jobarg& job, sk::commonarg& common) override;
    RetryAnswer ask_retry() override;
    bool delete_file(const std::string& path) override;
    void say(const std::string& text) override;
};

// Console output: to standard output, which a detached helper does not show.
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace skhelper
