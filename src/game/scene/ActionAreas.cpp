/*
 * Keeps, by scene, the polygon regions that run actions, each prepared with a bounding box and an
 * execute-always flag so that point tests need not read the data again. BuildActionAreaTable fills
 * the table, FindSceneActionAreas reads it, and a later build or delete invalidates the list
 * pointers handed out.
 */
#include "game/scene/ActionAreas.h"

#include <unordered_map>

#include "base/Log.h"
#include "data/game/GameNames.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"

namespace {

// Keyed by the scene's object id; owned here from game set-up to the end of
// the game control.
std::unordered_map<int32_t, TSceneActionAreaList>& Table() {
    static std::unordered_map<int32_t, TSceneActionAreaList> table;
    return table;
}

}  // namespace

TSceneActionArea::TSceneActionArea(const TQulObjRef& area) : fArea(area) {
    TPointList flat;
    area.GetPointList(NameId::ActionAreaPolygon, flat);
    if (!SplitPolygons(flat, fPolygons) && LogLevel >= 1)
        LogMessage(1, L"Illegal polygon border for action area '%s' (id: %d)", area.GetPathName(3).c_str(),
                   area.HasObject() ? area->GetObjectId() : -1);
    fBounds = PolygonsBoundingRect(fPolygons);
    TObjectList actions;
    area.GetLinkList(NameId::ActionAreaActions, 0, actions);
    for (const TQulObjRef& action : actions) {
        if (action.GetBool(NameId::AreaActionExecuteAlways)) {
            fExecutesAlways = true;
            break;
        }
    }
}

bool TSceneActionArea::AppliesTo(const TQulObjRef& character) const {
    // One action that executes always lifts the scene test for the whole area.
    if (fExecutesAlways) return true;
    TQuillmoran* game = character.GetDataSet();
    if (!game) return false;
    const TQulObjRef current = game->GetGameObject().GetLink(NameId::GameCurrentScene);
    const TQulObjRef scene = character.GetLink(NameId::CharacterScene);
    // Without a current scene the answer is false, even for a character that has no scene either.
    return !current.IsEmpty() && current.Equals(scene);
}

// The rectangle test is cheap and spares the polygon walk for points outside it.
bool TSceneActionArea::Contains(const TPoint& p) const { return fBounds.Contains(p) && PointInPolygons(p, fPolygons); }

void BuildActionAreaTable(TQuillmoran& game) {
    DeleteActionAreaTable();
    TObjectList scenes;
    game.GetTableObjects(eScenes, scenes, false);
    for (const TQulObjRef& scene : scenes) {
        TObjectList areas;
        scene.GetLinkList(NameId::SceneActionAreas, 0, areas);
        for (const TQulObjRef& area : areas) {
            if (area.IsEmpty()) continue;
            // operator[] makes the scene's list with its first area, so a scene without areas has
            // no entry and is found as null.
            Table()[scene->GetObjectId()].push_back(std::make_unique<TSceneActionArea>(area));
        }
    }
}

const TSceneActionAreaList* FindSceneActionAreas(const TQulObjRef& scene) {
    if (scene.IsEmpty()) return nullptr;
    auto it = Table().find(scene->GetObjectId());
    return it == Table().end() ? nullptr : &it->second;
}

void DeleteActionAreaTable() { Table().clear(); }
