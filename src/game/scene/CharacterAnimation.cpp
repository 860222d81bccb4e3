// Character animations: the choice by direction, starting and stopping for
// the character, overlays on skeleton animations, random idle animations,
// turning, and the size by position.
#include <algorithm>
#include <cmath>

#include "base/Easing.h"
#include "data/edit/GameOperations.h"
#include "data/game/GameNames.h"
#include "game/scene/Animation.h"
#include "game/scene/Character.h"
#include "game/scene/Components.h"
#include "game/scene/RunningAnimations.h"
#include "game/services/RuntimeServices.h"

namespace {

// The run of equal values that holds index i: its first index and length.
std::pair<size_t, size_t> RunAround(const std::vector<int32_t>& p, size_t i) {
    size_t first = i;
    while (first > 0 && p[first - 1] == p[i]) --first;
    size_t last = i;
    while (last + 1 < p.size() && p[last + 1] == p[i]) ++last;
    return {first, last - first + 1};
}

}  // namespace

// p must be sorted ascending. The scan finds the neighbours of a, and past either end the distance
// is taken across 360: with {0, 90, 180, 270} and a = 350, the last entry is 80 away and the first
// 10, so index 0 wins. An empty list gives -1.
int32_t ChooseFromDirections(const std::vector<int32_t>& p, int32_t a, int32_t n) {
    const size_t c = p.size();
    if (c == 0) return -1;
    n = std::max(n, 0);
    size_t i = 0;
    while (i < c && p[i] <= a) ++i;
    size_t chosen = 0;  // any index of the chosen run
    if (i < c && i >= 1) {
        const int32_t g = p[i - 1], h = p[i];
        chosen = (h - a < a - g) ? i : i - 1;
    } else if (i == 0) {
        chosen = (p[0] - a < a - p[c - 1] + 360) ? 0 : c - 1;
    } else {
        chosen = (a - p[c - 1] < p[0] - a + 360) ? c - 1 : 0;
    }
    const auto [first, length] = RunAround(p, chosen);
    // n picks among entries of equal direction: for {0, 90, 90, 180}, a = 100 and n = 1 the run
    // starts at 1 with length 2, which gives 2. An n beyond the run falls back to its first index.
    return static_cast<int32_t>(length > static_cast<size_t>(n) ? first + static_cast<size_t>(n) : first);
}

// Kind 0 stands for the state in CharacterAnimState. A hook can name the index itself, -1 meaning
// no answer; that index isn't checked here, so callers test the range.
int32_t TGCharacter::ChooseDirectionIndex(int32_t direction, int32_t kind) {
    if (kind == 0) kind = GetInt(NameId::CharacterAnimState);
    int32_t hooked = -1;
    if (CharacterServices().CallAnimationIndexHook(*this, kind, direction, hooked) && hooked != -1) return hooked;
    const std::vector<int32_t>* list = &fWalkDirections;
    if (kind == kAnimTalking) list = &fTalkDirections;
    if (kind == kAnimStanding) list = &fStandingDirections;
    return ChooseFromDirections(*list, direction, GetInt(NameId::CharacterAnimIndex));
}

// fKinds[0] is the kind of fCurrentAnimation and fKinds[i + 1] that of fOverlays[i], so the lists
// must change together. If the current animation is still set after DropCurrent, it is returned
// and the new one isn't shown.
TGAnimation* TGCharacter::SetAnimation(const TQulObjRef& animation, int32_t kind, bool backwards, int32_t startFrame) {
    if (kind != kAnimAction && !IsInCurrentScene()) return nullptr;
    TEntityRegistry& registry = GetRegistry();
    const int32_t k0 = fKinds[0];
    bool overlay = false;
    if (HasSkeletonAnimation()) {
        if ((k0 == kAnimWalking && kind == kAnimTalking) || (k0 == kAnimTalking && kind == kAnimWalking))
            overlay = true;
        if (k0 == kAnimAction && kind == kAnimTalking) {
            overlay = true;
            SetInt(NameId::CharacterAnimState, kAnimTalking, kSetSilentIfChanged);
        }
        if (kind == kAnimAction && k0 != kAnimAction && k0 != kAnimWalking && k0 != kAnimStanding) overlay = true;
    }
    TQulObjRef definition = animation;
    if (overlay) {
        definition.SetPoint(NameId::AnimationPosition, fPosition);
        startFrame = -1;
    } else {
        // A turn in the middle of a walk must keep the destination, which StopWalking would
        // overwrite with the position.
        if (fWalkState == kWalkWalking && kind != kAnimWalking && kind != kAnimTurning) StopWalking();
        if (fCurrentAnimation) {
            DropCurrent();
            if (fCurrentAnimation) return fCurrentAnimation;
        }
        // Recording the standing state as applied makes ApplyWalkState take the action as up to
        // date; otherwise it could replace it with a standing animation.
        if (kind == kAnimAction) {
            fWalkState = kWalkStanding;
            fLastAppliedState = kWalkStanding;
            fAppliedDirection = GetInt(NameId::CharacterDirection);
        }
        definition.SetPoint(NameId::AnimationPosition, fPosition);
        // A harmonized change between walk animations goes on at the frame reached. Otherwise the
        // caller's start frame counts for turns alone.
        if (k0 == kAnimWalking && kind == kAnimWalking && GetBool(NameId::CharacterHarmonizeWalkAnimations))
            startFrame = fWalkFrame;
        else if (kind != kAnimTurning)
            startFrame = -1;
    }
    TGAnimation* a = ShowAnimation(definition, fEntity, backwards, GetFloat(NameId::CharacterSize));
    if (a && startFrame >= 0) a->SetFrame(startFrame);
    // No animation was current before ShowAnimation, so one found here was set while it ran. That
    // one stays, and the new one gives up this owner.
    if (!overlay && fCurrentAnimation) {
        if (a) a->RemoveOwner(fEntity);
        return nullptr;
    }
    if (!overlay) {
        if (a) SetInt(NameId::CharacterAnimState, kind, kSetSilentIfChanged);
        fKinds[0] = kind;
        SetCurrent(a);
    } else if (a) {
        fOverlays.push_back(a);
        fKinds.push_back(kind);
        registry.Emplace<RAnimations>(fEntity, RAnimations{&fOverlays});
    }
    if (kind == kAnimAction) fLastAppliedState = fWalkState;
    return a;
}

// With a skeleton, a kind other than 0 stops just the animation of that kind; without one the kind
// makes no difference and the current animation is dropped.
void TGCharacter::StopAnimationOfKind(int32_t kind) {
    fRandomIdleTimer = 0;
    TEntityRegistry& registry = GetRegistry();
    if (HasSkeletonAnimation() && kind != 0) {
        if (fKinds[0] == kind) {
            TGAnimation* current = fCurrentAnimation;
            fCurrentAnimation = nullptr;
            current->RemoveOwner(fEntity);
            if (!fOverlays.empty()) {
                // The first overlay becomes the current animation and brings its kind along:
                // {talking, walking, action} turns into {walking, action} with one overlay left.
                fKinds[0] = fKinds[1];
                fKinds.erase(fKinds.begin() + 1);
                TGAnimation* next = fOverlays.front();
                fOverlays.erase(fOverlays.begin());
                SetCurrent(next);
                if (fOverlays.empty()) registry.Remove<RAnimations>(fEntity);
                return;
            }
            registry.Remove<RAnimation>(fEntity);
        } else {
            for (size_t i = 0; i < fOverlays.size(); ++i) {
                if (fKinds[i + 1] != kind) continue;
                TGAnimation* overlay = fOverlays[i];
                fOverlays.erase(fOverlays.begin() + static_cast<std::ptrdiff_t>(i));
                fKinds.erase(fKinds.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                overlay->RemoveOwner(fEntity);
                break;
            }
            return;
        }
    } else {
        if (kind == 0 && HasSkeletonAnimation()) {
            std::vector<TGAnimation*> overlays;
            overlays.swap(fOverlays);
            fKinds.resize(1);
            for (TGAnimation* overlay : overlays) overlay->RemoveOwner(fEntity);
            registry.Remove<RAnimations>(fEntity);
        }
        if (fCurrentAnimation && !fCurrentAnimation->GetDataObject().IsEmpty()) DropCurrent();
    }
    if (!fCurrentAnimation) SetInt(NameId::CharacterAnimState, kAnimNone, kSetSilentIfChanged);
}

void TGCharacter::ResetRandomAnimationTimer() {
    const TQulObjRef outfit = GetLink(NameId::CharacterCurrentOutfit);
    int32_t max = outfit.GetInt(NameId::OutfitRandomMaxTime);
    int32_t min = outfit.GetInt(NameId::OutfitRandomMinTime);
    if (max <= 0) max = 30000;
    if (min <= 0) min = 10000;
    // Equal limits would make the remainder below divide by 0. Widened by one, limits of 5000 and
    // 5000 give x % 1 = 0 and so a wait of exactly 5000.
    if (max == min) max = min + 1;
    fRandomDueTime = min + RuntimeRandom() % (max - min);
    fRandomIdleTimer = 0;
}

void TGCharacter::PlayRandomAnimation() {
    TObjectList list;
    GetLink(NameId::CharacterCurrentOutfit).GetLinkList(NameId::OutfitRandomAnimations, 1, list);
    if (list.empty()) return;
    // fDirectionIndex can stem from the walk or talk list through ChooseIndexFor, hence the range
    // check. Outside the standing list d is -1, which leaves the animations without a direction of
    // their own.
    const int32_t d = fDirectionIndex >= 0 && fDirectionIndex < static_cast<int32_t>(fStandingDirections.size())
                          ? fStandingDirections[static_cast<size_t>(fDirectionIndex)]
                          : -1;
    std::vector<TQulObjRef> candidates;
    for (const TQulObjRef& animation : list) {
        const int32_t direction = animation.GetInt(NameId::AnimationDirection);
        if (direction == -1 || direction == d) candidates.push_back(animation);
    }
    if (candidates.empty()) return;
    SetAnimation(candidates[static_cast<size_t>(RuntimeRandom()) % candidates.size()], kAnimRandom, false, -1);
}

// The new direction is stored first and holds whether or not a turn is shown. The ready-made turns
// are tried before the circular one.
void TGCharacter::TurnTo(int32_t a, bool walking) {
    const int32_t f = GetInt(NameId::CharacterDirection);
    SetInt(NameId::CharacterDirection, a, kSetSilentIfChanged);
    if (!IsInCurrentScene() || a == f) return;
    const TQulObjRef game = GameObject();
    if (walking && DirectionDifference(a, f) < game.GetInt(NameId::GameMinimumWalkTurnAngle)) return;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < fTurnDirections.size(); ++i) {
            const auto [s, e] = fTurnDirections[i];
            if (DirectionDifference(s, f) >= 30 || DirectionDifference(e, a) >= 30) continue;
            // The first pass wants a turn that misses the new direction by less than it misses the
            // old one; the second drops this test. From 0 to 90, a turn 10 to 95 (5 against 10)
            // fits at once, while 0 to 80 (10 against 0) waits for the second pass.
            if (pass == 0 && DirectionDifference(e, a) >= DirectionDifference(s, f)) continue;
            fWalkState = kWalkTurning;
            // Without a target frame TurnProgress reports no end; this turn is over when its
            // animation has gone, which ApplyWalkState notices.
            fTurnTargetFrame = -1;
            fModelTurn = false;
            SetAnimation(fTurnAnimations[i], kAnimTurning, false, -1);
            return;
        }
    }
    if (fCircularTurn.IsEmpty() || DirectionDifference(a, f) <= game.GetInt(NameId::GameMinimumTurnAngle)) return;
    if (HasOutfitModel(fCircularTurn)) {
        fCircularTurn.SetInt(NameId::AnimationNumberOfLoops, 0);
        fModelTurn = true;
        SetAnimation(fCircularTurn, kAnimTurning, false, -1);
        fWalkState = kWalkTurning;
        fTurnTimer = 0;
        fTurnCurrentDirection = fTurnStartDirection = f;
        return;
    }
    const int32_t n = fCircularTurn.GetListCount(NameId::AnimationSprites);
    if (n <= 0) return;
    const int32_t s0 = fCircularTurn.GetInt(NameId::AnimationDirection);
    const float w = 360.0f / static_cast<float>(n);
    // Sprite 0 faces s0 and the sprites divide the circle evenly. With 8 sprites and s0 = 90,
    // direction 45 gives -45, lifted to 315, and 315 / 45 is frame 7.
    auto frameOf = [&](int32_t direction) {
        int32_t d = (direction - s0) % 360;
        if (d < 0) d += 360;
        return static_cast<int32_t>(static_cast<float>(d) / w);
    };
    const int32_t u = frameOf(f), v = frameOf(a);
    if (u == v) return;
    fTurnTargetFrame = v;
    fWalkState = kWalkTurning;
    fModelTurn = false;
    // Counts the frames going forward around the circle; more than half of them means that
    // backwards is shorter. With n = 8, frames 7 to 1 take 2 steps forward, while 1 to 7 would
    // take 6 and so run backwards.
    const int32_t forward = v - u + (v < u ? n : 0);
    SetAnimation(fCircularTurn, kAnimTurning, forward > n / 2, u);
}

bool TGCharacter::TurnProgress() {
    bool ended = false;
    if (fModelTurn) {
        const int32_t target = GetInt(NameId::CharacterDirection);
        const int32_t start = fTurnStartDirection;
        int32_t moved = start;
        const int32_t plain = std::abs(target - start);
        // Shifts the start by a full circle when that makes the way shorter: from 350 to 10, moved
        // becomes -10 and the model turns 20 degrees, not 340. The current direction can therefore
        // leave 0 to 359 during the turn.
        if (std::abs(target - start - 360) < plain && std::abs(target - start - 360) < std::abs(target - start + 360))
            moved = start + 360;
        else if (std::abs(target - start + 360) < plain)
            moved = start - 360;
        // The speed is a percentage: at 100 a degree takes 5 ms, so 90 degrees last 450 ms, and at
        // 200 half as long.
        const float speed = static_cast<float>(fOutfitShown.GetInt(NameId::OutfitModelTurnSpeed)) / 100.0f;
        const float angle = static_cast<float>(DirectionDifference(start, target));
        // A turn speed of 0 (or less) turns at once instead of never.
        const float duration = speed > 0 ? angle * 5.0f / speed : 0.0f;
        const double x = duration > 0 ? std::clamp(static_cast<double>(fTurnTimer) / duration, 0.0, 1.0) : 1.0;
        const double e = EaseInOutSine(x);
        fTurnCurrentDirection = static_cast<int32_t>((1.0 - e) * moved + e * target);
        ended = std::abs(target - fTurnCurrentDirection) < 5;
    } else if (fTurnTargetFrame != -1) {
        ended = !fCurrentAnimation || fCurrentAnimation->GetCurrentFrame() == fTurnTargetFrame;
    }
    if (ended) EndTurn();
    return ended;
}

void TGCharacter::EndTurn() {
    fTurnTargetFrame = -1;
    fModelTurn = false;
    // A character whose destination still lies elsewhere goes on walking. For a turn on arrival
    // the destination has been set to the position, so it ends standing.
    fWalkState =
        GetPoint(NameId::CharacterPosition) == GetPoint(NameId::CharacterDestination) ? kWalkStanding : kWalkWalking;
    ApplyWalkState();
}

void TGCharacter::UpdateAnimationPosition() {
    if (!fCurrentAnimation) return;
    if (fCurrentAnimation->HasValidFrame() || fCurrentAnimation->IsModel() || fCurrentAnimation->IsSkeletal())
        fCurrentAnimation->SetPosition(fPosition, GetFloat(NameId::CharacterSize));
}

// ---------------------------------------------------------------- size by position

void BuildScaleKeys(std::vector<TGWaySystem::TScaleKey>& keys, const std::vector<TQulObjRef>& wayPoints) {
    keys.clear();
    for (const TQulObjRef& point : wayPoints) {
        const int32_t size = point.GetInt(NameId::PointSize);
        if (size == -1) continue;
        keys.push_back({point.GetPoint(NameId::PointPosition).y, static_cast<int16_t>(size)});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
}

// The keys must be ascending by y. Between two keys the value runs in a straight line, and beyond
// the end keys the outer pair's line goes on: with 50 at y 100 and 100 at y 200, y 150 gives 75
// and y 300 gives 150.
float ScaleKeyValueAt(const std::vector<TGWaySystem::TScaleKey>& keys, int32_t py) {
    if (keys.empty()) return 100.0f;
    if (keys.size() == 1) return keys[0].percentage;
    size_t i = 0;
    while (i < keys.size() && keys[i].y < py) ++i;
    size_t lo = 0;
    if (i == 0)
        lo = 0;
    else if (i == keys.size())
        lo = keys.size() - 2;
    else
        lo = i - 1;
    const auto& a = keys[lo];
    const auto& b = keys[lo + 1];
    float d = static_cast<float>(b.y - a.y);
    if (d == 0) d = 1;
    return static_cast<float>(py - a.y) / d * static_cast<float>(b.percentage - a.percentage) +
           static_cast<float>(a.percentage);
}

// The size set here also scales the distance in WalkStep, so a character shown smaller covers less
// ground per step.
void ApplyCharacterScaling() {
    TEntityRegistry& registry = GetRegistry();
    registry.Each<TGWaySystem*, TGCharacter*>([&](TEntity e) {
        TGCharacter* character = *registry.Get<TGCharacter*>(e);
        TGWaySystem* ways = *registry.Get<TGWaySystem*>(e);
        if (!character || !ways || !character->GetBool(NameId::CharacterScale)) return;
        const EWalkPosition* at = registry.Get<EWalkPosition>(e);
        const float s = ScaleKeyValueAt(ways->ScaleKeys(), at ? at->y : character->GetPosition().y);
        const int32_t factor = character->GetInt(NameId::CharacterScaleFactor);
        const float size = factor == 100 ? s : static_cast<float>(factor) * s / 100.0f;
        character->SetFloat(NameId::CharacterSize, size, kSetSilentIfChanged);
    });
}
