// SKUMNT: unmounts network drives (one, those of a mount name, or all) and
// unloads the redirector.
#pragma once

// The whole program: the exit status.
int umnt_main(int argc, char** argv);

// Messages 404 to 411.
void print_umnt_usage();

// Unmounts the drive of "x:" (letter 'a'..'z'), asking first when files
// are open on it (251, 253, a key, 402). The status of the unmount, or -1
// when the user said no.
int unmount_letter(const char* drive, char letter);
