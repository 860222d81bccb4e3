#pragma once
// The options of the running dialog: built from the dialog's parts, laid
// out in the active character's dialog area, scrolled, highlighted and
// chosen. Choosing an option turns it into the game's dialog action (the
// option's line, the answer, the option's actions, then the next dialog).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/QulObjRef.h"

class FXTag;
class TFontService;
class TGCharacter;
class TPictureIO;
class TSceneCanvas;

class TDialogState {
public:
    TDialogState();
    ~TDialogState();
    TDialogState(const TDialogState&) = delete;
    TDialogState& operator=(const TDialogState&) = delete;

    void Clear();
    // Clears and builds the list of the dialog's shown options for the
    // active character; an empty dialog leaves the list empty.
    void BuildDialogOptionList(const TQulObjRef& dialog);
    // Draws through the scene canvas (the pictures) and the font service
    // (the lines); without a canvas only the lines.
    void Draw();
    void OnMouseMove(TPoint point);
    // 12 wheel up, 13 wheel down; steps closer than 10 ms are dropped.
    void OnWheel(int32_t kind);
    // Scrolls when an arrow is hovered, else chooses the active option.
    void SelectDialogOption();
    void SetActiveOption(int32_t index);
    void SetScrollPosition(int32_t lines);
    void SetDialogOptionTime(int32_t milliseconds);

    int32_t GetDialogActiveOption() const { return fActiveOption; }
    int32_t GetDialogScrollPosition() const { return fScrollPosition; }
    bool HasActiveOption() const { return fActiveOption != -1; }
    int32_t GetLineCount() const { return static_cast<int32_t>(fLines.size()); }

    // ---- what the game control and tests read
    const TQulObjRef& GetDialog() const { return fDialog; }
    const TObjectList& GetOptions() const { return fOptions; }
    const std::wstring& GetLineText(int32_t line) const { return fLines[line].text; }
    const TRect& GetLineRect(int32_t line) const { return fLines[line].rect; }
    int32_t GetLineOption(int32_t line) const { return fLines[line].option; }
    bool IsLineUsed(int32_t line) const { return fLines[line].used; }
    const TRect& GetArea() const { return fArea; }
    bool CanScrollUp() const { return fScrollUpPossible; }
    bool CanScrollDown() const { return fScrollDownPossible; }
    bool IsScrollUpHovered() const { return fScrollUpHovered; }
    bool IsScrollDownHovered() const { return fScrollDownHovered; }
    // Where a picture of the character's dialog stands on the screen: its
    // sprite position and size; empty without a picture.
    enum EPicture { kActiveScrollUp, kInactiveScrollUp, kActiveScrollDown, kInactiveScrollDown, kBackground };
    TRect GetPictureRect(EPicture which) const;

    // Milliseconds of a steady clock; tests set their own (null: the real one).
    void SetClock(std::function<int64_t()> clock) { fClock = std::move(clock); }

private:
    struct TLine {
        std::wstring text;
        TRect rect;
        int32_t option = 0;
        bool used = false;
    };
    struct TOption {
        std::vector<std::wstring> lines;
        std::vector<FXTag*> tags;
        std::vector<int32_t> lineStarts;
        std::vector<int32_t> widths;
    };

    void LoadPictures();
    void DrawPicture(TSceneCanvas& canvas, EPicture which);
    void UpdateScrollFlags();
    bool LineInsideArea(const TLine& line) const;
    void MoveLines(int32_t dy);
    void ScrollOneLine(bool up);
    void ChooseActiveOption();
    int64_t Now() const;

    TQulObjRef fDialog;
    std::vector<TOption> fOptionTexts;
    std::vector<TLine> fLines;
    TObjectList fOptions;
    int32_t fActiveOption = -1;
    bool fScrollUpPossible = false;
    bool fScrollDownPossible = false;
    bool fScrollUpHovered = false;
    bool fScrollDownHovered = false;
    bool fKeepSelection = false;
    TQulObjRef fActiveFont, fInactiveFont, fActiveUsedFont, fInactiveUsedFont;
    TGCharacter* fCharacter = nullptr;
    TQulObjRef fCharacterData;
    int64_t fLastWheel = -1;
    TRect fArea;
    int32_t fScrollPosition = 0;
    int32_t fVerticalSpace = 0;
    std::unique_ptr<TPictureIO> fPictures[5];
    std::function<int64_t()> fClock;
};

// The availability test of a dialog part: its condition or its value
// comparison.
bool IsDialogPartShown(const TQulObjRef& part);
// Whether a used part counts as used: every shown part of the dialogs it
// leads to was used too.
bool IsDialogPartUsedUp(const TQulObjRef& part);

// Shows the dialog's options (the game's current dialog becomes the dialog)
// and ends the display; both do nothing without a dialog state.
void ShowDialogOptions(const TQulObjRef& dialog);
void EndDialog();
