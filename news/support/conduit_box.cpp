#include "conduit_box.h"

#include "conduit_record.h"
#include "kernel16.h"
#include "message_box.h"

namespace conduit {

void show_text(TextId text, int error) {
    char format[1000];
    if (LoadString(library_instance(), text, format, sizeof format) == 0) return;
    // wsprintf never writes more than 1024 bytes, the NUL included.
    char shown[1024];
    wsprintf(shown, format, error);
    MessageBoxA(0, shown, "CONDUIT.DLL Error", MB_OK | MB_ICONSTOP);
}

}  // namespace conduit
