#pragma once
// The compiled language's Font: measuring and drawing text in a font of the
// game, its line height, and the font manager's current font.
namespace orvekrt {

// Adds the members to the class Font (registration with a data set).
void RegisterFontMembers();

}  // namespace orvekrt
