// How the redirector shows server names to DOS: the 8 + 3 directory-entry
// form, which names DOS can take as they stand on a drive, and the search
// patterns of requests 12 and 13 in the same 11-character form.
#pragma once

#include <string>
#include <string_view>

namespace driver {

// A character DOS allows in a file name.
bool dos_name_char(char c);

// True when DOS can name the entry as it stands: "." or "..", or one to
// eight name characters with an optional '.' and one to three more, all
// DOS characters, and every letter in the drive's case (upper case on a
// drive that keeps names in upper case, else lower case).
bool is_plain_dos_name(std::string_view name, bool upper_case_drive);

// "name.ext" (or an alias "NAME~XY.EXT") as 11 characters, upper case,
// name and extension each blank-padded: "NAME    EXT". "." and ".." stay
// themselves, blank-padded. The caller gives a plain DOS name or an alias.
std::string dos_entry_form(std::string_view name);

// A DOS search pattern ("????????.???", "*.C", "A?B*") as the 11-character
// template of the directory-entry form: '*' fills its part with '?'.
std::string pattern_form(std::string_view pattern);

// Whether an 11-character entry form matches a template ('?' takes any
// character, other characters compare without regard to case).
bool pattern_matches(std::string_view templ, std::string_view entry);

}  // namespace driver
