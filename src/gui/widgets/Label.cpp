/*
 * Lays out, draws and handles input for the small text widgets. Each one measures its text with
 * the font its style supplies to get a minimum size, and its Draw refreshes the tooltip, paints
 * the face and then the text at GuiDrawOrigin. Text colour and background are stored in the font
 * object, so what one Draw sets stays for the next user of that font unless it is put back.
 * Without a font, widths and line heights count as 0 and no text is drawn. A radio button reports
 * its click through changeHandlers, and the collector's handler there unchecks the others.
 */
#include "gui/widgets/Label.h"

#include "base/Utf8.h"
#include "gui/GuiPainter.h"
#include "render/fonts/FreetypeFont.h"

namespace {

int32_t TextWidth(TFreetypeFont* font, const std::string& text) { return font ? font->GetTextWidth(text.c_str()) : 0; }

int32_t FontLineHeight(TFreetypeFont* font) { return font ? font->lineHeight : 0; }

// A leading "&" marks a hot key in texts of three bytes or more.
std::string WithoutHotKeyMark(const std::string& text) {
    // "&OK" becomes "OK", while "&A" has only two bytes and stays as it is.
    return (text.size() >= 3 && text[0] == '&') ? text.substr(1) : text;
}

// Sets the style's text colour and puts the previous one back on scope exit.
class TextColourScope {
public:
    // The font must stay valid until the scope ends, as the destructor writes to it. With a null
    // font both ends do nothing.
    TextColourScope(TFreetypeFont* font, const CssSkinnedObject& style) : font(font) {
        if (!font) return;
        previous = font->colour;
        font->colour = uint32_t(style.GetTextColor());
    }
    ~TextColourScope() {
        if (font) font->colour = previous;
    }

private:
    TFreetypeFont* font;
    uint32_t previous = 0;
};

void DrawRun(TFreetypeFont* font, float x, float y, const std::string& text, TextCache& cache) {
    if (font) GetGuiPainter().DrawTextRun(*font, x, y, text.c_str(), text.c_str() + text.size(), 1.0f, cache.Prepare());
}

}  // namespace

// ---- Label

Label::Label(const std::string& value) : Component("label"), TooltipHolder(this), text(value) {
    // First values from the bare text; UpdateMinSize works the minimum out again with the wrapped
    // lines and the padding.
    preferredWidth = 10;
    preferredHeight = float(FontLineHeight(font));
    minWidth = float(TextWidth(font, text));
    WrapLines();
}

Label::Label(const std::string& value, const std::string& tooltipText, const char* cssName) : Label(value) {
    SetName(cssName);
    SetTooltip(tooltipText);
}

// The line spans are offsets into text, so they are wrapped again right after it is replaced. The
// minimum set here is one line without padding and stands until UpdateMinSize runs.
void Label::SetText(const std::string& value) {
    text = value;
    WrapLines();
    if (!minSizeFixed) {
        minHeight = float(FontLineHeight(font));
        minWidth = float(TextWidth(font, text));
    }
}

// The value is given unscaled: 100 at a GUI scale of 1.5 is stored as 150.
void Label::SetFixedWidth(int32_t value) { fixedWidth = int32_t(float(value) * GetGuiScale()); }

void Label::WrapLines() {
    if (width == 0) return;
    InvalidateTextCaches(caches);
    WrapTextLines(font, text, int32_t(width - paddingLeft - paddingRight), wordWrap, lines);
}

void Label::UpdateMinSize() {
    if (minSizeFixed) return;
    // Three wrapped lines with a font height of 16 and a lineHeight of 2 need 3 * 18 = 54 plus
    // padding; an empty label still takes one line. The height follows the last wrapping, so
    // WrapLines has to come first when the width has changed. A fixed width replaces the measured
    // one but not the padding.
    const float lineStep = float(FontLineHeight(font) + lineHeight);
    minHeight = float(std::max<size_t>(lines.size(), 1)) * lineStep + paddingTop + paddingBottom;
    minWidth = float(fixedWidth != -1 ? fixedWidth : TextWidth(font, text)) + paddingLeft + paddingRight;
}

bool Label::DispatchEvent(Event& event) {
    TooltipHolder::OnEvent(event);
    if (event.kind == kEventLeftUp) click.RunClickHandlers();
    // Wheel events are declined, which leaves them to a parent that scrolls.
    return !(event.kind == kEventWheelUp || event.kind == kEventWheelDown);
}

void Label::Draw() {
    TooltipHolder::Update();
    click.ApplyEnableQuery(*this);
    ApplyParentBackground(*this, font);
    const float ox = GuiDrawOrigin.x, oy = GuiDrawOrigin.y;
    // Hovering shows in the face only when there is a click handler to run.
    DrawFace(ox, oy, width, height, enabled, !click.clickHandlers.empty() && IsHovered(), false, false);
    DrawCheckedGlyph(ox, oy, width, height, false);
    if (!font) return;
    font->colour = uint32_t(GetTextColor());
    // One cache per line has to exist before the loop indexes caches[i].
    EnsureTextCaches(caches, lines.size());
    const float lineStep = float(font->lineHeight + lineHeight);
    for (size_t i = 0; i < lines.size(); ++i) {
        const char* begin = text.c_str() + lines[i].offset;
        GetGuiPainter().DrawTextRun(*font, ox + paddingLeft, oy + paddingTop + float(i) * lineStep, begin,
                                    begin + lines[i].length, 1.0f, caches[i]->Prepare());
    }
}

// ---- LabelWithRightText

LabelWithRightText::LabelWithRightText(const std::string& left, const std::string& right)
    : Component("label"),
      TooltipHolder(this),
      leftText(left),
      rightText(right) {
    preferredWidth = 10;
    preferredHeight = float(FontLineHeight(font));
    minWidth = float(TextWidth(font, leftText));
}

// The texts keep a gap of at least 20 scaled pixels: widths of 60 and 40 at scale 1.5 ask for 30 +
// 100 = 130 plus padding. Neither text is wrapped, so the height is one line.
void LabelWithRightText::UpdateMinSize() {
    if (minSizeFixed) return;
    minHeight = float(FontLineHeight(font) + lineHeight) + paddingTop + paddingBottom;
    minWidth =
        20 * GetGuiScale() + float(TextWidth(font, leftText) + TextWidth(font, rightText)) + paddingLeft + paddingRight;
}

bool LabelWithRightText::DispatchEvent(Event& event) {
    TooltipHolder::OnEvent(event);
    if (event.kind == kEventLeftUp) click.RunClickHandlers();
    return true;
}

void LabelWithRightText::Draw() {
    TooltipHolder::Update();
    click.ApplyEnableQuery(*this);
    ApplyParentBackground(*this, font);
    const float ox = GuiDrawOrigin.x, oy = GuiDrawOrigin.y;
    DrawFace(ox, oy, width, height, enabled, !click.clickHandlers.empty() && IsHovered(), false, false);
    DrawCheckedGlyph(ox, oy, width, height, false);
    if (!font) return;
    // The left text keeps the colour the face left in the font.
    DrawRun(font, ox + paddingLeft, oy + paddingTop, leftText, leftCache);
    // Set only after the left text is drawn, so it colours just the right one.
    font->colour = uint32_t(GetTextColor());
    // Kept the left padding's width from the right edge.
    DrawRun(font, ox + width - float(TextWidth(font, rightText)) - paddingLeft, oy + paddingTop, rightText, rightCache);
}

// ---- Button

Button::Button(const std::string& value) : Component("button"), TooltipHolder(this), text(WithoutHotKeyMark(value)) {
    minHeight = 30;
}

void Button::SetText(const std::string& value) {
    // The cached geometry is that of the old text and must not be drawn again.
    cache.valid = 0;
    text = WithoutHotKeyMark(value);
}

void Button::UpdateMinSize() {
    if (minSizeFixed) return;
    minHeight = float(FontLineHeight(font)) + paddingTop + paddingBottom;
    minWidth = float(TextWidth(font, text)) + paddingLeft + paddingRight;
}

bool Button::DispatchEvent(Event& event) {
    TooltipHolder::OnEvent(event);
    if (IsEnabled() && event.kind == kEventLeftUp) {
        click.RunClickHandlers();
        return true;
    }
    return Component::DispatchEvent(event);
}

void Button::Draw() {
    TooltipHolder::Update();
    click.ApplyEnableQuery(*this);
    const float ox = GuiDrawOrigin.x, oy = GuiDrawOrigin.y;
    DrawFace(ox, oy, width, height, IsEnabled(), IsHovered(), false, IsFocused());
    // Glyph edges are blended against what lies behind them: the button's own colour without its
    // top byte, or the inherited background when it has none.
    if (effectiveBackgroundColour != kUnsetColour) {
        if (font) font->lcdBackground = effectiveBackgroundColour & 0xFFFFFF;
    } else {
        ApplyInheritedTextBackground(GetParent(), font, 1);
    }
    if (!font) return;
    font->colour = uint32_t(GetTextColor());
    // Text sizes are halved as whole numbers, so an odd one adds no half pixel: a text 33 wide in
    // a button 100 wide starts at 50 - 16 = 34.
    const float tx = ox + width / 2 - float(TextWidth(font, text) / 2);
    const float ty = oy + height / 2 - float(font->lineHeight / 2);
    DrawRun(font, tx, ty, text, cache);
}

// ---- CheckBox

CheckBox::CheckBox(const std::string& value) : Component("checkbox"), TooltipHolder(this), text(value) {}

CheckBox::CheckBox() : Component("checkbox"), TooltipHolder(this) {
    preferredHeight = 30;
    minHeight = 30;
}

void CheckBox::UpdateMinSize() {
    minHeight = float(FontLineHeight(font)) + paddingTop + paddingBottom;
    minWidth = float(TextWidth(font, text)) + paddingLeft + paddingRight;
    preferredWidth = minWidth;
    preferredHeight = minHeight;
}

// px counts from the widget's left edge. With a left padding of 20 and a text 60 wide, 79 is over
// the text and 80 is not; without text only the padding reacts. The vertical position is not
// tested.
bool CheckBox::OverText(int32_t px) { return float(px) < float(TextWidth(font, text)) + paddingLeft; }

// The new state is stored before the handlers run, so one that calls IsChecked sees it.
void CheckBox::Toggle() {
    pressed = false;
    checked = !checked;
    for (auto& handler : changeHandlers) handler(checked ? 1 : 0);
    Invalidate();
}

bool CheckBox::DispatchEvent(Event& event) {
    TooltipHolder::OnEvent(event);
    switch (event.kind) {
    case kEventKeyDown:
        // Key down only shows the pressed face; the toggle waits for the key's release.
        if (IsEnabled() && event.key == kKeySpace) pressed = true;
        return true;
    case kEventKeyUp:
        if (event.key == kKeySpace) Toggle();
        return true;
    case kEventLeftDown:
        if (IsEnabled() && OverText(event.x)) pressed = true;
        Invalidate();
        return true;
    case kEventLeftUp:
        // The position is tested again, so a release after the pointer has slid off the text
        // toggles nothing.
        if (IsEnabled() && OverText(event.x)) Toggle();
        return true;
    // Kept for Draw, which shows hovering only while the pointer is over the text.
    case kEventMouseMove: lastPointerX = event.x; return true;
    case kEventMouseEnter:
    case kEventMouseLeave:
        Invalidate();
        pressed = false;
        return true;
    case kEventWheelUp:
    case kEventWheelDown: return false;
    default: return true;
    }
}

void CheckBox::Draw() {
    TooltipHolder::Update();
    const float ox = GuiDrawOrigin.x, oy = GuiDrawOrigin.y;
    DrawFace(ox, oy, width, height, IsEnabled(), IsHovered() && OverText(lastPointerX), pressed, IsFocused());
    if (checked) DrawCheckedGlyph(ox, oy, width, height, false);
    ApplyParentBackground(*this, font);
    if (!font) return;
    TextColourScope colour(font, *this);
    // Drawn without a cache, which is why SetText has nothing to invalidate.
    GetGuiPainter().DrawText(*font, ox + paddingLeft, oy + paddingTop, text.c_str(), 1.0f);
}

// ---- RadioButton

RadioButton::RadioButton(const std::string& value) : Component("option"), TooltipHolder(this), text(value) {
    minHeight = 20;
}

void RadioButton::SetText(const std::string& value) {
    cache.valid = 0;
    text = value;
}

void RadioButton::UpdateMinSize() {
    if (minSizeFixed) return;
    minHeight = float(FontLineHeight(font)) + paddingTop + paddingBottom;
    minWidth = float(TextWidth(font, text)) + paddingLeft + paddingRight;
    preferredWidth = minWidth;
    preferredHeight = minHeight;
}

// A click only ever checks this button; unchecking the rest of the group is left to a change
// handler. The handlers run again even if the button was already checked.
bool RadioButton::DispatchEvent(Event& event) {
    TooltipHolder::OnEvent(event);
    if (IsEnabled() && event.kind == kEventLeftUp) {
        checked = true;
        for (auto& handler : changeHandlers) handler(1);
    }
    return false;
}

void RadioButton::Draw() {
    TooltipHolder::Update();
    const float ox = GuiDrawOrigin.x, oy = GuiDrawOrigin.y;
    DrawFace(ox, oy, width, height, IsEnabled(), IsHovered(), false, IsFocused());
    if (checked) DrawCheckedGlyph(ox, oy, width, height, false);
    ApplyParentBackground(*this, font);
    if (!font) return;
    TextColourScope colour(font, *this);
    DrawRun(font, ox + paddingLeft, oy + paddingTop, text, cache);
}

// ---- RadioButtonCollector

RadioButtonCollector::RadioButtonCollector(int32_t columns)
    : Container("radiobuttons"),
      columns(columns),
      title(new Label("")),
      grid(new GridSizer()) {
    SetSizer(grid);
    // Owned through the child list once SetOptions places it.
    AddChild(title);
}

void RadioButtonCollector::SetOptions(const std::string& titleText, const std::vector<std::wstring>& options) {
    // Out of the child list first, so that no deleted button and no second
    // entry of the title stays behind.
    for (RadioButton* button : buttons) {
        RemoveChild(button);
        delete button;
    }
    buttons.clear();
    grid->Clear();
    RemoveChild(title);
    title->SetText(titleText);
    grid->Add(title, 0, 0, 2);
    // Row 0 holds the title and the options start in row 1: with two columns, option 3 lands in
    // row 3 / 2 + 1 = 2, column 1. Zero or fewer columns count as one, which also avoids dividing
    // by zero.
    const int32_t perRow = columns > 0 ? columns : 1;
    for (size_t i = 0; i < options.size(); ++i) {
        auto* button = new RadioButton(ToUTF8(options[i]));
        const int32_t index = int32_t(i);
        // A click passes from the button to SetSelection, which settles all the buttons and then
        // tells selectionHandlers.
        button->changeHandlers.push_back([this, index](int32_t) { SetSelection(index); });
        // If the kept index lies past the new options, no button is checked.
        button->SetChecked(selected == index);
        grid->Add(button, index / perRow + 1, index % perRow, 2);
        buttons.push_back(button);
    }
}

// An index that no button has, such as -1, unchecks them all.
void RadioButtonCollector::SetSelectionSilently(int32_t index) {
    selected = index;
    for (size_t i = 0; i < buttons.size(); ++i) buttons[i]->SetChecked(int32_t(i) == index);
}

void RadioButtonCollector::SetSelection(int32_t index) {
    // The buttons are settled first, so a handler that asks for the selection gets the new one.
    SetSelectionSilently(index);
    for (auto& handler : selectionHandlers) handler(index);
}
