// The logon user and password that the provider keeps: its own copies (up
// to 39 characters each) and the driver's SK_INFO fields logon_user and
// logon_password, which carry them from the process that logged on to
// every other process that loads the provider.
//
// Reading takes the SK_INFO field when it is not empty (and refreshes the
// own copy from it), else the own copy. Storing sets the own copy (cut to
// 39 characters) and writes the value into SK_INFO (request 7, change,
// request 8). SK_INFO holds at most 31 characters of the user, and a longer
// user is cut there to 31. It holds at most 20 characters of the password:
// a longer password is not cut but leaves the field empty, so that no other
// process ever tries a shortened password; this process keeps it in its own
// copy.
#pragma once

#include <string>

namespace sknp32 {

std::string GetLogonUser();
std::string GetLogonPassword();
void SetLogonUser(const char* user);
void SetLogonPassword(const char* password);

}  // namespace sknp32
