// Setting a printer up in its slot: the spool directory from pcnfsd
// (PR_INIT), mounted by SKMNT as the slot's hidden drive, its NFS data
// copied into the record, the record handed to the redirector.
#pragma once

#include "print_run.h"
#include "printer.h"

// Sets rec's printer up in the slot rec.prn_device. 0 or -1.
int printer_install(sk::PRINTER_ENTRY& rec, PcnfsdWork& work);

// Fills rec for a printer given on the command line. 0 or -1.
int direct_setup(sk::PRINTER_ENTRY& rec, const char* host, const char* printer, const char* device);

// Mounts the spool directory that PR_INIT (type 2 or 15) put into work and
// stores rec into its slot. 0 or -1; a spool mount whose record could not
// be stored is taken down again.
int spool_mount(sk::PRINTER_ENTRY& rec, const PcnfsdWork& work, int type);
