#pragma once
#include <string>

// The operating system in a few words ("Linux 6.1.0-18-amd64 x86_64"), as
// UTF-8; start-up logs it and scripts can ask for it.
std::string GetSystemDescription();
