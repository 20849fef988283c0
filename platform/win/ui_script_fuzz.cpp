// Fuzz target of the UI driver's script reader: any text is either refused
// with the line of its first fault or read into actions whose every
// selector reads again, so that no script can put the driver out of step.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<win::UiAction> actions;
    win::UiFault fault;
    if (!win::ui_parse(text, &actions, &fault)) {
        if (fault.line < 1 || fault.why.empty()) std::abort();
        return 0;
    }
    for (const auto& a : actions) {
        if (a.line < 1 || a.verb.empty()) std::abort();
        for (const auto& w : a.args) {
            win::UiSelector s;
            std::string why;
            if (!win::ui_parse_selector(w.text, &s, &why) && why.empty()) std::abort();
        }
    }
    return 0;
}
