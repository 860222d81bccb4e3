#pragma once
// The savegame slots a menu scene shows in its fixed areas
// (SceneSavegameAreas): area k shows the slot firstVisible + k. The list
// opens at its last page, scrolls by the scene's step, and one slot can be
// selected (by the mouse or a script); the game control's numbered savegame
// operations use the selected slot for slot -1.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "data/model/QulObjRef.h"
#include "game/actions/SavegameSlot.h"

class TQuillmoranGame;
class TSceneCanvas;

class TSavegameSlots {
public:
    // Reads the areas of the menu scene and, when it has one, lists the
    // savegames of the folder into slots.
    void BuildSavegameSlots(const TQulObjRef& scene, TQuillmoranGame* game);
    // Only the slots in the visible window keep their information loaded.
    void UpdateSavegameVisibility();
    void ScrollSavegames(bool up);
    // The slot shown in the first area that contains the point; null when
    // that area shows none or no area contains it.
    TMSavegame* FindSavegameAt(TPoint point) const;
    // Selects the list index shown in the first area containing the point;
    // unchanged when none does.
    void HighlightSavegameAt(TPoint point);
    void SetSelectedSavegame(int32_t index) { fSelected = index; }
    int32_t GetSelectedIndex() const { return fSelected; }
    // The selected slot; with create, a selection past the list's end makes a
    // new slot numbered one above the last (0 for an empty list).
    TMSavegame* GetSelectedSavegame(bool create);
    // Deletes the selected slot object (its file was removed before).
    void DeleteSelectedSavegame();
    void ClearSavegameSlots();

    // Where a slot's thumbnail and name go for area k: the area's top-left,
    // and (area x, area bottom + the game's GameSaveNameOffsetY).
    void PlaceSavegameSlot(TMSavegame& slot, const TRect& area) const;
    // Area k shows slot firstVisible + k: its thumbnail, then (after the
    // scene's entities) its name.
    void DrawSavegameThumbnails(TSceneCanvas& canvas, const TMatrix3& transform);
    void DrawSavegameTexts(const TMatrix3& transform);

    const std::vector<std::unique_ptr<TMSavegame>>& GetSlots() const { return fSlots; }
    const std::vector<TRect>& GetAreas() const { return fAreas; }
    int32_t GetFirstVisible() const { return fFirstVisible; }

private:
    TQulObjRef fScene;
    TQuillmoranGame* fGame = nullptr;
    std::vector<std::unique_ptr<TMSavegame>> fSlots;
    std::vector<TRect> fAreas;
    int32_t fThumbnailWidth = 0;
    int32_t fThumbnailHeight = 0;
    int32_t fSelected = -1;
    int32_t fFirstVisible = 0;
};
