// SKPRINT's front end: the program's start and the dispatcher of its
// commands, options and direct argument forms.
#pragma once

#include <vector>

// The program: exit status 0 when the command succeeded, 255 when it
// failed.
int print_main(int argc, const char* const* argv);

// The dispatcher, given the command line without the program name. 0 or -1.
int print_dispatch(std::vector<char*> args);

// Forgets the run's state and closes what a run leaves open (tests).
void print_forget_run();
