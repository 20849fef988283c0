// The version banner every DOS tool prints for "-v" and "-version".
#pragma once

void print_version_banner(const char* program_name);
