#pragma once
// 3D model and skeletal animations as playback sees them. The model and
// skeleton systems install their caches at start-up; until then (and when a
// system is not available) no cache is installed and such animations are
// played from their sprites, which are usually none.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/Geometry.h"
#include "data/model/QulObjRef.h"

class TPictureIO;
class TSceneCanvas;
struct TMatrix3;

// One animation of a loaded 3D model.
class TModel3DHandle {
public:
    virtual ~TModel3DHandle() = default;
    // Frames per second at the speed: the speed when positive, else the
    // model's own, else 15.
    virtual int32_t GetFps(int32_t speed) const = 0;
    // One pass in milliseconds at the speed.
    virtual int32_t GetDurationMs(int32_t speed) const = 0;
    virtual int32_t GetFrameCount() const = 0;
    virtual int32_t GetFrame() const = 0;
    virtual int32_t GetPreviousFrame() const = 0;
    // Turns the model to a direction in whole degrees.
    virtual void SetDirection(int32_t degrees) = 0;
    // Poses the model at the time (ms) and renders it into its picture;
    // answers the frame shown.
    virtual int32_t Advance(int32_t ms, int32_t speed) = 0;
    virtual TPoint GetScreenAnchor() const = 0;
    // The part of rect (the picture's rectangle where it is drawn) that the
    // model covers.
    virtual TRect GetScreenRect(const TRect& rect) const = 0;
    // True when a click at the point (in picture pixels) passes through the
    // model; rect is the model's screen rectangle.
    virtual bool HitTest(TPoint point, const TRect& rect) const = 0;
    // Whether the model currently plays this handle's animation.
    virtual bool IsCurrentAnimation() const = 0;
    virtual void SelectAnimation() = 0;
    // The picture the model renders into; the handle keeps it.
    virtual TPictureIO* GetPicture() = 0;
};

class TModel3DCache {
public:
    virtual ~TModel3DCache() = default;
    virtual bool Contains(const std::wstring& file) const = 0;
    // The outfit's fields set the model up (scale, camera, light, shading).
    virtual void Load(const std::wstring& file, const TQulObjRef& outfit,
                      const std::vector<std::wstring>& textures) = 0;
    // A handle on the file's animation of the index, null when there is
    // none; it goes back with Release.
    virtual TModel3DHandle* Find(const std::wstring& file, int32_t animationIndex) = 0;
    virtual void Release(TModel3DHandle* handle) = 0;
    // Makes a cached model ready (or drops it when that fails).
    virtual void EnsureLoaded(const std::wstring& file) = 0;
};

// A skeleton shared by the animations of one file (or file set).
class TSkeletonInstance {
public:
    virtual ~TSkeletonInstance() = default;
    // Starts the named animation; the track, -1 when it does not exist.
    virtual int32_t StartAnimation(const std::string& name, bool loop) = 0;
    virtual int32_t StartAnimation(const std::wstring& file, const std::string& name, bool loop) = 0;
    // The track's length in seconds.
    virtual float GetLength(int32_t track) const = 0;
    // A value of the track that, times 30, names the frame it shows.
    virtual float GetTrackValue(int32_t track) const = 0;
    // Poses the track at the time in seconds, places and scales its skeleton
    // and draws it; colour channels 0 … 1.
    virtual void Draw(int32_t track, float seconds, float x, float y, float scaleX, float scaleY, TSceneCanvas& canvas,
                      const TMatrix3& transform, float alpha, float r, float g, float b) = 0;
    // The track is no longer used.
    virtual void EndTrack(int32_t track) = 0;
    // Tracks (with their times in seconds) that the next Draw lays over its
    // track's pose before it draws; that Draw uses them up.
    virtual void SetOverlays(const std::vector<std::pair<int32_t, float>>& overlays) { (void)overlays; }
    // Shows the named attachment in the slot (scripts dress skeletons so).
    virtual void SetAttachment(const std::string& slot, const std::string& attachment) {
        (void)slot;
        (void)attachment;
    }
};

class TSkeletonCache {
public:
    virtual ~TSkeletonCache() = default;
    virtual TSkeletonInstance* GetByFile(const std::wstring& path) = 0;
    virtual TSkeletonInstance* GetByFiles(int32_t id, const std::vector<std::wstring>& files) = 0;
    virtual void Release(TSkeletonInstance* instance) = 0;
};

// Not owned; null: the system is not available.
void SetModel3DCache(TModel3DCache* cache);
TModel3DCache* GetModel3DCache();
void SetSkeletonCache(TSkeletonCache* cache);
TSkeletonCache* GetSkeletonCache();

// Skeletal frames last 0.03334 s unless the definition's AnimationPauses
// give a frame its own pause in ms (-1 or a missing entry: the default).
inline constexpr float kSkeletalFrame = 0.03334f;
float SkeletalToRealTime(float skeletal, const std::vector<int32_t>& pauses);
float RealToSkeletalTime(float real, const std::vector<int32_t>& pauses);
