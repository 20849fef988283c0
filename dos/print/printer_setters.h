// The checks of each printer setting, shared by the configuration section
// and the edit command so that both print the same messages. Each returns 0;
// set_host and set_device return -1 on a bad value. A bad value leaves the
// record as it was.
#pragma once

#include "printer.h"

int set_when(sk::PRINTER_ENTRY& rec, const char* text);
int set_timer(sk::PRINTER_ENTRY& rec, const char* text);
int set_qpos(sk::PRINTER_ENTRY& rec, const char* text);
int set_number(sk::PRINTER_ENTRY& rec, const char* text);
int set_mine(sk::PRINTER_ENTRY& rec, const char* text);
int set_options(sk::PRINTER_ENTRY& rec, const char* text);
int set_printer(sk::PRINTER_ENTRY& rec, const char* text);
int set_file(sk::PRINTER_ENTRY& rec, const char* text);
int set_host(sk::PRINTER_ENTRY& rec, const char* text);
int set_jobid(sk::PRINTER_ENTRY& rec, const char* text);
int set_comment(sk::PRINTER_ENTRY& rec, const char* text);
int set_device(sk::PRINTER_ENTRY& rec, const char* text);
