/*
 * Swatch and popup each keep their own copy of the colour: hue, saturation and value from 0 to 1,
 * and alpha as 0 to 255 in the swatch but 0 to 1 in the popup. A left release on the swatch copies
 * its colour into the popup, which is created once and reused. Drags and typed hexadecimal text
 * change the popup's copy and send it back through SetHSVA, which runs the changed callbacks.
 * UpdateHueColour has to follow every change of the popup's hue, because Draw shades the square
 * from the stored hueColour.
 */
#include "gui/widgets/ColorPicker.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "gui/GuiPainter.h"
#include "gui/skin/Colour.h"
#include "gui/widgets/TextBox.h"

namespace {

// The casts drop fractions, and each value must lie from 0 to 255, since a larger one would spill
// into the next byte. Red 255, green 128 and blue 0 give 0x0080FF.
uint32_t PackRgb(float red, float green, float blue) {
    return uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16;
}

// The HSV of the picker's inverted hue and 0 to 1 saturation and value as
// integer red, green and blue.
void PickerRgb(float hue, float saturation, float value, int32_t& red, int32_t& green, int32_t& blue) {
    float r, g, b;
    // Undoes the inversion: a hue of 0.25 goes in as 191.25 on the 0 to 255 scale.
    HsvToRgb(r, g, b, 255 - hue * 255, saturation * 255, value * 255);
    red = int32_t(r);
    green = int32_t(g);
    blue = int32_t(b);
}

// The square's columns: each a vertical gradient from the colour of its
// saturation at full value down to black, which is the square's mapping
// exactly along the value axis.
constexpr int32_t kSquareColumns = 50;

}  // namespace

// Red 255, green 8 and blue 0 give "ff 8 0". The masks hold every value to two digits, so the
// longest text is eight characters and fits the buffer.
std::string FormatHexColour(int32_t red, int32_t green, int32_t blue, int32_t alpha, bool withAlpha) {
    char text[16];
    if (withAlpha)
        std::snprintf(text, sizeof text, "%2x%2x%2x%2x", unsigned(alpha & 0xFF), unsigned(red & 0xFF),
                      unsigned(green & 0xFF), unsigned(blue & 0xFF));
    else
        std::snprintf(text, sizeof text, "%2x%2x%2x", unsigned(red & 0xFF), unsigned(green & 0xFF),
                      unsigned(blue & 0xFF));
    return text;
}

// ---- the popup ------------------------------------------------------------------

ColorPickerPopup::ColorPickerPopup() : Container("colorpickerpopup") {
    // The sizes are stored in scaled pixels, so hit tests and drawing use them without applying
    // the scale again.
    const float s = GetGuiScale();
    squareWidth = squareHeight = barHeight = int32_t(200 * s);
    barWidth = int32_t(20 * s);
    hueSegmentHeight = barHeight / 6;
    textField = new TextBox();
    textField->SetRect({0, float(int32_t(200 * s)), float(int32_t(200 * s)), float(int32_t(30 * s))});
    textField->textChangedCallbacks.push_back([this] { OnHexEdited(); });
    AddChild(textField);
}

// The pure hue, at full saturation and value, is the colour of the square's top right corner.
void ColorPickerPopup::UpdateHueColour() {
    float r, g, b;
    HsvToRgb(r, g, b, 255 - hue * 255, 255, 255);
    hueColour = PackRgb(r, g, b);
}

void ColorPickerPopup::ShowHex() {
    int32_t r, g, b;
    PickerRgb(hue, saturation, value, r, g, b);
    textField->SetText(FormatHexColour(r, g, b, int32_t(alpha * 255), alphaEnabled));
}

// Leaves the text as typed and does not call ShowHex, so the field is not reformatted under the
// user's cursor. Alpha is passed on unchanged.
void ColorPickerPopup::OnHexEdited() {
    std::string text = textField->GetText();
    if (text.size() != 6) return;
    // The field pads values below 16 with a blank; read it back as a zero.
    std::replace(text.begin(), text.end(), ' ', '0');
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text.c_str(), &end, 16);
    // A text that is not all hexadecimal digits is not a colour.
    if (end != text.c_str() + 6) return;
    // Red is the highest byte here, the reverse of the packed colours: "ff8000" gives red 255,
    // green 128, blue 0.
    const float red = float((parsed >> 16) & 0xFF), green = float((parsed >> 8) & 0xFF), blue = float(parsed & 0xFF);
    float h, s, v;
    RgbToHsv(red, green, blue, h, s, v);
    hue = 1 - h / 255;
    saturation = s / 255;
    value = v / 255;
    if (owner) owner->SetHSVA(hue, saturation, value, alpha);
    UpdateHueColour();
}

bool ColorPickerPopup::DispatchEvent(Event& event) {
    // The children, such as the text field, get the event first; whatever they leave is consumed
    // below, so nothing passes through the popup.
    if (Container::DispatchEvent(event)) return true;
    switch (event.kind) {
    case kEventFocusLost:
        // Clearing the flag lets the next click on the swatch open the popup again. The root only
        // has to forget the popup, because the picker still owns it.
        if (owner) owner->popupOpen = false;
        if (BaseContainer* root = GetRoot()) root->ForgetComponent(this);
        return true;
    case kEventLeftDown:
        // The press decides which control is dragged, and that holds until release even if the
        // pointer strays. At scale 1, x up to 200 is the square, from 220 the alpha bar when
        // enabled, and otherwise the hue bar.
        draggingSquare = event.x <= squareWidth;
        draggingAlpha = !draggingSquare && alphaEnabled && event.x >= squareWidth + barWidth;
        CaptureMouse();
        // Makes the press pass the button test below, so a plain click already sets the colour
        // without any movement.
        event.left = true;
        [[fallthrough]];
    case kEventMouseMove: {
        if (!event.left) return true;
        const float px = float(event.x), py = float(event.y);
        if (draggingSquare) {
            // The clamps matter because a captured pointer can leave the popup. In a 200 pixel
            // square, the point (50, 50) gives saturation 0.25 and value 0.75, as y grows
            // downwards.
            saturation = std::clamp(px / float(squareWidth), 0.0f, 1.0f);
            value = std::clamp(1 - py / float(squareHeight), 0.0f, 1.0f);
        } else if (draggingAlpha) {
            alpha = std::clamp(py / float(barHeight), 0.0f, 1.0f);
        } else {
            hue = std::clamp(py / float(barHeight), 0.0f, 1.0f);
        }
        UpdateHueColour();
        ShowHex();
        if (owner) owner->SetHSVA(hue, saturation, value, alpha);
        return true;
    }
    case kEventLeftUp:
        draggingSquare = draggingAlpha = false;
        ReleaseMouse();
        return true;
    default: return true;
    }
}

void ColorPickerPopup::Draw() {
    GuiPainter& painter = GetGuiPainter();
    const int32_t ox = int32_t(GuiDrawOrigin.x), oy = int32_t(GuiDrawOrigin.y);
    painter.FillRect(TRect(ox, oy, int32_t(width), int32_t(height)), 0xCCCCCC, 1.0f);
    for (int32_t column = 0; column < kSquareColumns; ++column) {
        // Both edges come from the same formula, so neighbouring columns meet without gaps
        // whatever the width. At 210 pixels the first columns span 0 to 4 and 4 to 8, and the last
        // ends at 210.
        const int32_t left = squareWidth * column / kSquareColumns;
        const int32_t right = squareWidth * (column + 1) / kSquareColumns;
        const float u = (float(column) + 0.5f) / float(kSquareColumns);
        painter.FillRectGradient(TRect(ox + left, oy, right - left, squareHeight), LerpColor(0xFFFFFF, hueColour, u),
                                 0x000000, 1.0f, 1.0f);
    }
    // With red in the low byte the stops run red, magenta, blue, cyan, green, yellow, red. This is
    // the HSV circle backwards, matching the inverted hue.
    static const uint32_t kHueStops[7] = {0x0000FF, 0xFF00FF, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF};
    for (int32_t i = 0; i < 6; ++i)
        painter.FillRectGradient(TRect(ox + squareWidth, oy + i * hueSegmentHeight, barWidth, hueSegmentHeight),
                                 kHueStops[i], kHueStops[i + 1], 1.0f, 1.0f);
    // The 3 by 3 marker starts one pixel up and left to centre on the chosen point, and turns
    // white on the dark half to stay visible.
    painter.DrawRect(TRect(int32_t(float(ox) + float(squareWidth) * saturation - 1),
                           int32_t(float(oy) + (1 - value) * float(squareHeight) - 1), 3, 3),
                     value < 0.5f ? 0xFFFFFF : 0x000000, 1.0f);
    painter.DrawRect(TRect(ox + squareWidth - 1, int32_t(float(oy) + float(barHeight) * hue - 1), barWidth + 2, 3),
                     0x000000, 1.0f);
    if (alphaEnabled) {
        painter.FillRectGradient(TRect(ox + squareWidth + barWidth, oy, barWidth, squareHeight), 0x000000, 0xFFFFFF,
                                 1.0f, 1.0f);
        painter.DrawRect(
            TRect(ox + squareWidth + barWidth - 1, int32_t(float(oy) + float(barHeight) * alpha - 1), barWidth + 2, 3),
            0x000000, 1.0f);
    }
    Container::Draw();
}

// ---- the swatch ------------------------------------------------------------------

ColorPicker::ColorPicker() : Component("colorpicker") { SetMinSize(30, 20); }

ColorPicker::~ColorPicker() {
    // The popup dies with the picker, so an open one must first be taken out of its parent, which
    // would otherwise keep a dangling pointer.
    if (popup && popupOpen)
        if (auto* root = dynamic_cast<BaseContainer*>(popup->GetParent())) root->ForgetComponent(popup.get());
}

// Leaves alpha alone and runs no callbacks, unlike SetHSVA.
void ColorPicker::SetColor(uint32_t packed) {
    float h, s, v;
    RgbToHsv(float(packed & 0xFF), float((packed >> 8) & 0xFF), float((packed >> 16) & 0xFF), h, s, v);
    hue = 1 - h / 255;
    saturation = s / 255;
    value = v / 255;
}

void ColorPicker::SetHSVA(float h, float s, float v, float a) {
    hue = h;
    saturation = s;
    value = v;
    alpha = int32_t(a * 255);
    for (size_t i = 0; i < changedCallbacks.size(); ++i)
        if (changedCallbacks[i]) changedCallbacks[i]();
}

TColour ColorPicker::GetColor() const {
    int32_t r, g, b;
    PickerRgb(hue, saturation, value, r, g, b);
    return TColour{uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(alpha)};
}

uint32_t ColorPicker::GetPackedRgb() const {
    float r, g, b;
    HsvToRgb(r, g, b, 255 - hue * 255, saturation * 255, value * 255);
    return PackRgb(r, g, b);
}

void ColorPicker::Draw() {
    const float s = GetGuiScale();
    GetGuiPainter().FillRect(
        TRect(int32_t(GuiDrawOrigin.x), int32_t(GuiDrawOrigin.y), int32_t(30 * s), int32_t(20 * s)), GetPackedRgb(),
        1.0f);
}

bool ColorPicker::DispatchEvent(Event& event) {
    // Only a left release opens the popup, and not while it is already open; every event counts as
    // handled.
    if (event.kind != kEventLeftUp || popupOpen) return true;
    BaseContainer* root = GetRoot();
    if (!root) return true;
    popupOpen = true;
    if (!popup) popup = std::make_unique<ColorPickerPopup>();
    popup->alphaEnabled = alphaEnabled;
    popup->alpha = float(alpha) / 255;
    popup->hue = hue;
    popup->saturation = saturation;
    popup->value = value;
    popup->owner = this;
    popup->UpdateHueColour();
    // The point 20 below the swatch's origin, converted to global coordinates, becomes the popup's
    // top left corner.
    int32_t gx = 0, gy = 20;
    LocalToGlobal(gx, gy);
    const float s = GetGuiScale();
    // The height of 230 is the 200 square plus the 30 text field; alpha adds 30 to the width for
    // its bar.
    popup->SetRect({float(gx), float(gy), (alphaEnabled ? 260 : 230) * s, 230 * s});
    root->AddPopup(popup.get());
    // The popup closes on losing focus, so it has to take the focus when it opens.
    popup->Focus();
    popup->ShowHex();
    return true;
}
