/*
 * Scales the renderer's captured frame to the asked size and saves it, and registers this as the
 * writer the savegames call.
 */
#include "game/control/SavegameThumbnail.h"

#include "game/actions/SavegameFiles.h"
#include "render/Renderer.h"
#include "render/pictures/Picture.h"

bool WriteScreenThumbnail(TRenderer* renderer, const std::wstring& path, int32_t width, int32_t height) {
    if (!renderer || width <= 0 || height <= 0) return false;
    TCapturePicture* capture = renderer->GetCapturePicture();
    // A frame already held is used as it is; a new capture is made only when there is none.
    if (!capture->HasPixels()) renderer->CaptureScreen(false);
    if (!capture->HasPixels() || capture->width <= 0 || capture->height <= 0) return false;
    // The capture's rows are RGB, from the bottom up; the picture only
    // borrows them.
    TPictureIO screen;
    screen.SetOwner(nullptr);
    screen.SetPixels(const_cast<uint8_t*>(capture->pixels), capture->width, capture->height, 0, capture->redFirst,
                     capture->bottomUp);
    TPictureIO thumbnail;
    // The result is kept rather than returned at once, because the borrowed pixels must be
    // detached from screen after a failed scaling too.
    const bool scaled = thumbnail.ScaleFrom(screen, TPoint(width, height), false, capture->bottomUp);
    // Not the picture's to free.
    screen.SetPixels(nullptr, 0, 0, 0, true, false);
    return scaled && thumbnail.Save(path, true);
}

void InstallSavegameThumbnails() {
    SetSavegameThumbnailWriter([](const std::wstring& path, int32_t width, int32_t height) {
        return WriteScreenThumbnail(GetRenderer(), path, width, height);
    });
}
