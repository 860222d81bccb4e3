#pragma once
// The running animations: one list for the whole game. Showing a definition
// for several entities shares one runtime animation among them (its owner
// entities); AddAnimation makes independent copies that lookups never find.
// Preloaded animations stay in the list while inactive.
#include <cstdint>
#include <string>
#include <vector>

#include "data/model/QulObjRef.h"
#include "game/scene/Animation.h"

const std::vector<TGAnimation*>& RunningAnimations();
size_t GetAnimationCount();
// Outfit and button animations preload after everything else.
bool LowPriorityPictures(const TQulObjRef& definition);

// The shared animation of the definition (not an instance); null when none.
TGAnimation* FindRunningAnimation(const TQulObjRef& definition);
// The animation whose active object this is; null when none.
TGAnimation* FindAnimationByActiveObject(const TQulObjRef& active);
// The shared animation of the definition runs and plays.
bool IsAnimationActive(const TQulObjRef& definition);
// The active object of the first running animation whose definition has this
// id; empty when none.
TQulObjRef FindActiveAnimationById(int32_t definitionId);
// The first active object of that name (it carries its definition's name);
// empty when none.
TQulObjRef FindActiveAnimationByName(const std::wstring& name);
// Replaces the list's contents with every running animation's active object.
void ListActiveAnimations(TObjectList& list);

// Shows the definition for the entity (kNoEntity: no owner): starts it when
// it is not running, else adds the entity as an owner. Null for an empty
// definition, one without frames, or one that has just ended and waits for
// the sweep. startFrame: the frame a start begins with (-1: the first).
TGAnimation* ShowAnimation(const TQulObjRef& definition, TEntity entity, bool reverse = false, float size = 100.0f,
                           int32_t startFrame = -1);
// An independent copy.
TGAnimation* AddAnimation(const TQulObjRef& definition, bool reverse = false, float size = 100.0f);
// Draws the animation's current frame on the installed scene canvas
// (nothing without one), as scripts draw a running animation themselves.
void DrawAnimationOnCanvas(TGAnimation& animation, const TMatrix3& transform, float alpha, uint32_t colour);
// Shows the attachment in the slot of the animation's skeleton; nothing for
// an animation without one.
void SetSkeletonAttachment(TGAnimation& animation, const std::string& slot, const std::string& attachment);
void PreloadAnimation(const TQulObjRef& definition);
void UnloadAnimation(const TQulObjRef& definition);
void HideAnimation(const TQulObjRef& definition);
// Ends the animation at the position: a preloaded one stays in the list.
void FinishRunningAnimation(size_t position);
void UpdateAnimations(int32_t ms);
void AttachEntityToRunningAnimations(TEntity entity);
void HoldAnimationsForMenu();
void ResumeAnimationsAfterMenu();
void DeleteAllAnimations();
// Appends an animation made elsewhere (the savegame restore); the list owns it.
void AdoptRunningAnimation(TGAnimation* animation);
int64_t GetAnimationsMemoryUsage();

// ---- savegames and reports
void StoreAnimationStates();
void RestoreAnimations(TQuillmoran& data);
void DumpRunningAnimations(std::vector<std::wstring>& lines, bool preloadedOnly);
void AppendAnimationReport(size_t position, std::vector<std::wstring>& lines);
// "%d bytes", "%d KB" or "%d MB" as the report prints a graphics-memory size.
std::wstring FormatGraphicsMemory(int64_t size);
// The developer tool's preview: a square box as large as the rectangle's
// shorter side, framed one pixel outside the rectangle's position, the
// current frame (or, when asked, the first one) shrunk to fit and drawn into it, and the animation's report appended;
// "Invalid Animation" for a position outside the list.
void DrawAnimationPreview(size_t position, const TRect& rect, uint32_t colour, float alpha,
                          std::vector<std::wstring>& lines, bool showFirstFrame);

// ---- developer console lookups by name
// The first animation of that name among the outfits of the character
// (random, standing, talk, then walk animations of each outfit).
TQulObjRef FindCharacterAnimation(const TQulObjRef& character, const std::wstring& name);
// The first animation of that name among the animations of the scene's
// objects of the object name.
TQulObjRef FindSceneObjectAnimation(const TQulObjRef& scene, const std::wstring& objectName, const std::wstring& name);
// The same over every object of the scene.
TQulObjRef FindSceneObjectAnimation(const TQulObjRef& scene, const std::wstring& name);
