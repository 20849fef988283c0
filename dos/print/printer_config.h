// Printers by name: the configuration section [morav skprint <name>] of
// morav.ini, and the printers already set up in the redirector's slots.
#pragma once

#include "printer.h"

// Builds the default record and reads the section into it, key by key in
// their order; every key is read and every message printed even after an
// error. 0, or -1 when the section is missing or a required key is missing
// or bad.
int read_printer_section(const char* name, sk::PRINTER_ENTRY& rec);

// Looks a printer up among the slots: by device name (that slot), else by
// record name (exactly, case counts) in slots 1 to 7. A name longer than 11
// characters is cut in place to 11 first (messages 200 and 201). 0 with rec
// filled, 241 when no slot holds it, -1 on a redirector failure (message
// 4846 and the status printed).
int find_printer(char* name, sk::PRINTER_ENTRY& rec);

// find_printer when printer redirection is available, else (or when it
// finds nothing) a device name fails with 241 (message 5487 and the name)
// and any other name is read from its section. A printer found in a slot
// sets the run's found-in-the-redirector switch.
int find_or_read_printer(char* name, sk::PRINTER_ENTRY& rec);

// host-name of [morav general] into rec.prn_client: 0, or -1 when missing.
int read_client_name(sk::PRINTER_ENTRY& rec);
