#pragma once
// Colour themes of the script editor: XML property lists in the form text
// editors use for their themes (an array of dictionaries, one with the
// global "settings", the others scope rules with a "scope" selector and a
// "foreground"). Reading one writes the named colours of the current skin
// that the script editor and the language services draw with.
#include <string>

// Nothing is set for a missing, empty or malformed file; a dictionary of an
// unexpected shape is passed over. Without a current skin nothing happens.
void ReadColorTheme(const std::string& path);
// The same for a theme already in memory (a byte order mark is skipped).
void ReadColorThemeText(std::string text);
