// Status values shown as catalogue texts (the settings display and the print
// tool).
#pragma once

// Kinds of status value.
enum : int {
    status_kernel = 0,     // a stack kernel error code
    status_nfs = 1,        // an NFS or redirector status
    status_small = 2,      // a value 0 to 31
    status_print_job = 3,  // a print job state
};

// The message number that stands for value of kind, or 0 when the kind
// prints nothing for it.
unsigned status_text_message(int kind, int value);

// Prints message 4555, then the text of the value.
void print_status_text(int kind, int value);
