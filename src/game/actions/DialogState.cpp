#include "game/actions/DialogState.h"

#include <chrono>
#include <unordered_set>

#include "data/edit/GameOperations.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/Quillmoran.h"
#include "game/actions/ActionCommand.h"
#include "game/actions/RunningActions.h"
#include "game/control/GameControl.h"
#include "game/scene/Animation.h"
#include "game/scene/Character.h"
#include "game/scene/SceneCanvas.h"
#include "game/services/FontService.h"
#include "game/texts/TextLanguages.h"
#include "game/texts/TextMarkup.h"
#include "game/texts/TextServices.h"
#include "graphicslib/Matrix.h"
#include "render/fonts/TextTags.h"
#include "render/pictures/Picture.h"

namespace {

constexpr int32_t kWheelUp = 12;
constexpr int32_t kWheelDown = 13;
constexpr int32_t kWheelGapMs = 10;

bool IsAvailable(const TQulObjRef& part) { return part.GetBool(NameId::DialogPartAvailable); }

bool IsPartVisible(const TQulObjRef& part) { return IsAvailable(part) && IsDialogPartShown(part); }

bool HasAvailablePart(const TQulObjRef& dialog) {
    if (dialog.IsEmpty()) return false;
    TObjectList parts;
    dialog.GetLinkList(NameId::DialogDialogParts, 1, parts);
    for (const TQulObjRef& part : parts)
        if (IsAvailable(part)) return true;
    return false;
}

bool UsedUp(const TQulObjRef& part, std::unordered_set<int32_t>& seenDialogs) {
    if (!part.GetBool(NameId::DialogPartUsed)) return false;
    const TQulObjRef next = part.GetLink(NameId::DialogPartNextDialog);
    // A dialog already walked through counts as used: the loop it closes
    // offers nothing new.
    if (next.IsEmpty() || !seenDialogs.insert(next.GetObjectKey().id).second) return true;
    TObjectList parts;
    next.GetLinkList(NameId::DialogDialogParts, 1, parts);
    for (const TQulObjRef& follow : parts)
        if (IsPartVisible(follow) && !UsedUp(follow, seenDialogs)) return false;
    return true;
}

// The option's text as one string: line breaks from "<br/>", value tags
// filled in, anything from the first "<p" on left out.
std::wstring OptionText(const TQulObjRef& part) {
    std::wstring text;
    GetTextString(part.GetLink(NameId::DialogPartText), text);
    for (size_t at = text.find(L"<br/>"); at != std::wstring::npos; at = text.find(L"<br/>", at + 1))
        text.replace(at, 5, L"\n");
    SubstituteValueTags(text, part.GetDataSet());
    const size_t cut = text.find(L"<p");
    if (cut != std::wstring::npos) text.erase(cut);
    return text;
}

TQulObjRef OwnerCharacter(const TQulObjRef& dialog) {
    for (TQulObjRef at = dialog; !at.IsEmpty(); at = at.GetParent())
        if (at.GetObjectKey().tableId == eCharacters) return at;
    return TQulObjRef();
}

bool HasText(const TQulObjRef& text) {
    if (text.IsEmpty()) return false;
    std::wstring string;
    GetTextString(text, string);
    return !string.empty();
}

// A part of the generated action; sibling move 2 puts it first, 3 last.
void AddPart(const TQulObjRef& action, int32_t command, const TQulObjRef& link, const TQulObjRef& altLink,
             int32_t move) {
    TQuillmoran* data = action.GetDataSet();
    if (!data) return;
    TQulObjRef part;
    data->CreateObject(part, eActionParts, action, NameId::ActionActionParts, false);
    if (part.IsEmpty()) return;
    part.SetInt(NameId::ActionPartCommand, command);
    part.SetLink(NameId::ActionPartLink, link, false);
    if (!altLink.IsEmpty()) part.SetLink(NameId::ActionPartAltLink, altLink, false);
    part.Move(move);
}

void AppendCopies(const TQulObjRef& action, const TQulObjRef& source) {
    if (source.IsEmpty()) return;
    TQuillmoran* data = action.GetDataSet();
    TObjectList parts;
    source.GetLinkList(NameId::ActionActionParts, 1, parts);
    for (const TQulObjRef& part : parts) {
        TQulObjRef copy;
        data->DuplicateObjectRef(copy, part, action, NameId::ActionActionParts);
    }
}

TQulObjRef DialogAction(TQulObjRef game) {
    TQulObjRef action = game.GetLink(NameId::GameDialogAction);
    if (!action.IsEmpty()) return action;
    if (TQuillmoran* data = game.GetDataSet()) {
        data->CreateObject(action, eActions, game, NameId::GameDialogAction, false);
        if (!action.IsEmpty() && game.GetLink(NameId::GameDialogAction).IsEmpty())
            game.SetLink(NameId::GameDialogAction, action, false);
    }
    return action;
}

}  // namespace

bool IsDialogPartShown(const TQulObjRef& part) {
    bool result = false;
    const TQulObjRef condition = part.GetLink(NameId::DialogPartCondition);
    const TQulObjRef value = part.GetLink(NameId::DialogPartValue);
    if (!condition.IsEmpty() || value.IsEmpty())
        result = EvaluateConditionRef(condition) != part.GetBool(NameId::DialogPartConditionNegate);
    if (!value.IsEmpty()) {
        const int32_t a = value.GetInt(NameId::ValueInt);
        const int32_t b = part.GetInt(NameId::DialogPartValueInt);
        bool holds = false;
        switch (part.GetInt(NameId::DialogPartValueOperator)) {
        case 0: holds = a == b; break;
        case 1: holds = a != b; break;
        case 2: holds = a <= b; break;
        case 3: holds = a < b; break;
        case 4: holds = a >= b; break;
        case 5: holds = a > b; break;
        default: break;
        }
        if (holds) result = true;
    }
    return result;
}

bool IsDialogPartUsedUp(const TQulObjRef& part) {
    std::unordered_set<int32_t> seen;
    return UsedUp(part, seen);
}

TDialogState::TDialogState() {
    for (auto& picture : fPictures) picture = std::make_unique<TPictureIO>();
}

TDialogState::~TDialogState() { Clear(); }

void TDialogState::Clear() {
    for (TOption& option : fOptionTexts) DeleteTags(option.tags);
    fOptionTexts.clear();
    fLines.clear();
    fOptions.clear();
    fDialog.Reset();
    fActiveFont.Reset();
    fInactiveFont.Reset();
    fActiveUsedFont.Reset();
    fInactiveUsedFont.Reset();
    fCharacter = nullptr;
    fCharacterData.Reset();
    fActiveOption = -1;
    fScrollPosition = 0;
    fScrollUpPossible = fScrollDownPossible = false;
    fScrollUpHovered = fScrollDownHovered = false;
    fKeepSelection = false;
    fArea = TRect();
    fVerticalSpace = 0;
    // Taking an empty sprite releases the texture a picture held.
    for (auto& picture : fPictures) picture->CopyFrom(TSprite());
}

void TDialogState::LoadPictures() {
    static constexpr int32_t kFields[] = {NameId::CharacterDialogActiveScrollUp,
                                          NameId::CharacterDialogInactiveScrollUp,
                                          NameId::CharacterDialogActiveScrollDown,
                                          NameId::CharacterDialogInactiveScrollDown, NameId::CharacterDialogSprite};
    for (int which = 0; which < 5; ++which) {
        TPictureIO& picture = *fPictures[which];
        picture.CopyFrom(fCharacterData.GetSprite(kFields[which]));
        // The arrows are hit by their size: read it now, not at the first draw.
        if (!picture.IsPathEmpty()) picture.ReadSize();
    }
}

TRect TDialogState::GetPictureRect(EPicture which) const {
    const TPictureIO& picture = *fPictures[which];
    if (picture.IsPathEmpty()) return TRect();
    const TPoint& at = picture.GetPosition();
    return TRect(at.x, at.y, static_cast<int32_t>(picture.GetWidth()), static_cast<int32_t>(picture.GetHeight()));
}

void TDialogState::DrawPicture(TSceneCanvas& canvas, EPicture which) {
    TPictureIO& picture = *fPictures[which];
    if (picture.IsPathEmpty()) return;
    TMatrix3 identity;
    identity.SetIdentity();
    const TPoint& at = picture.GetPosition();
    DrawPictureOnCanvas(canvas, picture, identity, static_cast<float>(at.x), static_cast<float>(at.y), 1.0f, 1.0f,
                        0xFFFFFF, nullptr);
}

int64_t TDialogState::Now() const {
    if (fClock) return fClock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TDialogState::BuildDialogOptionList(const TQulObjRef& dialog) {
    Clear();
    if (dialog.IsEmpty()) return;
    fDialog = dialog;
    TGameControl* control = GetGameControl();
    fCharacter = control ? control->GetActiveCharacter() : nullptr;
    if (fCharacter) fCharacterData = fCharacter->GetDataObject();
    const TQulObjRef& ch = fCharacterData;
    fActiveFont = ch.GetLink(NameId::CharacterActiveDialogFont);
    fInactiveFont = ch.GetLink(NameId::CharacterInactiveDialogFont);
    fActiveUsedFont = ch.GetLink(NameId::CharacterActiveUsedDialogFont);
    fInactiveUsedFont = ch.GetLink(NameId::CharacterInactiveUsedDialogFont);
    fVerticalSpace = ch.IsEmpty() ? 0 : ch.GetInt(NameId::CharacterDialogVerticalSpace);
    if (!ch.IsEmpty()) {
        fArea = ch.GetRect(NameId::CharacterDialogArea);
        LoadPictures();
    }
    if (ch.IsEmpty() || fArea.y == -1 || fArea.height <= 0) {
        int32_t width = 0, height = 0;
        if (control) control->GetGameResolution(width, height);
        fArea = TRect(0, 0, width, height);
    }
    TFontService* fonts = TextServices().Fonts();
    if (fonts) fonts->SelectFont(fInactiveFont, true);

    TObjectList parts;
    dialog.GetLinkList(NameId::DialogDialogParts, 1, parts);
    for (const TQulObjRef& part : parts) {
        if (!IsPartVisible(part)) continue;
        const bool used = IsDialogPartUsedUp(part);
        std::wstring text = OptionText(part);
        TOption option;
        ParseMarkup(option.tags, option.lineStarts, text, option.lines, fArea.width, fonts);
        const int32_t index = static_cast<int32_t>(fOptions.size());
        for (const std::wstring& line : option.lines) {
            int32_t width = 0, height = 0;
            if (fonts) fonts->MeasureText(line, width, height);
            option.widths.push_back(width);
            fLines.push_back({line, TRect(0, 0, width, height), index, used});
        }
        fOptionTexts.push_back(std::move(option));
        fOptions.push_back(part);
    }

    const int32_t alignment =
        control && control->GetGame() ? control->GetGame()->GetGameObject().GetInt(NameId::GameDialogTextAlignment) : 0;
    int32_t y = fArea.y;
    for (size_t i = 0; i < fLines.size(); ++i) {
        TLine& line = fLines[i];
        if (i > 0) {
            const TLine& before = fLines[i - 1];
            y += before.rect.height + (before.option == line.option ? 0 : fVerticalSpace);
        }
        int32_t x = fArea.x;
        if (alignment == 1)
            x += fArea.width - line.rect.width;
        else if (alignment == 2)
            x += fArea.width / 2 - line.rect.width / 2;
        line.rect.x = x;
        line.rect.y = y;
    }
    UpdateScrollFlags();
}

void TDialogState::UpdateScrollFlags() {
    fScrollUpPossible = fScrollPosition > 0;
    fScrollDownPossible = !fLines.empty() && fLines.back().rect.y + fLines.back().rect.height > fArea.y + fArea.height;
    // An arrow that can scroll no further is hovered no longer: the next
    // click or wheel step would scroll on until every line left the area.
    fScrollUpHovered = fScrollUpHovered && fScrollUpPossible;
    fScrollDownHovered = fScrollDownHovered && fScrollDownPossible;
}

bool TDialogState::LineInsideArea(const TLine& line) const {
    return line.rect.y >= fArea.y && line.rect.y + line.rect.height <= fArea.y + fArea.height;
}

void TDialogState::Draw() {
    if (fDialog.IsEmpty()) return;
    TSceneCanvas* canvas = GetSceneCanvas();
    if (canvas) DrawPicture(*canvas, kBackground);
    TFontService* fonts = TextServices().Fonts();
    TMatrix3 identity;
    identity.SetIdentity();
    const bool arrowHovered = fScrollUpHovered || fScrollDownHovered;
    for (size_t i = 0; fonts && i < fLines.size(); ++i) {
        const TLine& line = fLines[i];
        if (!LineInsideArea(line)) continue;
        const bool active = line.option == fActiveOption && !arrowHovered;
        TQulObjRef font = active ? fActiveFont : fInactiveFont;
        if (line.used) {
            const TQulObjRef& usedFont = active ? fActiveUsedFont : fInactiveUsedFont;
            if (!usedFont.IsEmpty()) font = usedFont;
        }
        fonts->SelectFont(font, true);
        // The option's lines are drawn one at a time, each at its own place,
        // so that its effect tags find their glyphs by the line starts.
        TOption& option = fOptionTexts[line.option];
        int32_t within = 0;
        for (size_t k = i; k > 0 && fLines[k - 1].option == line.option; --k) ++within;
        fonts->DrawLines(identity, option.lines, option.widths, 0, TPoint{line.rect.x, line.rect.y}, 1.0f, false, false,
                         &option.tags, &option.lineStarts, within);
    }
    if (!canvas) return;
    if (fScrollUpPossible) DrawPicture(*canvas, fScrollUpHovered ? kActiveScrollUp : kInactiveScrollUp);
    if (fScrollDownPossible) DrawPicture(*canvas, fScrollDownHovered ? kActiveScrollDown : kInactiveScrollDown);
}

void TDialogState::OnMouseMove(TPoint point) {
    fScrollUpHovered = fScrollUpPossible && GetPictureRect(kActiveScrollUp).Contains(point);
    fScrollDownHovered = fScrollDownPossible && GetPictureRect(kActiveScrollDown).Contains(point);
    int32_t candidate = -1;
    if (fArea.Contains(point)) {
        for (const TLine& line : fLines) {
            if (line.rect.Contains(point) && LineInsideArea(line)) {
                candidate = line.option;
                break;
            }
        }
    }
    if (fKeepSelection && candidate == -1) return;
    fKeepSelection = false;
    fActiveOption = candidate;
}

void TDialogState::OnWheel(int32_t kind) {
    const int64_t now = Now();
    if (fLastWheel >= 0 && now - fLastWheel < kWheelGapMs) return;
    // The wheel hovers its arrow for its own step only; afterwards the
    // arrows are hovered where the mouse is, so that a click on an option
    // after a wheel step chooses it instead of scrolling on.
    const bool upHovered = fScrollUpHovered, downHovered = fScrollDownHovered;
    if (kind == kWheelUp && fScrollUpPossible) fScrollUpHovered = true;
    if (kind == kWheelDown && fScrollDownPossible) fScrollDownHovered = true;
    if (fScrollUpHovered || fScrollDownHovered) SelectDialogOption();
    fScrollUpHovered = upHovered && fScrollUpPossible;
    fScrollDownHovered = downHovered && fScrollDownPossible;
    fLastWheel = now;
}

void TDialogState::MoveLines(int32_t dy) {
    for (TLine& line : fLines) line.rect.y += dy;
}

void TDialogState::ScrollOneLine(bool up) {
    const int32_t count = GetLineCount();
    if (count == 0) return;
    if (up && fScrollPosition > 0 && fScrollPosition <= count) {
        MoveLines(fVerticalSpace + fLines[fScrollPosition - 1].rect.height);
        --fScrollPosition;
    } else if (!up && fScrollPosition < count) {
        MoveLines(-(fVerticalSpace + fLines[fScrollPosition].rect.height));
        ++fScrollPosition;
    } else {
        return;
    }
    UpdateScrollFlags();
}

void TDialogState::SelectDialogOption() {
    if (fScrollUpHovered)
        ScrollOneLine(true);
    else if (fScrollDownHovered)
        ScrollOneLine(false);
    else
        ChooseActiveOption();
}

void TDialogState::ChooseActiveOption() {
    if (fActiveOption < 0 || fActiveOption >= static_cast<int32_t>(fOptions.size())) return;
    TQulObjRef part = fOptions[fActiveOption];
    const TQulObjRef dialog = fDialog;
    const TQulObjRef owner = OwnerCharacter(dialog);
    if (part.GetBool(NameId::DialogPartRemove)) part.SetBool(NameId::DialogPartAvailable, false);
    part.SetBool(NameId::DialogPartUsed, true);

    TQuillmoran* data = dialog.GetDataSet();
    if (!data) return;
    const TQulObjRef action = DialogAction(data->GetGameObject());
    if (action.IsEmpty()) return;
    TObjectList old;
    action.GetLinkList(NameId::ActionActionParts, 1, old);
    for (TQulObjRef& stale : old) stale.Delete();
    AppendCopies(action, part.GetLink(NameId::DialogPartAction));
    AppendCopies(action, part.GetLink(NameId::DialogPartLinkedAction));

    TObjectList parts;
    action.GetLinkList(NameId::ActionActionParts, 1, parts);
    // An action that speaks the option itself gets no generated lines and
    // no follow-up dialog.
    const bool speaksItself = !parts.empty() && parts.front().GetLink(NameId::ActionPartLink) == part;
    if (!speaksItself) {
        const TQulObjRef answer = part.GetLink(NameId::DialogPartAnswerText);
        if (HasText(answer)) AddPart(action, ShowText, answer, owner, 2);
        const TQulObjRef line = part.GetBool(NameId::DialogPartUseAltText) ? part.GetLink(NameId::DialogPartAltText)
                                                                           : part.GetLink(NameId::DialogPartText);
        if (HasText(line)) AddPart(action, ShowText, line, fCharacterData, 2);

        const TQulObjRef next = part.GetLink(NameId::DialogPartNextDialog);
        if (HasAvailablePart(next)) {
            AddPart(action, StartDialog, next, TQulObjRef(), 3);
        } else {
            const int32_t back = part.GetInt(NameId::DialogPartReturn);
            bool upper = back == 1;
            if (back == 0) {
                if (HasAvailablePart(dialog))
                    AddPart(action, StartDialog, dialog, TQulObjRef(), 3);
                else
                    upper = true;
            }
            if (upper) {
                const TQulObjRef parent = dialog.GetParent();
                const TQulObjRef above = parent.IsEmpty() ? TQulObjRef() : parent.GetParent();
                if (!above.IsEmpty() && above.GetObjectKey().tableId == eDialogs && HasAvailablePart(above))
                    AddPart(action, StartDialog, above, TQulObjRef(), 3);
            }
        }
    }
    StartAction(action);
    EndDialog();
}

void TDialogState::SetActiveOption(int32_t index) {
    fScrollUpHovered = fScrollDownHovered = false;
    fKeepSelection = true;
    fActiveOption = index;
    int32_t first = -1, last = -1;
    for (int32_t i = 0; i < GetLineCount(); ++i) {
        if (fLines[i].option != index) continue;
        if (first == -1) first = i;
        last = i;
    }
    if (first == -1) return;
    if (first < fScrollPosition) {
        SetScrollPosition(first);
        return;
    }
    const int32_t bottom = fArea.y + fArea.height;
    while (fLines[last].rect.y + fLines[last].rect.height > bottom && fScrollPosition < GetLineCount())
        SetScrollPosition(fScrollPosition + 1);
}

void TDialogState::SetScrollPosition(int32_t lines) {
    int32_t lineHeight = 0;
    if (TFontService* fonts = TextServices().Fonts()) {
        fonts->SelectFont(fInactiveFont, true);
        lineHeight = fonts->GetLineHeight();
    }
    MoveLines(-(lineHeight + fVerticalSpace) * (lines - fScrollPosition));
    fScrollPosition = lines;
    UpdateScrollFlags();
}

void TDialogState::SetDialogOptionTime(int32_t milliseconds) {
    const float seconds = static_cast<float>(milliseconds) / 1000.0f;
    for (TOption& option : fOptionTexts)
        for (FXTag* tag : option.tags) tag->Advance(seconds);
}

void ShowDialogOptions(const TQulObjRef& dialog) {
    TGameControl* control = GetGameControl();
    TDialogState* state = control ? control->GetDialogState() : nullptr;
    if (!state || !control->GetGame()) return;
    control->GetGame()->GetGameObject().SetLink(NameId::GameDialog, dialog, true);
    state->BuildDialogOptionList(dialog);
}

void EndDialog() {
    TGameControl* control = GetGameControl();
    TDialogState* state = control ? control->GetDialogState() : nullptr;
    if (!state || !control->GetGame()) return;
    control->GetGame()->GetGameObject().SetLink(NameId::GameDialog, TQulObjRef(), true);
    state->Clear();
}
