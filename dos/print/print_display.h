// What SKPRINT shows without asking a server: the usage, the help texts and
// the list of the redirected printers or their job logs.
#pragma once

void print_usage();
// help [topic]; topic may be null.
void print_help(const char* topic);
// -list (the records) or -printlog (the job logs) of every slot. 0 or -1.
int print_printer_display(bool job_logs);
// Message 5126 and one key, when standard output is a console.
void console_pause();
