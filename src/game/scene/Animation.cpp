/*
 * Plays animations built from frame pictures, a 3D model or a skeleton. The constructor picks one
 * of the three kinds, Start resets the play state, Update turns elapsed time into frame steps and
 * ended passes, and Draw puts the result on the canvas. Loops left, direction, frame range and
 * sprite index live in fields of the active object, while the definition holds the settings. Start
 * must come before the first Update, because it sets the index to -1, from which Update rewinds to
 * the start of a pass. Frame sounds, actions and handler calls go through a replaceable services
 * object.
 */
#include "game/scene/Animation.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "base/TraceFlags.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/model/Quillmoran.h"
#include "data/model/Sprite.h"
#include "game/actions/RunningActions.h"
#include "game/control/GameControl.h"
#include "game/control/ScriptHost.h"
#include "game/control/SoundService.h"
#include "game/scene/AnimationModels.h"
#include "game/scene/Components.h"
#include "game/scene/EntityTransforms.h"
#include "game/scene/SceneCanvas.h"
#include "game/services/RuntimeServices.h"
#include "game/services/SoundMessages.h"
#include "render/pictures/Picture.h"
#include "render/pictures/PicturePreload.h"
#include "render/pictures/PictureRenderer.h"

namespace {

TAnimationServices gDefaultServices;
// Not owned: whoever installs a services object must keep it alive until another one or null is
// set. Null brings back the default services.
TAnimationServices* gServices = nullptr;
std::string gStartedHandler;
std::string gStoppedHandler;

std::wstring NameOf(const TQulObjRef& object) {
    std::wstring name;
    FromUTF8(name, object.GetName().CStr());
    return name;
}

int32_t IdOf(const TQulObjRef& object) { return object.HasObject() ? object->GetObjectId() : -1; }

int32_t TableOf(const TQulObjRef& object) { return object.IsEmpty() ? -2 : object->GetTableId(); }

// Only frame sounds of owners in the current scene are heard.
bool OwnerInCurrentScene(const TQulObjRef& owner) {
    if (owner.IsEmpty()) return true;
    TQuillmoran* data = owner.GetDataSet();
    if (!data) return true;
    TQulObjRef current = data->GetGameObject().GetLink(NameId::GameCurrentScene);
    if (owner->GetTableId() == eCharacters) return owner.GetLink(NameId::CharacterScene).Equals(current);
    // An object counts by the scene it lies in. One whose parent is not a scene, like an owner of
    // another table, falls through and is heard.
    if (owner->GetTableId() == eObjects) {
        TQulObjRef parent = owner.GetParent();
        if (TableOf(parent) == eScenes) return parent.Equals(current);
    }
    return true;
}

}  // namespace

void TAnimationServices::PlayFrameSound(const std::wstring& file, int32_t volume, int32_t balance,
                                        TQuillmoranObject* owner) {
    TSoundMessages* messages = sound ? sound : GameSoundMessages();
    if (!messages) return;
    TSoundMessage message;
    message.code = kSoundPlay;
    message.file = file;
    message.a = volume;
    message.b = balance;
    message.c = 0;  // not looped
    message.d = 1;  // an ordinary sound: kind 0 would replace the music
    message.object = owner;
    TSoundReply reply;
    messages->HandleSoundMessage(message, reply);
}

// The leading :: picks the free function; without it the method would call itself.
void TAnimationServices::StartAction(const TQulObjRef& action) { ::StartAction(action); }

void TAnimationServices::CallHandler(const char* hook, const std::string& function, const TQulObjRef& activeObject) {
    TGameControl* control = GetGameControl();
    TLuaScriptHost* host = control ? control->GetLuaHost() : nullptr;
    if (!host) return;
    host->SetCurrentHook(hook);
    host->CallObjectHandler(function, activeObject);
    host->SetCurrentHook("");
}

void SetAnimationServices(TAnimationServices* services) { gServices = services; }

TAnimationServices& AnimationServices() { return gServices ? *gServices : gDefaultServices; }

void SetAnimationHandlerName(bool started, const std::string& function) {
    (started ? gStartedHandler : gStoppedHandler) = function;
}

const std::string& GetAnimationHandlerName(bool started) { return started ? gStartedHandler : gStoppedHandler; }

TRect AnimationFrameRect(TGAnimation* animation, bool scaled) {
    TPictureIO* picture = animation ? animation->GetPicture() : nullptr;
    if (!picture) return TRect();
    // The offset already holds the animation's position, and an entity's
    // transform does not: the rectangle stands where the frame is drawn.
    const TPoint at = animation->GetFrameOffset();
    // The size is a percentage: at 50 the factor is 0.5, and a picture 101 pixels wide gives 50.5,
    // rounded to 51.
    float factor = scaled ? animation->GetActiveObject().GetFloat(NameId::AnimationSize) / 100.0f : 1.0f;
    TRect rect;
    rect.x = at.x;
    rect.y = at.y;
    rect.width = static_cast<int32_t>(std::lround(picture->GetWidth() * factor));
    rect.height = static_cast<int32_t>(std::lround(picture->GetHeight() * factor));
    // Where a model is drawn, the scaled rectangle (the one the scene hit
    // tests) is the part of the picture the model covers.
    return scaled ? animation->GetModelScreenRect(rect) : rect;
}

bool DrawPictureOnCanvas(TSceneCanvas& canvas, TPictureIO& picture, const TMatrix3& transform, float x, float y,
                         float scale, float alpha, uint32_t colour, TShader* shader) {
    if (!picture.Prepare(0)) return false;
    TSpriteHandle* sprite = picture.GetSpriteHandle().get();
    if (!sprite) return false;
    const float width = static_cast<float>(picture.GetWidth());
    const float height = static_cast<float>(picture.GetHeight());
    // The colour is read as 0xRRGGBB: 0xFF8000 becomes 1, about 0.502 and 0. Its top byte is
    // ignored; transparency comes in through alpha.
    const TFloatColour tint{static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                            static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                            static_cast<float>(colour & 0xFF) / 255.0f, 1.0f};
    canvas.DrawSprite(sprite, transform, TFloatRect{0, 0, width, height},
                      TFloatRect{x, y, width * scale, height * scale}, alpha, picture.IsMirrored(), &tint, shader,
                      picture.blend ? 1u : 0u);
    return true;
}

void DrawEntityAnimations(TSceneCanvas& canvas, TEntity entity, const TMatrix3& transform, float alpha, uint32_t colour,
                          int32_t direction, TShader* shader) {
    TEntityRegistry& registry = GetRegistry();
    const RAnimation* main = registry.Get<RAnimation>(entity);
    const RAnimations* further = registry.Get<RAnimations>(entity);
    // Further animations of the main one's skeleton are laid over its pose
    // and drawn with it, not drawn again on their own.
    std::vector<TGAnimation*> mixed;
    if (main && main->animation && main->animation->IsSkeletal() && further && further->animations) {
        std::vector<std::pair<int32_t, float>> overlays;
        for (TGAnimation* animation : *further->animations)
            if (animation && animation->GetSkeleton() == main->animation->GetSkeleton()) {
                overlays.push_back({animation->GetTrack(), animation->GetSkeletalSeconds()});
                mixed.push_back(animation);
            }
        // The overlays have to be set before the main animation draws, since that call draws the
        // shared skeleton's pose.
        if (!overlays.empty()) main->animation->GetSkeleton()->SetOverlays(overlays);
    }
    if (main && main->animation && main->animation->HasContent()) {
        main->animation->Draw(canvas, transform, alpha, colour, direction, shader);
    } else if (const RSprite* still = registry.Get<RSprite>(entity)) {
        if (auto* picture = dynamic_cast<TPictureIO*>(still->picture)) {
            const TPoint& at = picture->GetPosition();
            DrawPictureOnCanvas(canvas, *picture, transform, static_cast<float>(at.x), static_cast<float>(at.y),
                                still->scale, alpha, colour, shader);
        }
    }
    if (!further || !further->animations) return;
    // Drawing starts no animation, but copy the list: a frame hook may not
    // touch it, yet an owner's handler could.
    const std::vector<TGAnimation*> animations = *further->animations;
    for (TGAnimation* animation : animations)
        if (animation && std::find(mixed.begin(), mixed.end(), animation) == mixed.end())
            animation->Draw(canvas, transform, alpha, colour, -1, shader);
}

void InstallAnimationRuntime() { SetAnimationFrameRectSource(AnimationFrameRect); }

// With a non-negative random number the wait is 5000 to 19999 ms: 31000 leaves 1000, so 6000.
int32_t AnimationRandomWait() { return 5000 + RuntimeRandom() % 15000; }

// ---------------------------------------------------------------- TCAnimation

namespace {

std::vector<std::wstring> PathList(const TQulObjRef& object, int32_t fieldId) {
    TStringList paths;
    object.GetPathList(fieldId, paths);
    std::vector<std::wstring> out;
    for (const TCountedString& path : paths) out.push_back(path.PathToWide());
    return out;
}

std::string Utf8Of(const TQulObjRef& object, int32_t fieldId) { return ToUTF8(object.GetString(fieldId)); }

}  // namespace

// Answers from the definition's parent and the caches present, without loading anything, in the
// order the constructor tries: 3D model first, then skeleton. True means that model files are
// named, not that they can be loaded.
bool DefinitionHasModel(const TQulObjRef& definition) {
    TQulObjRef parent = definition.GetParent();
    const int32_t table = TableOf(parent);
    if (table == eOutfits && GetModel3DCache() && !parent.GetPath(NameId::OutfitModel).empty()) return true;
    if (!GetSkeletonCache()) return false;
    if (table == eObjects) return !parent.GetPath(NameId::ObjectModel).empty();
    return table == eOutfits && parent.GetListCount(NameId::OutfitModelFiles) > 0;
}

// The result tells whether the outfit is a 3D model case, not whether the model loaded. It stays
// true when the file or the animation is not found, so the constructor does not go on to the
// skeleton or the sprites.
bool TCAnimation::LoadModel(const TQulObjRef& outfit) {
    TModel3DCache* cache = GetModel3DCache();
    std::wstring file = outfit.GetPath(NameId::OutfitModel);
    if (!cache || file.empty()) return false;
    fModelFile = file;
    if (!cache->Contains(file)) cache->Load(file, outfit, PathList(outfit, NameId::OutfitModelTextures));
    if (!cache->Contains(file)) return true;
    fModel = cache->Find(file, fDefinition.GetInt(NameId::AnimationModelAnimIndex));
    if (!fModel) return true;
    // The speed the model reports for the setting is written back to the definition, where Update
    // and Draw read it for the duration and the frame.
    TQulObjRef(fDefinition)
        .SetInt(NameId::AnimationModelAnimSpeed, fModel->GetFps(fDefinition.GetInt(NameId::AnimationModelAnimSpeed)));
    fModelFrame = 0;
    fModelPicture = fModel->GetPicture();
    return true;
}

// False sends the constructor on to the sprites. An object names a single model file; an outfit
// names a list, looked up by the outfit's id together with the files. Success starts a track,
// which the destructor ends.
bool TCAnimation::LoadSkeleton(const TQulObjRef& parent) {
    TSkeletonCache* cache = GetSkeletonCache();
    if (!cache) return false;
    const std::string name = Utf8Of(fDefinition, NameId::AnimationModelName);
    if (TableOf(parent) == eObjects) {
        std::wstring file = parent.GetPath(NameId::ObjectModel);
        if (file.empty() || !(fSkeleton = cache->GetByFile(file))) return false;
        fTrack = fSkeleton->StartAnimation(name, true);
        return true;
    }
    if (TableOf(parent) != eOutfits) return false;
    std::vector<std::wstring> files = PathList(parent, NameId::OutfitModelFiles);
    if (files.empty() || !(fSkeleton = cache->GetByFiles(IdOf(parent), files))) return false;
    std::wstring file = fDefinition.GetPath(NameId::AnimationModelFile);
    std::replace(file.begin(), file.end(), L'\\', L'/');
    fTrack = fSkeleton->StartAnimation(file, name, true);
    return true;
}

TCAnimation::TCAnimation(const TQulObjRef& active, const TQulObjRef& definition) : TSAnimation(active, definition) {
    if (fActive.HasObject()) fActive.SetName(definition.GetName());
    TQulObjRef parent = definition.GetParent();
    fOutfit = TableOf(parent) == eOutfits;
    // Both loaders are tried in this order, and sprites are read only if both decline. fFrames
    // therefore stays empty for models and skeletons, and code that counts or shows frames has to
    // check for them first.
    if ((fOutfit && LoadModel(parent)) || LoadSkeleton(parent)) return;
    TSpriteList sprites;
    definition.GetSpriteList(NameId::AnimationSprites, sprites);
    fFrames.reserve(sprites.size());
    for (const TSprite& sprite : sprites) fFrames.push_back(std::make_unique<TPictureIO>(sprite, fOutfit));
}

TCAnimation::~TCAnimation() {
    if (fModel)
        if (TModel3DCache* cache = GetModel3DCache()) cache->Release(fModel);
    if (fSkeleton) {
        // The track ends while this animation still holds the skeleton; after Release the pointer
        // must not be used. Without a cache the track is ended all the same.
        fSkeleton->EndTrack(fTrack);
        if (TSkeletonCache* cache = GetSkeletonCache()) cache->Release(fSkeleton);
    }
}

// Passes left, counting the current one: 1 is the last pass and 0 repeats without end.
int32_t TCAnimation::GetLoops() const { return fActive.GetInt(NameId::AnimationLoops); }

void TCAnimation::Start(bool reverse, float size) {
    int32_t loops = fDefinition.GetInt(NameId::AnimationNumberOfLoops);
    if (loops < 0) {
        if (LogLevel > 0) {
            std::wstring name = NameOf(fDefinition);
            LogMessage(1, L"Animation \"%s\" (data id: %d) has an invalid number of loops (%d).", name.c_str(),
                       IdOf(fDefinition), loops);
        }
        loops = 0;
    }
    int32_t replay = fDefinition.GetInt(NameId::AnimationReplay);
    fActive.SetInt(NameId::AnimationLoops, loops, kSetSilentIfChanged);
    // Replay 1 and 3 begin with the direction flipped, so asking for reverse on top of them
    // cancels out. For replay 3 the first Rewind flips the flag once more.
    fActive.SetBool(NameId::PlayOppositeDirection, reverse != (replay == 1 || replay == 3), kSetSilentIfChanged);
    fActive.SetPoint(NameId::AnimationCurrentPosition, fDefinition.GetPoint(NameId::AnimationPosition),
                     kSetSilentIfChanged);
    fActive.SetFloat(NameId::AnimationSize, size, kSetSilentIfChanged);
    // -1 stands for no frame: the next Update that is not held by a random wait sees it, needs no
    // pause to run out and rewinds.
    fActive.SetInt(NameId::AnimationCurrentSpriteIndex, -1, kSetSilentIfChanged);
    fCurrentPicture = nullptr;
    fHeld = false;
    fActive.SetBool(NameId::AnimationActive, true, kSetSilentIfChanged);
    if (fDefinition.GetBool(NameId::AnimationLoopRandom)) {
        fActive.SetInt(NameId::AnimationWaitingTime, AnimationRandomWait(), kSetSilentIfChanged);
        fActive.SetBool(NameId::AnimationWaiting, true, kSetSilentIfChanged);
    } else {
        fActive.SetBool(NameId::AnimationWaiting, false, kSetSilentIfChanged);
    }
    fActive.SetInt(NameId::FrameCount, 0, kSetSilentIfChanged);
    // The range counts from 1 but the sprite index from 0: ten sprites give the range 1 to 10 and
    // the indexes 0 to 9.
    fActive.SetInt(NameId::AnimationFirstFrame, 1, kSetSilentIfChanged);
    fActive.SetInt(NameId::AnimationLastFrame, static_cast<int32_t>(fFrames.size()), kSetSilentIfChanged);
    // A model that is already on this animation keeps its elapsed time, so a repeated start does
    // not make it jump back.
    if (!fModel) {
        fElapsed = 0;
    } else if (!fModel->IsCurrentAnimation()) {
        fElapsed = 0;
        fModel->SelectAnimation();
    }
}

// ---------------------------------------------------------------- TGAnimation

TGAnimation::TGAnimation(const TQulObjRef& active, const TQulObjRef& definition) : TCAnimation(active, definition) {
    definition.GetLinkList(NameId::AnimationPropertyFrames, 0, fFrameEntries);
    fOwner = definition.GetParent();
    if (TableOf(fOwner) == eOutfits) fOwner = fOwner.GetParent();
    if (!fModelFile.empty())
        if (TModel3DCache* cache = GetModel3DCache()) cache->EnsureLoaded(fModelFile);
}

TGAnimation::~TGAnimation() {
    // The owners are told first, while the frames and the active object still exist.
    NotifyOwnersStopped();
    fCurrentPicture = nullptr;
    // A preloader thread may be reading a frame: it must be done with it
    // before the picture goes.
    TPictureRenderer* renderer = GetPictureRenderer();
    if (TPicturePreloadQueue* queue = renderer ? renderer->GetPreloadQueue() : nullptr)
        for (const auto& frame : fFrames) queue->Remove(frame.get());
    fFrames.clear();
    if (!fKeepActive && fActive.HasObject() && !fActive.IsEmpty()) {
        TQulObjRef active = fActive;
        active.Delete();
    }
}

void TGAnimation::StartAndNotify(bool reverse, float size) {
    TCAnimation::Start(reverse, size);
    const std::string& handler = GetAnimationHandlerName(true);
    if (!handler.empty()) AnimationServices().CallHandler("AnimationStartedHook", handler, fActive);
}

// True in the last pass, when Update may give a frame's sprite back after showing it. Preloaded
// and randomly looping animations keep theirs, and at index -1 there is no shown frame to release.
bool TGAnimation::FreesShownFrames() const {
    return !IsPreloaded() && fActive.GetInt(NameId::AnimationLoops) == 1 &&
           fActive.GetInt(NameId::AnimationCurrentSpriteIndex) != -1 &&
           !fDefinition.GetBool(NameId::AnimationLoopRandom);
}

bool TGAnimation::IsActive() const { return fActive.GetBool(NameId::AnimationActive); }

bool TGAnimation::IsPreloaded() const { return fActive.GetBool(NameId::AnimationPreloaded); }

int32_t TGAnimation::RangeLow() const {
    // A first frame set beyond the last one shrinks the range to the last frame: 8 and 5 give 5 to
    // 5.
    return std::min(fActive.GetInt(NameId::AnimationFirstFrame), fActive.GetInt(NameId::AnimationLastFrame));
}

int32_t TGAnimation::RangeHigh() const { return fActive.GetInt(NameId::AnimationLastFrame); }

int32_t TGAnimation::GetFrameCount() const {
    // A skeleton is counted at 30 frames per second, cut to a whole number: 2.5 seconds give 75.
    if (fSkeleton) return static_cast<int32_t>(fSkeleton->GetLength(fTrack) * 30.0f);
    if (fModel) return fModel->GetFrameCount();
    return static_cast<int32_t>(fFrames.size());
}

int32_t TGAnimation::GetCurrentFrame() const {
    return fModel ? fModelFrame : fActive.GetInt(NameId::AnimationCurrentSpriteIndex);
}

bool TGAnimation::HasValidFrame() const {
    int32_t index = fActive.GetInt(NameId::AnimationCurrentSpriteIndex);
    return !fModel && index >= 0 && index < static_cast<int32_t>(fFrames.size());
}

void TGAnimation::SetModelFrame(int32_t frame) { fModelFrame = frame >= 0 && frame < GetFrameCount() ? frame : 0; }

TPictureIO* TGAnimation::GetFramePicture(int32_t index) const {
    return index >= 0 && index < static_cast<int32_t>(fFrames.size()) ? fFrames[static_cast<size_t>(index)].get()
                                                                      : nullptr;
}

void TGAnimation::ShowFrame(int32_t index) { fCurrentPicture = GetFramePicture(index); }

// A sprite's own pause is used when the definition allows it, and -1 there means that it has none.
// A negative pause as the result holds the frame: Update then does not advance by time.
int32_t TGAnimation::GetFramePause() const {
    int32_t index = fActive.GetInt(NameId::AnimationCurrentSpriteIndex);
    if (fDefinition.GetBool(NameId::AnimationUseIndividualPause) && HasValidFrame()) {
        TSpriteList sprites;
        fDefinition.GetSpriteList(NameId::AnimationSprites, sprites);
        if (index < static_cast<int32_t>(sprites.size()) && sprites[static_cast<size_t>(index)].GetPause() != -1)
            return sprites[static_cast<size_t>(index)].GetPause();
    }
    return fDefinition.GetInt(NameId::AnimationPause);
}

float TGAnimation::GetFrameProgress() const {
    int32_t pause = GetFramePause();
    // Without this test a pause of 0 would be a division by zero. At 30 ms of a 120 ms pause the
    // progress is 0.25.
    if (pause <= 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(fElapsed) / static_cast<float>(pause));
}

void TGAnimation::StartRandomWait() {
    fActive.SetInt(NameId::AnimationCurrentSpriteIndex, -1, kSetSilentIfChanged);
    fActive.SetInt(NameId::AnimationWaitingTime, AnimationRandomWait(), kSetSilentIfChanged);
    fActive.SetBool(NameId::AnimationWaiting, true, kSetSilentIfChanged);
}

// Three loops count 3, 2, 1, and the pass that ends at 1 switches the animation off; 0 is left as
// it is and repeats without end.
void TGAnimation::EndPass(int32_t loops) {
    fElapsed = 0;
    if (loops == 1) {
        fActive.SetBool(NameId::AnimationActive, false, kSetSilentIfChanged);
        return;
    }
    if (fDefinition.GetBool(NameId::AnimationLoopRandom))
        StartRandomWait();
    else
        Rewind();
    if (loops != 0) fActive.SetInt(NameId::AnimationLoops, loops - 1, kSetSilentIfChanged);
}

void TGAnimation::Update(bool force) {
    if (!IsActive()) return;
    if (fDefinition.GetBool(NameId::AnimationLoopRandom) && fActive.GetBool(NameId::AnimationWaiting)) {
        // While the wait lasts no picture is set, so nothing is drawn. Afterwards the time starts
        // at 0, or the wait would count as part of the pass.
        if (fElapsed < fActive.GetInt(NameId::AnimationWaitingTime)) {
            fCurrentPicture = nullptr;
            return;
        }
        fActive.SetBool(NameId::AnimationWaiting, false, kSetSilentIfChanged);
        fElapsed = 0;
    }
    if (fModel || fSkeleton) {
        bool ended;
        if (fModel) {
            ended = fElapsed > fModel->GetDurationMs(fDefinition.GetInt(NameId::AnimationModelAnimSpeed));
        } else {
            // Elapsed is real time: the skeleton's length is turned into
            // real time too, so individual frame pauses stretch the pass.
            TIntList pauses;
            fDefinition.GetIntList(NameId::AnimationPauses, pauses);
            ended = static_cast<float>(fElapsed) / 1000.0f > SkeletalToRealTime(fSkeleton->GetLength(fTrack), pauses);
        }
        if (ended) EndPass(fActive.GetInt(NameId::AnimationLoops));
        // EndPass may just have stopped the animation. Otherwise the frame entries are looked at
        // with each update, and FrameEntryApplies decides which are due.
        if (IsActive()) FrameReached();
        return;
    }
    int32_t pause = GetFramePause();
    int32_t index = GetCurrentFrame();
    // A step is due at the start, when the pause is over, when forced, or when the range was
    // changed so that the index fell outside: a range of 3 to 6 allows the indexes 2 to 5.
    bool advance = index == -1 || (pause >= 0 && fElapsed >= pause) || force ||
                   index < fActive.GetInt(NameId::AnimationFirstFrame) - 1 ||
                   index > fActive.GetInt(NameId::AnimationLastFrame) - 1;
    if (!advance) return;
    int32_t loops = fActive.GetInt(NameId::AnimationLoops);
    int32_t shown = index;
    // This must come before the step, while fCurrentPicture is still the frame that was shown.
    if (FreesShownFrames() && fCurrentPicture) fCurrentPicture->ReleaseSpriteHandle();
    fElapsed = 0;
    if (index == -1)
        Rewind();
    else
        StepFrame();
    index = GetCurrentFrame();
    int32_t lo = RangeLow();
    int32_t hi = RangeHigh();
    bool randomOrder = fDefinition.GetInt(NameId::AnimationReplay) == 2;
    // Forwards a pass ends when the index reaches hi, backwards when it drops below lo - 1: for
    // the range 1 to 10 that is 10 and -1. A random pass counts steps instead: Rewind shows the
    // first of ten frames at count 0, nine steps show nine more, and the tenth step ends it.
    bool finished = randomOrder ? fActive.GetInt(NameId::FrameCount) == hi - lo + 1 : index >= hi || index < lo - 1;
    if (finished) {
        // The step that ends a random pass is never shown; the next pass's
        // first frame must differ from the one that was.
        if (randomOrder) fActive.SetInt(NameId::AnimationCurrentSpriteIndex, shown, kSetSilentIfChanged);
        EndPass(loops);
    }
    index = GetCurrentFrame();
    fCurrentPicture = IsActive() ? GetFramePicture(index) : nullptr;
}

void TGAnimation::Rewind() {
    // A model's pass starts again by its time alone; its frame hook runs
    // with every tick's update.
    if (fModel || fSkeleton) return;
    int32_t lo = RangeLow();
    int32_t hi = RangeHigh();
    int32_t replay = fDefinition.GetInt(NameId::AnimationReplay);
    int32_t index = GetCurrentFrame();
    // Each pass turns round and starts one frame inside, so the turning frame is not shown twice:
    // four frames run 1, 2, 3, then 2, 1, 0, then 1, 2, 3.
    if (replay == 3) {
        bool backwards = !fActive.GetBool(NameId::PlayOppositeDirection);
        fActive.SetBool(NameId::PlayOppositeDirection, backwards);
        // With two frames or fewer the index stays where the pass left it.
        if (hi - lo > 1) index = backwards ? hi - 2 : lo;
    } else if (replay == 2) {
        // No frames leave the index at -1, and a range of a single frame is handled apart because
        // hi - lo would be 0 in the modulo below.
        if (GetFrameCount() == 0)
            index = -1;
        else if (lo == hi)
            index = lo - 1;
        else {
            int32_t previous = index;
            // With the range 1 to 4 this draws 0, 1 or 2. If 2 was the frame before, the step to
            // the next one gives 3; the modulo there wraps within the range.
            index = lo - 1 + RuntimeRandom() % (hi - lo);
            // The pass before may have ended on the frame just drawn: take the
            // next one, so no frame shows twice in a row across passes either.
            if (index == previous) index = lo - 1 + (index - (lo - 1) + 1) % (hi - lo + 1);
        }
        fActive.SetInt(NameId::FrameCount, 0, kSetSilentIfChanged);
    } else {
        index = fActive.GetBool(NameId::PlayOppositeDirection) ? hi - 1 : lo - 1;
    }
    if (index < 0) index = -1;
    fActive.SetInt(NameId::AnimationCurrentSpriteIndex, index, kSetSilentIfChanged);
    FrameReached();
}

void TGAnimation::StepFrame() {
    if (fModel || fSkeleton) return;
    int32_t index = GetCurrentFrame();
    if (fDefinition.GetInt(NameId::AnimationReplay) == 2) {
        int32_t lo = RangeLow();
        int32_t n = RangeHigh() - lo + 1;
        if (n > 1) {
            int32_t next;
            // Drawn again until it differs from the current frame. The test for n > 1 guarantees
            // that another frame exists; with a single one the loop would not end.
            do next = lo - 1 + RuntimeRandom() % n;
            while (next == index);
            index = next;
        } else {
            index = lo - 1;
        }
        fActive.SetInt(NameId::FrameCount, fActive.GetInt(NameId::FrameCount) + 1, kSetSilentIfChanged);
    } else {
        index += fActive.GetBool(NameId::PlayOppositeDirection) ? -1 : 1;
    }
    fActive.SetInt(NameId::AnimationCurrentSpriteIndex, index, kSetSilentIfChanged);
    FrameReached();
}

void TGAnimation::SetFrame(int32_t index) {
    if (fModel && index >= 0 && index < GetFrameCount()) {
        SetModelFrame(index);
    } else if (index >= 0 && index < GetFrameCount()) {
        bool backwards = fActive.GetBool(NameId::PlayOppositeDirection);
        // The index is set one frame short, so that the forced Update steps onto the wanted frame
        // and runs its hooks. Forwards, 4 is stored as 3 and stepped to 4; 0 is stored as -1,
        // which Update answers with Rewind.
        fActive.SetInt(NameId::AnimationCurrentSpriteIndex, backwards ? index + 1 : index - 1, kSetAndNotify);
    }
    Update(true);
}

bool TGAnimation::FrameEntryApplies(int32_t entryIndex) const {
    if (entryIndex == fActive.GetInt(NameId::AnimationCurrentSpriteIndex)) return true;
    // A model can keep a frame over several ticks, so its entry applies when the frame has
    // changed, and a sound is not repeated meanwhile.
    if (fModel) return entryIndex == fModel->GetFrame() && fModel->GetFrame() != fModel->GetPreviousFrame();
    // Track time is counted at 30 frames per second, as in GetFrameCount: 1.5 seconds are frame
    // 45.
    if (fSkeleton) return entryIndex == static_cast<int32_t>(30.0f * fSkeleton->GetTrackValue(fTrack));
    return false;
}

void TGAnimation::FrameReached() {
    if (!fModel && !fSkeleton && fActive.GetInt(NameId::AnimationCurrentSpriteIndex) == -1) return;
    for (const TQulObjRef& entry : fFrameEntries) {
        const int32_t index = entry.GetInt(NameId::AnimationFrameIndex);
        if (!FrameEntryApplies(index)) continue;
        std::wstring sound = entry.GetPath(NameId::AnimationFrameSound);
        // The scene test silences the sound alone; the action below starts wherever the owner is.
        if (!sound.empty() && OwnerInCurrentScene(fOwner))
            AnimationServices().PlayFrameSound(sound, entry.GetInt(NameId::AnimationFrameSoundVolume),
                                               entry.GetInt(NameId::AnimationFrameSoundBalance), fOwner.Get());
        TQulObjRef action = entry.GetLink(NameId::AnimationFrameAction);
        if (!action.IsEmpty()) {
            std::wstring name = NameOf(fDefinition) + L": Frame #" + std::to_wstring(index + 1);
            action.SetName(TCountedString::FromWide(name));
            AnimationServices().StartAction(action);
        }
    }
}

void TGAnimation::SetPosition(TPoint position, float size) {
    fActive.SetPoint(NameId::AnimationCurrentPosition, position, kSetSilentIfChanged);
    if (size != -1.0f) fActive.SetFloat(NameId::AnimationSize, size, kSetSilentIfChanged);
}

TPoint TGAnimation::GetFrameOffset() {
    if (!fCurrentPicture) return TPoint{0, 0};
    fCurrentPicture->Prepare(0);
    const TPoint center = fModel && fCurrentPicture == fModelPicture ? fModel->GetScreenAnchor()
                                                                     : fDefinition.GetPoint(NameId::AnimationCenter);
    const TPoint sprite = fCurrentPicture->GetPosition();
    TPoint offset;
    if (fCurrentPicture->IsMirrored()) {
        // Mirrored, the picture is turned about the centre. With the centre at 50, the sprite at
        // 40 and a width of 30, the plain offset is -10, covering -10 to 20; mirrored it is 50 -
        // 40 - 30 = -20, covering -20 to 10.
        offset.x = center.x - sprite.x - static_cast<int32_t>(fCurrentPicture->GetWidth());
        offset.y = sprite.y - center.y;
    } else {
        offset.x = sprite.x - center.x;
        offset.y = sprite.y - center.y;
    }
    float size = fActive.GetFloat(NameId::AnimationSize);
    // The offset is scaled before the position is added, so the centre stays on the position
    // whatever the size: at 50 percent an offset of -20 becomes -10, and at position 300 the frame
    // starts at 290.
    if (size != 100.0f) {
        offset.x = static_cast<int32_t>(std::lround(offset.x * size / 100.0));
        offset.y = static_cast<int32_t>(std::lround(offset.y * size / 100.0));
    }
    const TPoint& position = fActive.GetPoint(NameId::AnimationCurrentPosition);
    offset.x += position.x;
    offset.y += position.y;
    return offset;
}

int64_t TGAnimation::GetGraphicsMemory() const {
    int64_t total = 0;
    for (const auto& frame : fFrames) total += frame->GetTextureMemory();
    return total;
}

void TGAnimation::SetStartedByUser(bool on) {
    fActive.SetBool(NameId::AnimationStartedByUser, on, kSetSilentIfChanged);
}

void TGAnimation::PrepareCurrentPicture() {
    if (fCurrentPicture) fCurrentPicture->Prepare(0);
}

namespace {

TPicturePreloadQueue* PreloadQueueWithThreads() {
    TPictureRenderer* renderer = GetPictureRenderer();
    TPicturePreloadQueue* queue = renderer ? renderer->GetPreloadQueue() : nullptr;
    return queue && queue->GetThreadCount() > 0 ? queue : nullptr;
}

}  // namespace

void TGAnimation::QueuePictures(bool lowPriority) {
    TPicturePreloadQueue* queue = PreloadQueueWithThreads();
    if (!queue) return;
    for (size_t i = 0; i < fFrames.size(); ++i) {
        // The number is set before the picture is queued. Normal frames count up from 0 in list
        // order, low priority ones share 999, and Draw later moves the frames about to show to 0
        // and 1.
        fFrames[i]->priority = lowPriority ? 999 : static_cast<int32_t>(i);
        queue->Enqueue(fFrames[i].get());
    }
}

float TGAnimation::GetSkeletalSeconds() const {
    if (!fSkeleton) return 0.0f;
    TIntList pauses;
    fDefinition.GetIntList(NameId::AnimationPauses, pauses);
    const float played = static_cast<float>(fElapsed) / 1000.0f;
    const float length = SkeletalToRealTime(fSkeleton->GetLength(fTrack), pauses);
    const bool backwards = fActive.GetBool(NameId::PlayOppositeDirection);
    float real = played;
    // Backwards the time runs down from the end: 1 second into a length of 4 gives 3. Replay 1
    // swaps the two cases, and other modes use the played time as it is. The result is still real
    // time, which the last step turns into skeleton time.
    switch (fDefinition.GetInt(NameId::AnimationReplay)) {
    case 0: real = backwards ? length - played : played; break;
    case 1: real = backwards ? played : length - played; break;
    default: break;
    }
    return RealToSkeletalTime(real, pauses);
}

void TGAnimation::DrawSkeletal(TSceneCanvas& canvas, const TMatrix3& transform, float alpha, uint32_t colour) {
    const float s = fActive.GetFloat(NameId::AnimationSize) / 100.0f;
    const TPoint& position = fActive.GetPoint(NameId::AnimationCurrentPosition);
    const TPoint& center = fDefinition.GetPoint(NameId::AnimationCenter);
    const bool mirrored = !fDefinition.GetLink(NameId::AnimationMirror).IsEmpty();
    // The centre is scaled and taken off the position, so the skeleton's centre lands on it:
    // position 300, centre 50 and size 50 percent give 275. A negative x scale mirrors the
    // drawing.
    fSkeleton->Draw(fTrack, GetSkeletalSeconds(), static_cast<float>(position.x) - center.x * s,
                    static_cast<float>(position.y) - center.y * s, mirrored ? -s : s, s, canvas, transform, alpha,
                    static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                    static_cast<float>((colour >> 8) & 0xFF) / 255.0f, static_cast<float>(colour & 0xFF) / 255.0f);
}

void TGAnimation::Draw(TSceneCanvas& canvas, const TMatrix3& transform, float alpha, uint32_t colour, int32_t direction,
                       TShader* shader) {
    if (fSkeleton) {
        DrawSkeletal(canvas, transform, alpha, colour);
        return;
    }
    if (fModel) {
        fModel->SetDirection(direction);
        const int32_t speed = fDefinition.GetInt(NameId::AnimationModelAnimSpeed);
        const int32_t duration = fModel->GetDurationMs(speed);
        int32_t time = fElapsed;
        // Replay 1 plays the model backwards: with a duration of 1000, 1300 ms elapsed give 1000 -
        // 300 = 700. The duration test keeps the modulo from dividing by zero.
        if (fDefinition.GetInt(NameId::AnimationReplay) == 1 && duration > 0) time = duration - fElapsed % duration;
        SetModelFrame(fModel->Advance(time, speed));
        fCurrentPicture = fModelPicture;
    }
    if (!fCurrentPicture) return;
    // The frames about to come jump the preload queue, so playback does not
    // wait for a decoder busy with later frames.
    const int32_t step = fActive.GetBool(NameId::PlayOppositeDirection) ? -1 : 1;
    const int32_t next = fActive.GetInt(NameId::AnimationCurrentSpriteIndex) + step;
    if (TPictureIO* picture = GetFramePicture(next); picture && picture->GetPreloadState() == 1) {
        picture->priority = 0;
        if (TPictureIO* after = GetFramePicture(next + step)) after->priority = 1;
    }
    const TPoint at = GetFrameOffset();
    const float size = fActive.GetFloat(NameId::AnimationSize) / 100.0f;
    DrawPictureOnCanvas(canvas, *fCurrentPicture, transform, static_cast<float>(at.x), static_cast<float>(at.y), size,
                        alpha, colour, shader);
}

TRect TGAnimation::GetModelScreenRect(const TRect& rect) const {
    if (!fModel || !fCurrentPicture || fCurrentPicture != fModelPicture) return rect;
    return fModel->GetScreenRect(rect);
}

bool TGAnimation::ModelPassesClick(TPoint point, const TRect& rect) const {
    return fModel && fModel->HitTest(point, rect);
}

void TGAnimation::AddOwnerEntity(TEntity entity) { fOwnerEntities.push_back(entity); }

bool TGAnimation::HasOwnerEntity(TEntity entity) const {
    return std::find(fOwnerEntities.begin(), fOwnerEntities.end(), entity) != fOwnerEntities.end();
}

bool TGAnimation::TakeOwnerEntity(TEntity entity) {
    auto it = std::find(fOwnerEntities.begin(), fOwnerEntities.end(), entity);
    if (it == fOwnerEntities.end()) return false;
    fOwnerEntities.erase(it);
    return true;
}

void TGAnimation::NotifyOwnersStopped() {
    std::vector<TEntity> owners;
    // The list is emptied before the events go out, so a listener may add or take owners without
    // disturbing the loop, and no entry is told twice.
    owners.swap(fOwnerEntities);
    for (TEntity entity : owners) GetRegistry().DispatchEvent(entity, AnimationStoppedEvent{this});
}

// ---------------------------------------------------------------- THAnimation

THAnimation::THAnimation(const TQulObjRef& active, const TQulObjRef& definition) : TGAnimation(active, definition) {
    fActive.AddChangeHandler(static_cast<TEventHandlerInterface*>(this));
}

// Runs before the base destructors, so the handler is off the active object before TGAnimation
// deletes it.
THAnimation::~THAnimation() { fActive.RemoveChangeHandler(static_cast<TEventHandlerInterface*>(this)); }

void THAnimation::OnDataChanged(int32_t fieldId, TQuillmoranObject*) {
    if (fieldId == NameId::AnimationActive) {
        if (!IsActive()) return;
        if (IsTraceOn(kTraceAnimation) && LogLevel >= 2) {
            std::wstring name = NameOf(fDefinition);
            LogMessage(2, L"Activating preloaded animation: \"%s\" (Id: %d)", name.c_str(), IdOf(fDefinition));
        }
        // Setting the field to true starts the animation from outside, forwards and at 100
        // percent; setting it to false does nothing here.
        StartAndNotify(false, 100.0f);
        Update(false);
    } else if (fieldId == NameId::AnimationFirstFrame || fieldId == NameId::AnimationLastFrame) {
        int32_t value = fActive.GetInt(fieldId);
        // With ten sprites a value of 0 becomes 1. The upper bound is at least 1 even without
        // frames, which std::clamp needs for its bounds to be in order.
        int32_t clamped = std::clamp(value, 1, GetFrameCount() + 1);
        if (clamped != value) fActive.SetInt(fieldId, clamped, kSetSilentIfChanged);
        Update(false);
    }
}
