// Walking: walk requests, the walk state machine, the per-tick update and
// movement, arrival with the pending command, following and action areas.
#include <algorithm>
#include <cmath>

#include "data/game/GameNames.h"
#include "game/scene/ActionAreas.h"
#include "game/scene/Animation.h"
#include "game/scene/Character.h"
#include "game/scene/Components.h"

namespace {

// As a CharacterActionDestPosition this means that the character has no fixed spot where others go
// to act on it.
constexpr TPoint kNoPoint{-1, -1};
constexpr int32_t kFollowRetargetMs = 1000;

// The way point nearest to p, (0, 0) without way points.
TPoint NearestWayPointPosition(const TGWaySystem& ways, const TPoint& p) {
    const TQulObjRef point = ways.NearestWayPoint(p);
    return point.IsEmpty() ? TPoint{0, 0} : point.GetPoint(NameId::PointPosition);
}

}  // namespace

TGCharacter* FindRuntimeCharacter(const TQulObjRef& data) {
    if (data.IsEmpty()) return nullptr;
    TGCharacter* found = nullptr;
    TEntityRegistry& registry = GetRegistry();
    registry.Each<TGCharacter*>([&](TEntity e) {
        TGCharacter* character = *registry.Get<TGCharacter*>(e);
        if (!found && character && character->Equals(data)) found = character;
    });
    return found;
}

// WalkTo writes this when it finds no way. A later walk that succeeds doesn't reset it.
TPoint LastWalkFailPoint{-1, -1};

// Kind 0 reads the direction list of the animation state now stored, so the index can belong to
// the walk, talk or standing list.
void TGCharacter::ChooseIndexFor(int32_t direction) { fDirectionIndex = ChooseDirectionIndex(direction, 0); }

// Plans the way in one of three manners: by direction path, by way points when the straight line
// crosses the border, or straight to the target. If no way is found, the destination is set back
// to the position and the character stands.
void TGCharacter::WalkTo(TPoint target, bool keepDestinationObject, bool noWayPoints, bool directionMode) {
    if (!keepDestinationObject) ClearLink(NameId::CharacterDestinationObject, false);
    if (!fWaySystemValid) {
        target = NearestWayPointPosition(fWaySystem, target);
        SetPoint(NameId::CharacterDestination, target, kSetSilentIfChanged);
    }
    // This test comes before fTurningToExecute is cleared, so StopWalking keeps the links that a
    // turn on arrival still needs.
    if (fPosition == target) {
        StopWalking();
        return;
    }
    fTurningToExecute = false;
    if (directionMode) {
        if (!fWaySystem.FindDirectionPath(fPosition, target)) {
            LastWalkFailPoint = target;
            const int32_t angle =
                VectorAngle(static_cast<float>(target.x - fPosition.x), static_cast<float>(target.y - fPosition.y));
            SetInt(NameId::CharacterDirection, angle, kSetSilentIfChanged);
            ChooseIndexFor(angle);
            SetPoint(NameId::CharacterDestination, fPosition, kSetSilentIfChanged);
            StopWalking();
            return;
        }
        SetPoint(NameId::CharacterDestination, fWaySystem.GetFinalTarget(), kSetSilentIfChanged);
        TurnTo(fWaySystem.GetDirectionToTarget(fPosition), false);
    } else if (SegmentCrossesPolygons(fPosition, target, fWaySystem.GetBorder())) {
        const TQulObjRef wayPoint = fWaySystem.NearestWayPoint(target);
        if (wayPoint.IsEmpty() || noWayPoints || !fWaySystem.FindPath(wayPoint, fPosition, target)) {
            // An unreachable target leaves the character where it stands.
            fLastUnreachable = target;
            LastWalkFailPoint = target;
            SetPoint(NameId::CharacterDestination, fPosition, kSetSilentIfChanged);
            StopWalking();
            return;
        }
        SetPoint(NameId::CharacterDestination, fWaySystem.GetFinalTarget(), kSetSilentIfChanged);
        const int32_t d = fWaySystem.GetDirectionToTarget(fPosition);
        ChooseIndexFor(d);
        TurnTo(d, false);
    } else {
        fWaySystem.SetDirectTarget(target);
        const int32_t d = fWaySystem.GetDirectionToTarget(fPosition);
        ChooseIndexFor(d);
        TurnTo(d, false);
    }
    // TurnTo may have started a turn, which must run to its end first. EndTurn then resumes the
    // walk, because destination and position still differ.
    if (fWalkState != kWalkTurning) fWalkState = kWalkWalking;
    ApplyWalkState();
}

// Changes the state without applying it; the standing animation follows at the next
// ApplyWalkState. Turning and talking are left as they are, and the result tells whether anything
// changed.
bool TGCharacter::StandIfWalking() {
    if (fWalkState != kWalkWalking) return false;
    fWalkState = kWalkStanding;
    SetInt(NameId::CharacterState, kWalkStanding, kSetSilentIfChanged);
    return true;
}

// The question is put to the target, so its own CharacterActionDestPosition or frame width sets
// the reach, not those of the walking character.
bool TGCharacter::ReplayIfReached(const TQulObjRef& actionCharacter) {
    TGCharacter* target = FindRuntimeCharacter(actionCharacter);
    if (!target || !target->IsWithinDistance(*this, false)) return false;
    CharacterServices().ExecuteDestinationCommand(*this, target->GetEntity());
    return true;
}

// Destination equals position afterwards, which makes EndTurn choose standing if a turn is still
// running. The links stay while fTurningToExecute is set, because ApplyWalkState reads them when
// that turn ends.
void TGCharacter::StopWalking() {
    StandIfWalking();
    SetPoint(NameId::CharacterDestination, GetPoint(NameId::CharacterPosition), kSetSilentIfChanged);
    if (!fTurningToExecute) {
        ClearLink(NameId::CharacterDestinationObject, false);
        ClearLink(NameId::CharacterActionCharacter, false);
    }
}

void TGCharacter::StartTalking(const std::vector<std::pair<float, int32_t>>& lipSync, int32_t speechSoundId) {
    fLipSync = lipSync;
    fSpeechSoundId = speechSoundId;
    fKeyIndex = 0;
    fWalkState = kWalkTalking;
    ApplyWalkState();
}

void TGCharacter::StopAfterText() {
    fWalkState = kWalkStanding;
    ApplyWalkState();
}

// A single walk up to the target to act on it: the target goes into CharacterActionCharacter, and
// lasting following through CharacterFollowCharacter ends. With the target in another scene no
// destination is set.
void TGCharacter::FollowCharacter(TGCharacter& target, int32_t clickKind) {
    SetLink(NameId::CharacterActionCharacter, target, false);
    ClearLink(NameId::CharacterFollowCharacter, true);
    if (target.GetLink(NameId::CharacterScene).Equals(GetLink(NameId::CharacterScene))) {
        TPoint destination = target.GetPoint(NameId::CharacterActionDestPosition);
        if (destination == kNoPoint) destination = target.GetPosition();
        SetPoint(NameId::CharacterDestination, destination);
        CharacterServices().StoreDestinationCommand(*this, clickKind);
    }
    fFollowTimer = 0;
}

// The distance is the sum of the x and y differences. For following, the reach is scaled by the
// mean of both sizes: 100 with sizes 100 and 50 gives 75. Otherwise a fixed action position must
// be met exactly; without one the reach is 1.5 frame widths, or 50 without a valid frame.
bool TGCharacter::IsWithinDistance(const TQulObjRef& other, bool followReach) const {
    if (!GetLink(NameId::CharacterScene).Equals(other.GetLink(NameId::CharacterScene))) return false;
    const TPoint theirs = other.GetPoint(NameId::CharacterPosition);
    const int32_t d = std::abs(fPosition.x - theirs.x) + std::abs(fPosition.y - theirs.y);
    int32_t reach = 50;
    if (followReach) {
        reach =
            static_cast<int32_t>(static_cast<float>(GetInt(NameId::CharacterFollowReachDistance)) *
                                 (GetFloat(NameId::CharacterSize) + other.GetFloat(NameId::CharacterSize)) / 200.0f);
    } else {
        const TPoint dest = GetPoint(NameId::CharacterActionDestPosition);
        if (dest != kNoPoint) return theirs == dest;
        if (fCurrentAnimation && fCurrentAnimation->HasValidFrame())
            reach = static_cast<int32_t>(1.5f *
                                         static_cast<float>(AnimationFrameRect(fCurrentAnimation, false).GetWidth()));
    }
    return d <= reach;
}

void TGCharacter::SnapIntoWalkArea() {
    fPosition = fWaySystem.SnapToWalkableArea(fPosition);
    SyncEntityPosition();
}

// Cuts the walk short at its final target. The turn towards the object's direction outlives
// StopWalking, which leaves a turning state alone, but with the object cleared no command follows
// that turn.
void TGCharacter::FinishWalk() {
    if (fWalkState == kWalkWalking) SetPositionAll(fWaySystem.GetFinalTarget(), true);
    const TQulObjRef object = GetLink(NameId::CharacterDestinationObject);
    if (!object.IsEmpty() && !fTurningToExecute) {
        const int32_t direction = object.GetInt(NameId::ObjectDirection);
        if (direction != -1) TurnTo(direction, false);
        ClearLink(NameId::CharacterDestinationObject, true);
    }
    StopWalking();
}

// Timers come first, then the state, then the step: WalkStep reads the frame of the animation that
// ApplyWalkState has just set. The timers stand still outside the current scene, but the checks on
// the action and followed characters still run.
void TGCharacter::Update(int32_t stepMs) {
    UpdateWalkingSound();
    if (IsInCurrentScene()) {
        fWalkStepTimer += stepMs;
        fRandomIdleTimer += stepMs;
        fTurnTimer += stepMs;
        fFollowTimer += stepMs;
        if (fWalkingSoundPlaying) AdjustWalkingSound();
        const int32_t animState = GetInt(NameId::CharacterAnimState);
        if (animState != kAnimRandom) {
            // The idle time adds up only while the character stands or has no animation and no
            // text or dialog is running; otherwise it starts again from 0.
            if (fWalkState == kWalkWalking || !CharacterServices().NoCurrentTextOrDialog() ||
                (animState != kAnimNone && animState != kAnimStanding))
                fRandomIdleTimer = 0;
            if (fRandomIdleTimer > fRandomDueTime && !GetBool(NameId::CharacterRandomAnimationDisabled)) {
                PlayRandomAnimation();
                ResetRandomAnimationTimer();
            }
        }
        ApplyWalkState();
        WalkStep();
    } else if (fCurrentAnimation && !CharacterServices().IsChangingScenesInto(GetLink(NameId::CharacterScene))) {
        DropCurrent();
    }

    const TQulObjRef actionCharacter = GetLink(NameId::CharacterActionCharacter);
    // A target without a fixed action position is checked at each update, since it can be met on
    // the way; one with a position is checked in WalkStep on arrival. A running turn isn't
    // stopped.
    if (!actionCharacter.IsEmpty() && actionCharacter.GetPoint(NameId::CharacterActionDestPosition) == kNoPoint) {
        if (ReplayIfReached(actionCharacter) && fWalkState != kWalkTurning) StopWalking();
    }

    const TQulObjRef followed = GetLink(NameId::CharacterFollowCharacter);
    if (!followed.IsEmpty() && followed.GetLink(NameId::CharacterScene).Equals(GetLink(NameId::CharacterScene))) {
        if (IsWithinDistance(followed, true)) {
            StopWalking();
            const TQulObjRef action = GetLink(NameId::CharacterFollowAction);
            if (!action.IsEmpty()) CharacterServices().StartAction(action);
            fFollowTimer = 0;
        } else if (fFollowTimer >= kFollowRetargetMs) {
            SetPoint(NameId::CharacterDestination, followed.GetPoint(NameId::CharacterPosition));
            fFollowTimer = 0;
        }
    }
}

void TGCharacter::ReplayOnObjectArrival() {
    const TQulObjRef object = GetLink(NameId::CharacterDestinationObject);
    // The link is cleared before the command runs, so a new destination object set by that command
    // isn't lost.
    ClearLink(NameId::CharacterDestinationObject, true);
    CharacterServices().ExecuteDestinationCommandOnArrival(*this, object);
}

// Brings the animation in line with fWalkState when the state or direction has changed or no
// animation runs; other calls mostly just advance the lip sync and the position. A change of
// direction doesn't disturb an action animation.
void TGCharacter::ApplyWalkState() {
    if (IsInCurrentScene()) {
        const int32_t direction = GetInt(NameId::CharacterDirection);
        const bool unchanged = fWalkState == fLastAppliedState && fCurrentAnimation &&
                               (fAppliedDirection == direction || fKinds[0] == kAnimAction);
        if (!unchanged || (fWalkState == kWalkWalking && fDirectControl)) {
            SetInt(NameId::CharacterState, fWalkState, kSetSilentIfChanged);
            if (fLastAppliedState == kWalkTalking) {
                fLipSync.clear();
                fSpeechSoundId = -1;
            }
            // The turn on arrival is over, so the command put off by WalkStep runs now. It can
            // change fWalkState, which is why the switch comes after it.
            if (fTurningToExecute && fLastAppliedState == kWalkTurning && fWalkState != kWalkTurning) {
                if (!GetLink(NameId::CharacterDestinationObject).IsEmpty()) ReplayOnObjectArrival();
                const TQulObjRef actionCharacter = GetLink(NameId::CharacterActionCharacter);
                if (!actionCharacter.IsEmpty()) {
                    ClearLink(NameId::CharacterActionCharacter, true);
                    ReplayIfReached(actionCharacter);
                    if (StandIfWalking())
                        SetPoint(NameId::CharacterDestination, GetPoint(NameId::CharacterPosition),
                                 kSetSilentIfChanged);
                }
                fTurningToExecute = false;
            }
            switch (fWalkState) {
            case kWalkTurning:
                // A turn without an animation has finished or could not be shown. EndTurn leaves
                // the turning state and calls this method again, so nothing is left to do here.
                if (!fCurrentAnimation) {
                    EndTurn();
                    return;
                }
                break;
            case kWalkStanding: {
                fDirectionIndex = ChooseDirectionIndex(direction, kAnimStanding);
                if (fDirectionIndex >= 0 && fDirectionIndex < static_cast<int32_t>(fStandingAnimations.size()))
                    SetAnimation(fStandingAnimations[static_cast<size_t>(fDirectionIndex)], kAnimStanding, false, -1);
                break;
            }
            case kWalkWalking: {
                // Time gathered before the walk must not count towards the first step.
                if (fLastAppliedState != kWalkWalking) fWalkStepTimer = 0;
                const int32_t i = ChooseDirectionIndex(direction, kAnimWalking);
                const bool valid = i >= 0 && i < static_cast<int32_t>(fWalkAnimations.size());
                // Under direct control a new index must hold for three calls before the animation
                // changes, so brief changes don't make it flicker. After 2 and 2, a 3 is held back
                // in the first call (last is 2) and in the second (previous is 2), and shown in
                // the third.
                const bool hold = fDirectControl && fCurrentAnimation &&
                                  (i != fLastWalkIndex || fPreviousWalkIndex != fLastWalkIndex);
                if (!hold && valid) {
                    const TQulObjRef& walk = fWalkAnimations[static_cast<size_t>(i)];
                    if (!fCurrentAnimation || !fCurrentAnimation->GetDataObject().Equals(walk)) {
                        if (!HasSkeletonAnimation()) StopAnimationOfKind(0);
                        SetAnimation(walk, kAnimWalking, false, -1);
                        // Reset after SetAnimation, which can take the old frame as the start of a
                        // harmonized walk.
                        fWalkFrame = 0;
                    }
                }
                fPreviousWalkIndex = fLastWalkIndex;
                fLastWalkIndex = i;
                break;
            }
            case kWalkTalking: {
                fWalkStepTimer = 0;
                const int32_t i = ChooseDirectionIndex(direction, kAnimTalking);
                if (i >= 0 && i < static_cast<int32_t>(fTalkAnimations.size())) {
                    SetAnimation(fTalkAnimations[static_cast<size_t>(i)], kAnimTalking, false, -1);
                } else {
                    // Without a talk animation for the direction the character
                    // stands; the next application shows the standing one.
                    fLastAppliedState = kWalkTalking;
                    fWalkState = kWalkStanding;
                    return;
                }
                break;
            }
            default: break;
            }
            fLastAppliedState = fWalkState;
            fAppliedDirection = GetInt(NameId::CharacterDirection);
        }
    }

    if (!fLipSync.empty() && fSpeechSoundId != -1) {
        if (fKeyIndex + 1 < static_cast<int32_t>(fLipSync.size())) {
            const int32_t offset = CharacterServices().GetOffsetMs(fSpeechSoundId);
            const float t = static_cast<float>(offset) / 1000.0f;
            // At most one key is passed per call, and a negative offset passes none. With keys at
            // 0.0 and 0.4 s, an offset of 450 ms reaches the second key; a frame of 5 there is set
            // as 6.
            if (offset >= 0 && t >= fLipSync[static_cast<size_t>(fKeyIndex) + 1].first) ++fKeyIndex;
        }
        if (fCurrentAnimation) {
            TQulObjRef active = fCurrentAnimation->GetActiveObject();
            const int32_t frame = fLipSync[static_cast<size_t>(fKeyIndex)].second + 1;
            active.SetInt(NameId::AnimationFirstFrame, frame);
            // The animation re-evaluates its frame on these changes.
            active.SetInt(NameId::AnimationLastFrame, frame);
        }
    }
    UpdateAnimationPosition();
}

// With a current animation, a sliding walk moves on each call, while another walk moves when the
// frame changes, by the step listed for the frame just left. Without a step list the outfit's
// speed and the time passed give the distance.
void TGCharacter::WalkStep() {
    if (fWalkState == kWalkTurning) {
        TurnProgress();
        return;
    }
    if (fWalkState != kWalkWalking) return;
    float speed = static_cast<float>(fOutfitShown.GetInt(NameId::OutfitCharacterSpeed));
    bool timeBased = true;
    if (fCurrentAnimation) {
        TFloatList steps;
        fCurrentAnimation->GetDataObject().GetFloatList(NameId::AnimationWalkSteps, steps);
        const int32_t f = fCurrentAnimation->GetCurrentFrame();
        const int32_t count = static_cast<int32_t>(steps.size());
        if (fOutfitShown.GetBool(NameId::OutfitSlideWalkAnimation)) {
            if (f >= 0 && f < count) speed = steps[static_cast<size_t>(f)];
        } else {
            // Returning without resetting fWalkStepTimer lets the time add up until the frame
            // changes, so a walk without a step list covers the whole interval.
            if (f == fWalkFrame) return;
            timeBased = steps.empty();
            if (fWalkFrame >= 0 && fWalkFrame < count) speed = steps[static_cast<size_t>(fWalkFrame)];
            fWalkFrame = f;
            if (speed == 0) return;
        }
    }
    // For a size of 50 and a speed of 200 the distance is 100 per second, which makes 4 for 40 ms.
    // In a walk that doesn't slide, a step from the list is the distance itself.
    float distance = GetFloat(NameId::CharacterSize) / 100.0f * speed;
    if (timeBased) distance = distance / 1000.0f * static_cast<float>(fWalkStepTimer);
    fWalkStepTimer = 0;

    int32_t newDirection = -1;
    const bool arrived = fWaySystem.Step(fExactX, fExactY, newDirection, distance);
    // fExactX and fExactY keep the fractions that the whole-number position drops: from 0 at 0.4 a
    // step, the third step reaches 1.2 and moves the position by one.
    fPosition = TPoint{static_cast<int32_t>(fExactX), static_cast<int32_t>(fExactY)};
    SyncEntityPosition();
    SetPoint(NameId::CharacterPosition, fPosition, kSetSilentIfChanged);
    if (!arrived) {
        if (newDirection != -1) TurnTo(newDirection, true);
    } else {
        const TQulObjRef object = GetLink(NameId::CharacterDestinationObject);
        if (!object.IsEmpty()) {
            const int32_t direction = object.GetInt(NameId::ObjectDirection);
            if (direction != -1) TurnTo(direction, false);
            // A turn on arrival puts the command off until ApplyWalkState sees the turn end, so
            // the character faces the object first.
            if (fWalkState == kWalkTurning) {
                fTurningToExecute = true;
            } else {
                StandIfWalking();
            }
            SetPoint(NameId::CharacterDestination, fPosition, kSetSilentIfChanged);
            if (!fTurningToExecute) ClearLink(NameId::CharacterActionCharacter, false);
            // The pending command runs now, or after the arrival turn.
            if (fWalkState == kWalkStanding)
                ReplayOnObjectArrival();
            else if (!fTurningToExecute)
                ClearLink(NameId::CharacterDestinationObject, false);
        } else {
            const TQulObjRef actionCharacter = GetLink(NameId::CharacterActionCharacter);
            if (!actionCharacter.IsEmpty() &&
                actionCharacter.GetPoint(NameId::CharacterActionDestPosition) != kNoPoint) {
                ReplayIfReached(actionCharacter);
            }
            StandIfWalking();
            SetPoint(NameId::CharacterDestination, fPosition, kSetSilentIfChanged);
            if (!fTurningToExecute) {
                ClearLink(NameId::CharacterDestinationObject, false);
                ClearLink(NameId::CharacterActionCharacter, false);
            }
        }
    }
    UpdateActionAreas();
}

// Compares the areas around the new position with those of the last check and reports the
// differences, the areas left before those entered.
void TGCharacter::UpdateActionAreas() {
    const TSceneActionAreaList* areas = FindSceneActionAreas(GetLink(NameId::CharacterScene));
    if (!areas) return;
    std::vector<const TSceneActionArea*> inside;
    for (const auto& area : *areas)
        if (area->AppliesTo(*this) && area->Contains(fPosition)) inside.push_back(area.get());
    std::vector<std::pair<const TSceneActionArea*, bool>> changes;
    for (const TSceneActionArea* area : fEnteredAreas)
        if (std::find(inside.begin(), inside.end(), area) == inside.end()) changes.emplace_back(area, false);
    for (const TSceneActionArea* area : inside)
        if (std::find(fEnteredAreas.begin(), fEnteredAreas.end(), area) == fEnteredAreas.end())
            changes.emplace_back(area, true);
    // The set is replaced before the events go out, and they run from a list of their own, so an
    // event that leads back into this method doesn't report the same changes twice.
    fEnteredAreas = inside;
    for (const auto& [area, entered] : changes) {
        const TQulObjRef areaObject = area->GetArea();
        CharacterServices().ActionAreaEvent(entered, areaObject, *this);
        TObjectList actions;
        areaObject.GetLinkList(NameId::ActionAreaActions, 0, actions);
        for (const TQulObjRef& areaAction : actions) {
            const TQulObjRef who = areaAction.GetLink(NameId::AreaActionCharacter);
            // An area action that names a character runs for that one alone; an empty or
            // standalone link lets it run for whoever enters or leaves.
            if (!who.IsEmpty() && !who.IsStandalone() && !who.Equals(*this)) continue;
            const TQulObjRef action = areaAction.GetLink(NameId::AreaActionAction);
            // Execution type 29 belongs to entering and 30 to leaving.
            if (action.GetInt(NameId::ActionExecutionType) == (entered ? 29 : 30))
                CharacterServices().StartAction(action);
        }
    }
}
