#pragma once
// A colour swatch that opens a popup with a saturation/value square, a hue
// bar, an optional alpha bar and a hexadecimal text field. Packed colours
// here have red in the lowest byte. The picker keeps its hue inverted: the
// HSV hue on the 0 to 255 scale is 255 - hue x 255.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "gui/Container.h"
#include "gui/skin/SkinnedObject.h"

class TextBox;
class ColorPicker;

// The text field's form of a colour: two characters per value, padded with
// a blank below 16 ("%2x"); with alpha the alpha value comes first.
std::string FormatHexColour(int32_t red, int32_t green, int32_t blue, int32_t alpha, bool withAlpha);

class ColorPickerPopup : public Container {
public:
    ColorPickerPopup();

    bool DispatchEvent(Event& event) override;
    void Draw() override;
    const char* GetClassName() const override { return "ColorPickerPopup"; }
    // The picker owns its popup, open or not, so a root torn down while it
    // is open must leave it to the picker as it does a tooltip.
    bool IsTooltip() const override { return true; }

    // The text field's text-changed callback: a six-character RRGGBB text
    // sets the colour; other lengths are ignored.
    void OnHexEdited();
    // The text field shows the popup's colour.
    void ShowHex();
    void UpdateHueColour();
    TextBox* GetTextField() const { return textField; }

    int32_t squareWidth, squareHeight, barHeight, barWidth, hueSegmentHeight;
    uint32_t hueColour = 255;
    float hue = 0, saturation = 0, value = 1.0f, alpha = 1.0f;
    bool draggingSquare = false, draggingAlpha = false;
    bool alphaEnabled = false;
    TextBox* textField = nullptr;
    ColorPicker* owner = nullptr;
};

class ColorPicker : public Component, public CssSkinnedObject {
public:
    ColorPicker();
    ~ColorPicker() override;

    bool DispatchEvent(Event& event) override;
    void Draw() override;
    using Component::ApplyStyle;
    using Component::ReloadStyle;
    const char* GetClassName() const override { return "ColorPicker"; }

    void SetColor(uint32_t packed);
    void SetHSVA(float h, float s, float v, float a);
    TColour GetColor() const;
    // The current colour packed as red | green << 8 | blue << 16.
    uint32_t GetPackedRgb() const;
    ColorPickerPopup* GetPopup() const { return popup.get(); }

    float hue = 0, saturation = 0, value = 1.0f;
    int32_t alpha = 255;
    bool alphaEnabled = false;
    bool popupOpen = false;
    std::vector<std::function<void()>> changedCallbacks;
    std::unique_ptr<ColorPickerPopup> popup;
};
