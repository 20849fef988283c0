// The commands that work on the redirector's printer slots: edit, mount and
// unmount. args are the command line without the program name (args[0] is
// the command); each returns 0 or -1 after its messages.
#pragma once

#include <vector>

int edit_command(const std::vector<char*>& args);
int mount_command(const std::vector<char*>& args);
int unmount_command(const std::vector<char*>& args);
