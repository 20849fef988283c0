// Printing a file through a printer slot, and the job-queue start of a
// printer whose slot is still capturing a job.
#pragma once

#include <vector>

#include "print_run.h"
#include "printer.h"

// The file command; args are the command line without the program name
// (args[1] is the file). rec is the printer (from a slot, the configuration
// or the command line). 0 or -1.
int print_file(const std::vector<char*>& args, sk::PRINTER_ENTRY& rec, PcnfsdWork& work);

// Ends the job the redirector is capturing for rec's slot after three
// seconds without data, then puts the printer's own job rule back. 0 or -1.
int start_captured_job(sk::PRINTER_ENTRY& rec);
