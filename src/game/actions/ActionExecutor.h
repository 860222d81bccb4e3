#pragma once
// The action-part executor: the state of one run of an action (one call of
// TActionRunner::ActionHook) as the commands see it, and the branch skip.
//
// A command that must wait sets wait: the index stays and the same part runs
// again on the next call. A command that starts something and waits for it
// keeps ActionActionPartStarted set on the active object between calls, so a
// wait survives a savegame.
#include <cstdint>
#include <memory>

#include "data/model/QulObjRef.h"
#include "game/actions/RunningActions.h"

// What a cutscene skip applies when it ends; filled by the commands that
// change the current character or scene while they are skipped.
struct TSkipState {
    TQulObjRef character;
    TQulObjRef scene;
    TObjectList musicScenes;
};

struct TActionContext {
    TActionRunner& runner;
    TGAction& action;
    const TObjectList& parts;
    TQulObjRef game;  // the game object
    int32_t milliseconds = 0;
    bool skip = false;
    TSkipState* skipState = nullptr;

    size_t position = 0;        // the part iterator; parts.size() is the end
    int32_t index = 0;          // ActionActionPartIndex
    bool wait = false;          // stop this call; the part runs again next time
    bool keepPosition = false;  // the command has moved the iterator itself
    bool force = false;         // dispatch the next part even if it ends a branch
    int32_t count = 0;          // parts dispatched in this call

    TActionContext(TActionRunner& r, TGAction& a, const TObjectList& p) : runner(r), action(a), parts(p) {}

    bool AtEnd() const { return position >= parts.size(); }
    const TQulObjRef& Part() const { return parts[position]; }
    TQulObjRef& Active() const { return action.active; }
    // Writes the index to the active object (notifying on change).
    void SetIndex(int32_t value);
    // Iterator and index one part on.
    void Advance();
    // Iterator and index to the part at value (0-based), or to the end with
    // index -1 when value lies outside the list.
    void JumpTo(int32_t value);

    // ActionActionPartStarted of the active object.
    bool IsStarted() const;
    void SetStarted(bool started);
};

// Moves the iterator past the branch that begins at the current part: to the
// matching Else or else-if part (unless wholeChain), or to the matching Endif.
void SkipIfBranch(TActionContext& context, bool wholeChain);

// The commands of the flow, condition, value and script family.
void RegisterFlowCommands(TActionRunner& runner);
// The commands that show texts (game/texts).
void RegisterTextCommands(TActionRunner& runner);
// The commands on the interaction state, the command in use, the cursor and
// interface switches and fading objects and characters.
void RegisterInteractionCommands(TActionRunner& runner);
// The commands on animations, object movement, a character's interfaces,
// command highlights and the cursor.
void RegisterObjectCommands(TActionRunner& runner);
// The part that begins and ends a cutscene, and the skip mode's clean-up.
void RegisterCutsceneCommands(TActionRunner& runner);
// The commands that change scenes and the current character, scroll and light
// the scene, move and configure characters and move items between them.
void RegisterSceneCommands(TActionRunner& runner);
// The commands on texts beyond the spoken one, sounds, music and buses,
// videos, savegames and game-wide settings.
void RegisterGameCommands(TActionRunner& runner);
