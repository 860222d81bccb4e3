// The action text under the cursor.
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/actions/CurrentObject.h"
#include "game/control/GameControl.h"
#include "game/control/ScriptHost.h"
#include "game/scene/Scene.h"
#include "game/texts/TextLanguages.h"

namespace {

// An empty reference gives an empty string, so callers can append the result unchecked.
std::wstring TextOf(const TQulObjRef& text) {
    std::wstring out;
    if (!text.IsEmpty()) GetTextString(text, out);
    return out;
}

}  // namespace

void GetActionTextHook(TCurrentObjectInfo& state, std::wstring& text) {
    text.clear();
    TGameControl& control = state.Control();
    TQuillmoranGame* data = control.GetGame();
    THScene* scene = control.GetCurrentScene();
    // In a menu scene, or without game data, the text stays empty, but the script hook below is
    // still asked.
    if (data && !(scene && scene->IsMenu())) {
        const TQulObjRef game = data->GetGameObject();
        const TQulObjRef command = game.GetLink(NameId::GameActiveCommand);
        text = TextOf(command.GetLink(NameId::ButtonName));
        if (!text.empty()) text += L' ';
        const TQulObjRef item = game.GetLink(NameId::GameUsedItem);
        if (!item.IsEmpty()) {
            const std::wstring conjunction = TextOf(command.GetLink(NameId::ButtonConjunction));
            // A command without a conjunction leaves the item out altogether. With one, "Use "
            // grows to "Use key with ", ready for the target's name.
            if (!conjunction.empty()) text += TextOf(item.GetLink(NameId::ObjectName)) + L' ' + conjunction + L' ';
        }
        // The saved entity comes first, so the line keeps naming the chosen target while the
        // cursor moves over other things.
        TEntity entity = state.GetSavedEntity();
        if (entity == kNoEntity) entity = state.GetCurrentEntity();
        const TQulObjRef target = EntityDataObject(entity);
        // Targets from other tables, such as buttons, add no name.
        if (!target.IsEmpty()) {
            if (target->GetTableId() == eCharacters)
                text += TextOf(target.GetLink(NameId::CharacterName));
            else if (target->GetTableId() == eObjects)
                text += TextOf(target.GetLink(NameId::ObjectName));
        }
    }
    const std::wstring& hook = state.GetActionTextHookName();
    TLuaScriptHost* lua = control.GetLuaHost();
    if (hook.empty() || !lua) return;
    lua->SetCurrentHook("GetActionTextHook");
    std::wstring replaced;
    // The script receives the finished line, and its replacement is taken only when the call
    // returns true.
    if (lua->CallActionTextHook(ToUTF8(hook), control.GetMousePosition(), text, replaced)) text = replaced;
}
