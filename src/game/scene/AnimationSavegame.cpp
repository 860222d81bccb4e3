// Running animations in savegames, and their textual report.
#include <algorithm>
#include <cstdarg>
#include <cwchar>

#include "base/Log.h"
#include "base/TraceFlags.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/model/Quillmoran.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/SceneCanvas.h"
#include "render/pictures/Picture.h"

namespace {

std::wstring NameOf(const TQulObjRef& object) {
    std::wstring name;
    FromUTF8(name, object.GetName().CStr());
    return name;
}

// -1 stands for a reference without an object, so reports and traces can print missing links too.
int32_t IdOf(const TQulObjRef& object) { return object.HasObject() ? object->GetObjectId() : -1; }

std::wstring Format(const wchar_t* format, ...) {
    wchar_t buffer[1024];
    va_list args;
    va_start(args, format);
    vswprintf(buffer, 1024, format, args);
    va_end(args);
    return buffer;
}

const wchar_t* Bool(bool value) { return value ? L"true" : L"false"; }

// The kind comes from whatever holds the definition, not from the definition itself: first the
// parent's table, then, for outfits, the list field it sits in. A definition without a parent is
// "unknown".
std::wstring AnimationKind(const TQulObjRef& definition) {
    TQulObjRef parent = definition.GetParent();
    if (parent.IsEmpty()) return L"unknown";
    switch (parent->GetTableId()) {
    case eObjects: return parent.GetBool(NameId::ObjectIsItem) ? L"item animation" : L"object animation";
    case eOutfits:
        switch (definition.GetParentField()) {
        case NameId::OutfitWalkAnimations: return L"walk animation";
        case NameId::OutfitTalkAnimations: return L"talk animation";
        case NameId::OutfitRandomAnimations: return L"random animation";
        case NameId::OutfitStandingAnimations: return L"standing animation";
        case NameId::OutfitCharacterAnimations: return L"character animation";
        default: return L"undefined outfit animation";
        }
    case eCursors: return L"cursor animation";
    case eButtons: return L"button animation";
    default: return L"unknown";
    }
}

}  // namespace

// Prepares the active rows for saving. Preloaded animations are kept in any case, others only
// while they are active and were started by the user.
void StoreAnimationStates() {
    for (TGAnimation* animation : RunningAnimations()) {
        TQulObjRef active = animation->GetActiveObject();
        bool saved =
            animation->IsPreloaded() || (animation->IsActive() && active.GetBool(NameId::AnimationStartedByUser));
        // The elapsed time lives in the animation object while it runs; RestoreAnimations reads it
        // back from this field.
        if (saved) active.SetInt(NameId::AnimationCalledTime, animation->GetElapsed());
        // Written in both cases, so that a row marked temporary by an earlier call loses the mark
        // once its animation qualifies.
        active.SetTemporary(!saved);
    }
}

// Replaces all running animations by ones rebuilt from the active rows. The order matters: protect
// the loaded rows, delete the old animations, then read the table again and rebuild.
void RestoreAnimations(TQuillmoran& data) {
    TObjectList rows;
    data.GetTableObjects(eActiveAnimations, rows, true);
    // A row the load kept belongs to the animation rebuilt from it: the
    // running one must not delete it on its way out.
    for (TGAnimation* animation : RunningAnimations())
        for (const TQulObjRef& row : rows)
            if (row.Equals(animation->GetActiveObject())) animation->KeepActiveObject();
    // Must come after the marking above, or old animations could take loaded rows with them.
    DeleteAllAnimations();
    rows.clear();
    // Deleting animations can change the table, so the rebuild works from a fresh list.
    data.GetTableObjects(eActiveAnimations, rows, true);
    bool trace = IsTraceOn(kTraceAnimation) && LogLevel >= 2;
    for (TQulObjRef& active : rows) {
        TQulObjRef definition = active.GetLink(NameId::AnimationSavedObject);
        // A row whose definition no longer exists is skipped before anything is allocated for it.
        if (definition.IsEmpty()) {
            if (trace) {
                std::wstring name = NameOf(active);
                LogMessage(2, L"Failed to load animation: \"%s\" (active id: %d). Could not find original animation.",
                           name.c_str(), IdOf(active));
            }
            continue;
        }
        // The loaded row itself becomes the animation's active object, so the state set below goes
        // straight into it.
        auto* animation = new THAnimation(active, definition);
        animation->SetElapsed(active.GetInt(NameId::AnimationCalledTime));
        int32_t index = active.GetInt(NameId::AnimationCurrentSpriteIndex);
        // A stored -1 means no valid frame, and the animation begins at its first one. Any other
        // index outside the definition's frames, such as 12 of 8, shows no frame and is stored as
        // -1; restoring that row again would then start it at frame 0.
        if (index == -1) {
            active.SetInt(NameId::AnimationCurrentSpriteIndex, 0);
            animation->ShowFrame(0);
        } else if (index >= 0 && index < animation->GetFrameCount()) {
            animation->ShowFrame(index);
        } else {
            animation->ShowFrame(-1);
            active.SetInt(NameId::AnimationCurrentSpriteIndex, -1, kSetSilentIfChanged);
        }
        // An animation owned by a cursor comes back inactive, whatever the row said.
        TQulObjRef owner = animation->GetOwner();
        if (!owner.IsEmpty() && owner->GetTableId() == eCursors)
            active.SetBool(NameId::AnimationActive, false, kSetSilentIfChanged);
        animation->SetHeld(false);
        // Hands the new object to the running list; from here on DeleteAllAnimations covers it as
        // well.
        AdoptRunningAnimation(animation);
        animation->QueuePictures(LowPriorityPictures(definition));
        if (trace) {
            std::wstring name = NameOf(definition);
            LogMessage(2, L"Animation loaded: \"%s\" (active id: %d, data id: %d)", name.c_str(), IdOf(active),
                       IdOf(definition));
        }
    }
}

// The limits are decimal but the units are binary and rounded down: 9999 gives "9999 bytes", 10000
// gives "9 KB", 9999999 gives "9765 KB" and 10000000 gives "9 MB".
std::wstring FormatGraphicsMemory(int64_t size) {
    if (size <= 9999) return Format(L"%lld bytes", static_cast<long long>(size));
    if (size > 9999999) return Format(L"%lld MB", static_cast<long long>(size >> 20));
    return Format(L"%lld KB", static_cast<long long>(size >> 10));
}

// With preloadedOnly, animations that are not preloaded and those held by cursors are left out.
// The heading appears even when the filter leaves nothing.
void DumpRunningAnimations(std::vector<std::wstring>& lines, bool preloadedOnly) {
    const auto& running = RunningAnimations();
    if (running.empty()) {
        lines.push_back(L"No Animations Running");
        return;
    }
    lines.push_back(L"Running Animations:");
    for (size_t i = 0; i < running.size(); ++i) {
        if (preloadedOnly) {
            TQulObjRef parent = running[i]->GetDataObject().GetParent();
            bool cursor = !parent.IsEmpty() && parent->GetTableId() == eCursors;
            if (!running[i]->IsPreloaded() || cursor) continue;
        }
        // Passes the position in the full list, not a count of the printed ones, because the
        // report looks the animation up there again.
        AppendAnimationReport(i, lines);
        lines.push_back(L"");
    }
}

void AppendAnimationReport(size_t position, std::vector<std::wstring>& lines) {
    const auto& running = RunningAnimations();
    // A position past the end adds no lines at all.
    if (position >= running.size()) return;
    const TGAnimation& animation = *running[position];
    const TQulObjRef& definition = animation.GetDataObject();
    const TQulObjRef& active = animation.GetActiveObject();
    std::wstring name = NameOf(definition);
    lines.push_back(
        Format(L"Animation \"%ls\" (active id: %d, data id: %d)", name.c_str(), IdOf(active), IdOf(definition)));
    int32_t index = active.GetInt(NameId::AnimationCurrentSpriteIndex);
    // Frames are stored from 0 and shown from 1: index 0 of 8 frames reads "1/8".
    std::wstring line = index < 0 ? std::wstring(L"Sprite-index: invalid, ")
                                  : Format(L"Sprite-index: %d/%d, ", index + 1, animation.GetFrameCount());
    // A definition with 0 loops runs endlessly. Otherwise the row's number counts down: with 3
    // loops, a stored 3 reads "1/3" and a stored 1 reads "3/3".
    int32_t loops = definition.GetInt(NameId::AnimationNumberOfLoops);
    if (loops == 0)
        line += L"endless loop";
    else
        line += Format(L"loop: %d/%d", loops - active.GetInt(NameId::AnimationLoops) + 1, loops);
    lines.push_back(line);
    lines.push_back(Format(L"active: %ls, stopped: %ls, preloaded: %ls", Bool(animation.IsActive()),
                           Bool(animation.IsHeld()), Bool(animation.IsPreloaded())));
    lines.push_back(L"Animation size in graphics memory: " + FormatGraphicsMemory(animation.GetGraphicsMemory()));
    lines.push_back(L"Animation type: " + AnimationKind(definition));
    const TPoint& position2 = active.GetPoint(NameId::AnimationCurrentPosition);
    lines.push_back(Format(L"%d %d", position2.x, position2.y));
}

// Draws a framed preview and then appends the animation's report. Without a canvas only the report
// is written.
void DrawAnimationPreview(size_t position, const TRect& rect, uint32_t colour, float alpha,
                          std::vector<std::wstring>& lines, bool showFirstFrame) {
    const auto& running = RunningAnimations();
    if (position >= running.size()) {
        lines.push_back(L"Invalid Animation");
        return;
    }
    TGAnimation& animation = *running[position];
    if (TSceneCanvas* canvas = GetSceneCanvas()) {
        // The box is the rectangle's shorter side: a tools panel smaller than
        // the usual 256 pixels gets a smaller square rather than a cut one.
        const int32_t kBox = std::max(0, std::min(rect.width, rect.height));
        // The left and top lines lie one pixel outside the picture area. A 300 by 200 rectangle at
        // (10, 20) has a box of 200, framed from (9, 19) to (210, 220), while the picture starts
        // at (10, 20).
        const float left = static_cast<float>(rect.x - 1), top = static_cast<float>(rect.y - 1);
        const float right = static_cast<float>(rect.x + kBox), bottom = static_cast<float>(rect.y + kBox);
        canvas->BeginLineBatch();
        canvas->DrawLine({left, top}, {right, top}, colour, alpha);
        canvas->DrawLine({right, top}, {right, bottom}, colour, alpha);
        canvas->DrawLine({right, bottom}, {left, bottom}, colour, alpha);
        canvas->DrawLine({left, bottom}, {left, top}, colour, alpha);
        canvas->EndLineBatch();
        TPictureIO* picture = nullptr;
        // An active animation shows its current frame if that is valid; in all other cases the
        // first frame appears only on request, and otherwise the box stays empty.
        if (animation.IsActive() && animation.HasValidFrame())
            picture = animation.GetFramePicture(animation.GetCurrentFrame());
        else if (showFirstFrame)
            picture = animation.GetFramePicture(0);
        if (picture && picture->Prepare(0)) {
            // Larger frames are shrunk to fit the box, keeping their shape.
            const float width = static_cast<float>(picture->GetWidth());
            const float height = static_cast<float>(picture->GetHeight());
            const float largest = std::max(width, height);
            // The longer side decides: 400 by 200 in a box of 200 gives 0.5, so 200 by 100.
            // Smaller frames are never enlarged.
            const float scale = largest > kBox ? kBox / largest : 1.0f;
            TMatrix3 identity;
            identity.SetIdentity();
            DrawPictureOnCanvas(*canvas, *picture, identity, static_cast<float>(rect.x), static_cast<float>(rect.y),
                                scale, 1.0f, 0xFFFFFF, nullptr);
        }
    }
    AppendAnimationReport(position, lines);
}

namespace {

// Names are compared exactly, after conversion to wide characters. The first match in list order
// wins; without one the result is an empty reference.
TQulObjRef FirstNamed(const TQulObjRef& owner, int32_t listField, const std::wstring& name) {
    TObjectList animations;
    owner.GetLinkList(listField, 0, animations);
    for (const TQulObjRef& animation : animations)
        if (!animation.IsEmpty() && NameOf(animation) == name) return animation;
    return TQulObjRef();
}

TQulObjRef FindAmongObjects(const TQulObjRef& scene, const std::wstring* objectName, const std::wstring& name) {
    TObjectList objects;
    scene.GetLinkList(NameId::SceneObjects, 0, objects);
    for (const TQulObjRef& object : objects) {
        // A null objectName admits every object. With a name, the search goes on past a matching
        // object that lacks the animation, since a later one may share its name.
        if (object.IsEmpty() || (objectName && NameOf(object) != *objectName)) continue;
        TQulObjRef found = FirstNamed(object, NameId::ObjectAnimations, name);
        if (!found.IsEmpty()) return found;
    }
    return TQulObjRef();
}

}  // namespace

// Looks through all outfits of the character, not just the one being worn. An earlier outfit wins
// over a later one, and within an outfit the order of the lists below decides.
TQulObjRef FindCharacterAnimation(const TQulObjRef& character, const std::wstring& name) {
    TObjectList outfits;
    character.GetLinkList(NameId::CharacterOutfits, 0, outfits);
    for (const TQulObjRef& outfit : outfits) {
        if (outfit.IsEmpty()) continue;
        for (int32_t list : {NameId::OutfitRandomAnimations, NameId::OutfitStandingAnimations,
                             NameId::OutfitTalkAnimations, NameId::OutfitWalkAnimations}) {
            TQulObjRef found = FirstNamed(outfit, list, name);
            if (!found.IsEmpty()) return found;
        }
    }
    return TQulObjRef();
}

TQulObjRef FindSceneObjectAnimation(const TQulObjRef& scene, const std::wstring& objectName, const std::wstring& name) {
    return FindAmongObjects(scene, &objectName, name);
}

// When several objects have an animation of this name, the one of the earliest object in the
// scene's list is returned.
TQulObjRef FindSceneObjectAnimation(const TQulObjRef& scene, const std::wstring& name) {
    return FindAmongObjects(scene, nullptr, name);
}
