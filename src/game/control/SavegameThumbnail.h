#pragma once
// The thumbnail of a savegame: the renderer's screen capture (the game scene
// kept when a menu scene was entered, else the frame on the screen now),
// scaled to the slot's size and saved as a WebP picture.
#include <cstdint>
#include <string>

class TRenderer;

// False, and nothing written, when there is no renderer, no frame to capture
// or the picture cannot be saved.
bool WriteScreenThumbnail(TRenderer* renderer, const std::wstring& path, int32_t width, int32_t height);

// Makes WriteScreenThumbnail with the program's renderer the savegames'
// thumbnail writer.
void InstallSavegameThumbnails();
