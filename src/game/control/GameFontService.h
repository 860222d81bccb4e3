#pragma once
// The player's fonts: the font manager of the running game and the adapter
// through which texts, dialogs and interfaces select, measure and draw. Made
// at start-up into the game control's font slot; the game's fonts are built
// when a game is set up, and full glyph atlases are cleared at every frame
// start.
#include <vector>

#include "game/services/FontService.h"

class TFontManager;
class TGameControl;
class TQuillmoranGame;
class TextScrollPane;

// TFontService over a font manager (not owned).
class TGameFontService : public TFontService {
public:
    explicit TGameFontService(TFontManager& manager) : fManager(manager) {}
    bool SelectFont(const TQulObjRef& font, bool create) override;
    int32_t GetLineHeight() override;
    void MeasureText(const std::wstring& text, int32_t& width, int32_t& height) override;
    void GetInkMargins(int32_t& left, int32_t& right) override;
    void DrawText(const TMatrix3& transform, const std::wstring& text, int32_t alignment, TPoint position,
                  float alpha) override;
    bool HasCurrentFont() override;
    void MeasureLines(const std::vector<std::wstring>& lines, int32_t& width, int32_t& height) override;
    void WrapText(const std::wstring& text, std::vector<std::wstring>& lines, int32_t mode) override;
    void WrapTextAt(const std::wstring& text, std::vector<std::wstring>& lines, int32_t width, int32_t mode) override;
    void DrawLines(const TMatrix3& transform, const std::vector<std::wstring>& lines,
                   const std::vector<int32_t>& widths, int32_t alignment, TPoint position, float alpha,
                   bool keepOnScreen, bool scaleWithTransform, const std::vector<FXTag*>* tags,
                   const std::vector<int32_t>* lineStarts, int32_t lineIndex) override;

private:
    TFontManager& fManager;
};

// Makes the manager and the service and registers them with the control.
void StartFontService(TGameControl& control);
// Builds one font per object of the game's fonts table and reads the game's
// multiresolution switch. The game start runs it.
void BuildGameFonts(TQuillmoranGame& game);
// Draws the shown text scroll panes that are not on an interface button,
// after the interfaces.
void DrawTextPanes();
// Offers a mouse event (a move, or a click kind of the click road) to the
// shown panes from the last shown to the first; true when one took it.
bool OfferToTextPanes(int32_t kind, TPoint position);
// The shown panes in showing order; the last shown gets the mouse first.
const std::vector<TextScrollPane*>& GetTextPanes();
// Deletes the service and the manager (after the game control).
void StopFontService();
// The service and the manager while they exist.
TFontService* GetFontService();
TFontManager* GetGameFontManager();
