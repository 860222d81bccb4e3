#pragma once
// Installed fonts by face name (fontconfig). Empty when nothing matches.
#include <cstdint>
#include <string>

// With a character given (not 0), the font found must contain it.
std::string FindSystemFontFile(const std::string& faceName, uint32_t mustCover = 0);
