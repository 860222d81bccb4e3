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

// The shared animation of the definition (not an instance); null when none.
TGAnimation* FindRunningAnimation(const TQulObjRef& definition);
// The animation whose active object this is; null when none.
TGAnimation* FindAnimationByActiveObject(const TQulObjRef& active);

// Shows the definition for the entity (kNoEntity: no owner): starts it when
// it is not running, else adds the entity as an owner. Null for an empty
// definition, one without frames, or one that has just ended and waits for
// the sweep.
TGAnimation* ShowAnimation(const TQulObjRef& definition, TEntity entity, bool reverse = false, float size = 100.0f);
// An independent copy.
TGAnimation* AddAnimation(const TQulObjRef& definition, bool reverse = false, float size = 100.0f);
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
