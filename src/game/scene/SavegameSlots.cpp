/*
 * Shows a scene's savegames in a scrolling window of areas. BuildSavegameSlots must come first: it
 * reads the areas and makes one slot per savegame, and fFirstVisible then maps area k to slot
 * fFirstVisible + k for loading, hit tests and drawing. The selection is a slot index, not an
 * area, and may lie past the last slot, which stands for an empty area to save into.
 */
#include "game/scene/SavegameSlots.h"

#include <algorithm>
#include <cstdlib>

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/FieldValues.h"

void TSavegameSlots::BuildSavegameSlots(const TQulObjRef& scene, TQuillmoranGame* game) {
    ClearSavegameSlots();
    fScene = scene;
    fGame = game;
    if (scene.IsEmpty()) return;
    TRectList areas;
    scene.GetRectList(NameId::SceneSavegameAreas, areas);
    fAreas.assign(areas.begin(), areas.end());
    if (fAreas.empty()) return;
    // Every thumbnail is made the size of the first area.
    fThumbnailWidth = fAreas[0].width;
    fThumbnailHeight = fAreas[0].height;
    std::vector<int32_t> numbers;
    // The areas and thumbnail size are already set here, so a first savegame can still be created
    // when the listing fails.
    if (!TMSavegame::ListSavegames(numbers)) return;
    // The list opens at its last page.
    const int32_t step = std::abs(scene.GetInt(NameId::SceneSavegameScrollStep));
    const int32_t areaCount = int32_t(fAreas.size());
    // With 10 savegames, 4 areas and step 4, remaining goes 10, 6, 2 and the window starts at slot
    // 8. A zero step would keep the loop from ending, and a negative one is made positive above.
    if (step != 0 && int32_t(numbers.size()) > areaCount) {
        int32_t remaining = int32_t(numbers.size());
        do {
            fFirstVisible += step;
            remaining -= step;
        } while (remaining > areaCount);
    }
    for (int32_t number : numbers)
        fSlots.push_back(std::make_unique<TMSavegame>(false, number, fThumbnailWidth, fThumbnailHeight, fGame));
    UpdateSavegameVisibility();
}

void TSavegameSlots::UpdateSavegameVisibility() {
    const int32_t areaCount = int32_t(fAreas.size());
    for (size_t i = 0; i < fSlots.size(); ++i) {
        const int32_t index = int32_t(i);
        // Only slots in the window are loaded: with 4 areas and a first slot of 8, those are 8 to
        // 11.
        fSlots[i]->SetLoaded(index >= fFirstVisible && index < fFirstVisible + areaCount);
    }
}

void TSavegameSlots::ScrollSavegames(bool up) {
    int32_t step = fScene.IsEmpty() ? 0 : fScene.GetInt(NameId::SceneSavegameScrollStep);
    if (up) step = -step;
    const int32_t before = fFirstVisible;
    fFirstVisible += step;
    // Scrolling up stops at 0, while a step beyond the slot count is undone: with 8 slots and step
    // 4, going down from 8 stays at 8.
    if (fFirstVisible < 0) fFirstVisible = 0;
    if (fFirstVisible > int32_t(fSlots.size())) fFirstVisible = before;
    UpdateSavegameVisibility();
}

TMSavegame* TSavegameSlots::FindSavegameAt(TPoint point) const {
    for (size_t k = 0; k < fAreas.size(); ++k) {
        // The first area containing the point decides, even if it has no slot.
        if (!fAreas[k].Contains(point)) continue;
        const int32_t index = fFirstVisible + int32_t(k);
        return index >= 0 && index < int32_t(fSlots.size()) ? fSlots[size_t(index)].get() : nullptr;
    }
    return nullptr;
}

void TSavegameSlots::HighlightSavegameAt(TPoint point) {
    for (size_t k = 0; k < fAreas.size(); ++k) {
        if (!fAreas[k].Contains(point)) continue;
        // A point outside the areas keeps the earlier selection.
        fSelected = fFirstVisible + int32_t(k);
        return;
    }
}

TMSavegame* TSavegameSlots::GetSelectedSavegame(bool create) {
    if (fSelected < 0) return nullptr;
    if (fSelected < int32_t(fSlots.size())) return fSlots[size_t(fSelected)].get();
    if (!create) return nullptr;
    // Saving into an empty area makes the next slot number.
    const int32_t number = fSlots.empty() ? 0 : fSlots.back()->GetSlot() + 1;
    fSlots.push_back(std::make_unique<TMSavegame>(false, number, fThumbnailWidth, fThumbnailHeight, fGame));
    return fSlots.back().get();
}

void TSavegameSlots::DeleteSelectedSavegame() {
    if (fSelected < 0 || fSelected >= int32_t(fSlots.size())) return;
    // Destroys the slot object, so pointers to it from FindSavegameAt or GetSelectedSavegame
    // become invalid; later slots move down one index.
    fSlots.erase(fSlots.begin() + fSelected);
}

void TSavegameSlots::ClearSavegameSlots() {
    // fScene and fGame are kept; BuildSavegameSlots sets them right after this call.
    fSlots.clear();
    fAreas.clear();
    fSelected = -1;
    fFirstVisible = 0;
    fThumbnailWidth = fThumbnailHeight = 0;
}

void TSavegameSlots::PlaceSavegameSlot(TMSavegame& slot, const TRect& area) const {
    const int32_t offset = fGame ? fGame->GetGameObject().GetInt(NameId::GameSaveNameOffsetY) : 0;
    // The text sits at the area's lower edge, shifted by the game's offset, or by 0 without a
    // game.
    slot.position = TPoint{area.x, area.GetBottom() + offset};
    slot.SetThumbnailPosition(TPoint{area.x, area.y});
}

void TSavegameSlots::DrawSavegameThumbnails(TSceneCanvas& canvas, const TMatrix3& transform) {
    const int32_t end = std::min<int32_t>(int32_t(fSlots.size()), fFirstVisible + int32_t(fAreas.size()));
    for (int32_t i = std::max(fFirstVisible, 0); i < end; ++i) {
        // Placed at drawing time, since scrolling changes a slot's area: with first slot 8, slot 9
        // takes area 1.
        PlaceSavegameSlot(*fSlots[size_t(i)], fAreas[size_t(i - fFirstVisible)]);
        fSlots[size_t(i)]->DrawThumbnail(canvas, transform);
    }
}

void TSavegameSlots::DrawSavegameTexts(const TMatrix3& transform) {
    const int32_t end = std::min<int32_t>(int32_t(fSlots.size()), fFirstVisible + int32_t(fAreas.size()));
    for (int32_t i = std::max(fFirstVisible, 0); i < end; ++i) {
        // Placed again, so the texts don't depend on the thumbnails having been drawn first.
        PlaceSavegameSlot(*fSlots[size_t(i)], fAreas[size_t(i - fFirstVisible)]);
        fSlots[size_t(i)]->DrawSlotText(transform);
    }
}
