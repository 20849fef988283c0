// Printing the answer of a pcnfsd call, by request type, and its result:
// 0 success, else failure (-1 when there was no answer or the type has no
// printed form). Texts and lists of the answer are freed afterwards.
#pragma once

#include "print_run.h"
#include "printer.h"

int print_results(void* result, int type, sk::PRINTER_ENTRY& rec, PcnfsdWork& work);
