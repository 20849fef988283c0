// The command words of SKPRINT: a word stands for the first table word it
// is a leading part of, found with a blank in front of it inside a
// blank-separated table, without regard to case.
#pragma once

#include <string>

// Command tables, as the program holds them.
inline constexpr const char* kOptionWords = " -? -comment -trace -list -printlog -version ";
inline constexpr const char* kFirstCommands = " edit mount unmount ";
inline constexpr const char* kSecondCommands = " file job-queue printer server";
inline constexpr const char* kEditWords = " comment file jobid mine number options qpos printer when timer ";
inline constexpr const char* kJobQueueWords = " cancel free hold list requeue start ";
inline constexpr const char* kPrinterWords = " admin init status ";
inline constexpr const char* kServerWords = " alert info list mapid ";
inline constexpr const char* kHelpTopics = " edit file job-queue mount options printer server unmount ";
inline constexpr const char* kAllWord = " all";
inline constexpr const char* kYesNoWords = " yes no ";

// The table word that word stands for, or "" when it stands for none. An
// empty word stands for none.
std::string table_word(const char* table, const char* word);

// The text in lower case.
std::string lower_text(const char* text);
