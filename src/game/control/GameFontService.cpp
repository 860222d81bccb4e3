/*
 * Forwards font selection, measuring, wrapping and drawing of text to one process-wide font
 * manager, and keeps the list of text scroll panes on show. StartFontService creates the manager
 * and its service and plugs in the pane callbacks, the transition listener and a game set-up step;
 * that step later fills the manager with the game's fonts. A pane without a button is drawn from
 * the list, while a pane on a button hangs as a component on the button's entities. Both kinds are
 * offered the mouse. StopFontService drops the panes, the callbacks and both objects, but the
 * set-up step stays chained.
 */
#include "game/control/GameFontService.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/control/GameControl.h"
#include "game/control/ProjectGameLoader.h"
#include "game/scene/Components.h"
#include "game/scene/Interface.h"
#include "render/fonts/GameFont.h"
#include "render/fonts/MultiresFaces.h"
#include "render/fonts/TextScrollPane.h"

namespace {

// The service holds a reference to the manager, so it must go first: it is declared second here
// and is reset first in StopFontService.
std::unique_ptr<TFontManager> gManager;
std::unique_ptr<TGameFontService> gService;
// The shown text scroll panes, in showing order (owned by their scripts).
std::vector<TextScrollPane*> gTextPanes;

// A pane on an interface button becomes a component of each entity that
// shows the button, so the interface draws it with the button.
void AttachPaneToButton(TGameControl& control, TextScrollPane& pane) {
    if (pane.button.IsEmpty()) return;
    TEntityRegistry& registry = GetRegistry();
    for (TGInterface* iface : control.GetAllInterfaces()) {
        if (!iface) continue;
        const TEntity e = iface->FindObjectEntity(pane.button);
        if (e == kNoEntity || !registry.IsAlive(e)) continue;
        registry.Emplace<TextScrollPane*>(e, &pane);
        // The marker is added only where it is absent; DetachPaneFromButton never takes it away,
        // so an entity that showed a pane before already has it.
        if (!registry.Has<ERenderable>(e)) registry.Emplace<ERenderable>(e);
    }
}

// The entities let go of a pane that goes; their render marker stays.
void DetachPaneFromButton(TGameControl& control, TextScrollPane& pane) {
    if (pane.button.IsEmpty()) return;
    TEntityRegistry& registry = GetRegistry();
    for (TGInterface* iface : control.GetAllInterfaces()) {
        if (!iface) continue;
        const TEntity e = iface->FindObjectEntity(pane.button);
        if (e == kNoEntity || !registry.IsAlive(e)) continue;
        // The component is removed only while it points to this very pane, so another pane held by
        // the same entity stays.
        if (TextScrollPane** held = registry.Get<TextScrollPane*>(e); held && *held == &pane)
            registry.Remove<TextScrollPane*>(e);
    }
}

}  // namespace

bool TGameFontService::SelectFont(const TQulObjRef& font, bool create) {
    // The manager answers with a number: 0 and above is success, a negative one means that no font
    // was selected.
    return fManager.SelectFont(font, create) >= 0;
}

int32_t TGameFontService::GetLineHeight() { return fManager.GetLineHeight(); }

void TGameFontService::GetInkMargins(int32_t& left, int32_t& right) {
    // Zeroed first, so the caller gets 0 and 0 when there is no current font or the font has no
    // face.
    left = right = 0;
    if (TCFont* font = fManager.GetCurrentFont(); font && font->face) {
        left = font->face->InkLeft();
        right = font->face->InkRight();
    }
}

void TGameFontService::MeasureText(const std::wstring& text, int32_t& width, int32_t& height) {
    fManager.MeasureText(text, width, height);
}

void TGameFontService::DrawText(const TMatrix3& transform, const std::wstring& text, int32_t alignment, TPoint position,
                                float alpha) {
    fManager.DrawText(transform, text, alignment, position, alpha, false);
}

bool TGameFontService::HasCurrentFont() { return fManager.GetCurrentFont() != nullptr; }

void TGameFontService::MeasureLines(const std::vector<std::wstring>& lines, int32_t& width, int32_t& height) {
    fManager.MeasureLines(lines, width, height);
}

void TGameFontService::WrapText(const std::wstring& text, std::vector<std::wstring>& lines, int32_t mode) {
    // Only mode 1 turns the manager's flag on; 0, 2 or another value passes false.
    fManager.WrapText(text, lines, mode == 1);
}

void TGameFontService::WrapTextAt(const std::wstring& text, std::vector<std::wstring>& lines, int32_t width,
                                  int32_t mode) {
    // The current font is asked directly with the caller's width. Without a current font, lines
    // keeps what it held before the call.
    if (TCFont* font = fManager.GetCurrentFont()) font->WrapTextEx(text, lines, width, mode == 1);
}

void TGameFontService::DrawLines(const TMatrix3& transform, const std::vector<std::wstring>& lines,
                                 const std::vector<int32_t>& widths, int32_t alignment, TPoint position, float alpha,
                                 bool keepOnScreen, bool scaleWithTransform, const std::vector<FXTag*>* tags,
                                 const std::vector<int32_t>* lineStarts, int32_t lineIndex) {
    fManager.DrawLines(transform, lines, widths, alignment, position, alpha, keepOnScreen, scaleWithTransform, tags,
                       lineStarts, lineIndex);
}

void BuildGameFonts(TQuillmoranGame& game) {
    // The set-up step outlives StopFontService, so it can run while no manager exists.
    if (!gManager) return;
    TObjectList fonts;
    game.GetTableObjects(eFonts, fonts, false);
    gManager->BuildFonts(fonts);
    SetMultiresolutionText(game.GetGameObject().GetBool(NameId::GameActivateMultiresolution));
}

void StartFontService(TGameControl& control) {
    if (!gManager) {
        gManager = std::make_unique<TFontManager>();
        gService = std::make_unique<TGameFontService>(*gManager);
    }
    // Set on each start, not only when the manager is new, so a later control gets the existing
    // manager too.
    control.Services().fontManager = gManager.get();
    SetScrollPaneHost({[&control](TextScrollPane& pane) {
                           // A pane shown again keeps its first place in the list, but it is
                           // attached again, which also reaches button entities that did not exist
                           // the first time. Both callbacks hold the control by reference and must
                           // not be called once it is gone.
                           if (std::find(gTextPanes.begin(), gTextPanes.end(), &pane) == gTextPanes.end())
                               gTextPanes.push_back(&pane);
                           AttachPaneToButton(control, pane);
                       },
                       [&control](TextScrollPane& pane) {
                           gTextPanes.erase(std::remove(gTextPanes.begin(), gTextPanes.end(), &pane), gTextPanes.end());
                           DetachPaneFromButton(control, pane);
                       }});
    // Once per process: the game start builds the fonts of whichever
    // manager exists then.
    // A fade-in that reached a character tells the game's scripts.
    ClearTransitionListeners();
    // The listeners were emptied just before, so a second start leaves one here, not two. The
    // control is looked up at each call and not captured, so an index that arrives without a
    // control is dropped.
    AddTransitionListener([](int32_t index) {
        if (TGameControl* current = GetGameControl()) current->QueueTextTransitionIndex(index);
    });
    // A second chaining would wrap the step around itself and build the fonts twice per game.
    static bool chained = false;
    if (chained) return;
    chained = true;
    TGameStartHooks& start = GameStartHooks();
    auto setUpBefore = start.setUpGame;
    start.setUpGame = [setUpBefore](TQuillmoranGame& game) {
        // The earlier steps run first; when one fails, the set-up ends before fonts are built.
        if (setUpBefore && !setUpBefore(game)) return false;
        BuildGameFonts(game);
        return true;
    };
}

bool OfferToTextPanes(int32_t kind, TPoint position) {
    // The loop walks a copy because a pane may show or hide panes while it handles the event,
    // which changes gTextPanes and would break the iterators.
    const std::vector<TextScrollPane*> panes = gTextPanes;
    for (auto it = panes.rbegin(); it != panes.rend(); ++it)
        if ((*it)->HandleMouse(kind, position)) return true;
    return false;
}

void DrawTextPanes() {
    // A pane on an interface button is drawn with the button.
    const std::vector<TextScrollPane*> panes = gTextPanes;
    for (TextScrollPane* pane : panes)
        if (pane->button.IsEmpty()) pane->Draw();
}

const std::vector<TextScrollPane*>& GetTextPanes() { return gTextPanes; }

void StopFontService() {
    gTextPanes.clear();
    SetScrollPaneHost({});
    gService.reset();
    gManager.reset();
    QueuedTextFaces().Clear();
    ClearTransitionListeners();
    SetMultiresolutionText(false);
}

TFontService* GetFontService() { return gService.get(); }
TFontManager* GetGameFontManager() { return gManager.get(); }
