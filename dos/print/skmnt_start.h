// Starting SKMNT as a child of SKPRINT and waiting for it. The program is
// looked for in each directory of PATH and then in SKPRINT's own
// directory, never in the current directory, so that a file there cannot
// stand in for it. Its environment has exactly two entries: MORAVMSG= (the
// catalogue's directory: MORAVMSG's value, else SKPRINT's own directory)
// and MORAV= (the configuration file, or nothing).
#pragma once

#include <string>
#include <vector>

// The child's environment; false when a value does not fit the 80 bytes
// its entry has (cutting it would name another directory or file).
bool skmnt_environment(std::vector<std::string>& env);

// Where "skmnt" is looked for, in order.
std::vector<std::string> skmnt_candidates();

// Runs SKMNT with the argument vector args (args[0] is "skmnt"). 0 when it
// ran and ended with exit status 0; -1 when it was not found, could not be
// started or given its environment, or ended with another status.
int start_skmnt(const std::vector<std::string>& args);
