// The two displays of a printer record: the record dump (-trace, -list,
// after a set-up or edit) and the job log the redirector keeps (-printlog).
// Both print nothing for an absent record or one that is not set up.
#pragma once

#include "printer.h"

void dump_printer_entry(const sk::PRINTER_ENTRY* rec);
void print_job_log(const sk::PRINTER_ENTRY* rec);
