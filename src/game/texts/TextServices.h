#pragma once
// What the texts ask of the rest of the player: the sound manager's messages,
// the fonts, the current scene and its scroll state, and the files a speech
// may lie in. The defaults reach the running game control and the player's
// services; tests install their own.
#include <cstdint>
#include <string>

#include "data/model/QulObjRef.h"

class TFontService;
class TSoundMessages;
struct RSceneScroll;

class TTextServices {
public:
    virtual ~TTextServices() = default;

    // The sound manager's message slot; null when there is no sound manager
    // (no speech is played, stopped or waited for).
    virtual TSoundMessages* Sound();
    // The fonts texts measure and draw with; null when there are none.
    virtual TFontService* Fonts();
    // The data object of the shown scene; empty when none.
    virtual TQulObjRef CurrentScene();
    // The scroll state of the shown scene; false when no scene entity
    // carries one (then the view is the game's resolution at (0, 0)).
    virtual bool GetSceneScroll(RSceneScroll& scroll);
    // Speech files: through the game's containers when they are enabled,
    // else on disk.
    virtual bool FileExists(const std::wstring& path);
    // The whole file; false when it cannot be read.
    virtual bool ReadFile(const std::wstring& path, std::string& bytes);
    // True when the path names a container entry whose speech carries its
    // lip-sync text at its end.
    virtual bool HasAppendedLipSync(const std::wstring& path);
};

// Null restores the defaults. Not owned.
void SetTextServices(TTextServices* services);
TTextServices& TextServices();
