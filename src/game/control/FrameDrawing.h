#pragma once
// The game control's drawing through the renderer: the frame, the loading
// screen, window resizes and Alt+Return. The game control calls the
// renderer; the renderer never calls back up.
#include <cstdint>

#include "base/Geometry.h"

class TGameControl;
class TRenderer;
struct TSignalMessage;

class TFrameDrawing {
public:
    TFrameDrawing(TGameControl& control, TRenderer& renderer) : fControl(control), fRenderer(renderer) {}

    // One frame: the scene (or the scene transition), the interfaces, the
    // text panes and texts, the cursor, then the multiresolution texts;
    // presented at the end.
    void DrawFrame();
    // The window's size changed: the surface follows it and the renderer
    // sets the letterbox into viewport. A minimised window reports no size:
    // what there is stays.
    void Resize(int32_t width, int32_t height, TRect& viewport);
    void ToggleFullscreen();
    // Paints the loading screen for a progress message, at most once per
    // frame interval.
    void LoadingProgress(const TSignalMessage& message);

    TRenderer& Renderer() { return fRenderer; }

private:
    TGameControl& fControl;
    TRenderer& fRenderer;
    bool fLoadingStarted = false;
    uint32_t fLastLoadingPaint = 0;
};
