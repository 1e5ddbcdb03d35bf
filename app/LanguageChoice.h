#pragma once
// The interface language: English when a command-line argument is exactly "/E" or
// "/e" (a path that merely contains "/e" does not count), or when the system
// language is not Chinese; Chinese otherwise.
#include <string>
#include <vector>

#include "platform/CString.h"

// The locale name the system language is read from: LC_ALL, LC_MESSAGES, then LANG.
std::string SystemLocaleName();
bool ChooseEnglishInterface(const std::vector<CString>& args, const std::string& systemLocale);
// True for an argument that selects English.
bool IsEnglishSwitch(const CString& arg);
