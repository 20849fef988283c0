// The direct argument forms: a queue, printer, server or file command that
// names its host and printer on the command line instead of a printer set
// up in a slot or in the configuration.
#pragma once

#include <vector>

#include "print_run.h"
#include "printer.h"

// Parses the arguments (without the program name; args[0] is the command,
// args[1] the sub-command) of request type into rec and work. A trailing
// device name sets prn_device and is not counted. 0, or -1 after the
// messages of a bad field (the caller adds its own).
int parse_direct_arguments(int type, const std::vector<char*>& args, sk::PRINTER_ENTRY& rec, PcnfsdWork& work);
