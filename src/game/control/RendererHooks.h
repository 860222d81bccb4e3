#pragma once
// Connects the renderer front end to the game control's drawing slots: the
// frame, the loading screen, window resizes and Alt+Return. The game control
// calls the renderer; the renderer never calls back up.

class TGameControl;
class TRenderer;

void InstallRendererHooks(TGameControl& control, TRenderer& renderer);
