#pragma once
// The style mix-in of every styled widget: resolved once from the process's
// style sheet on first use (the cascade "*" rules, then "skin0", then the
// rules named after the component), it keeps eight property lists, four
// resolved faces, spacing, text colours and a font, and draws its face for
// the widget's state with 200 ms transitions between looks.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/skin/StyleSheet.h"

class Component;
class TFreetypeFont;
class TPictureIO;
class TShader;

struct GradientStop {
    uint32_t colour = 0;
    float position = 0;
    bool operator==(const GradientStop&) const = default;
};

// One resolved look.
class FaceStyle {
public:
    FaceStyle();
    ~FaceStyle();
    FaceStyle(const FaceStyle&) = delete;
    FaceStyle& operator=(const FaceStyle&) = delete;

    // Every value to unset (the font family is kept); the picture goes.
    void Reset();
    void Apply(const PropertyList& list, bool scaleSize);
    // The values transitions animate and compare, without texts, insets or
    // picture.
    void CopySnapshotTo(FaceStyle& target) const;
    void Draw(float x, float y, float w, float h);
    void DrawD(double x, double y, double w, double h);
    // Where the face lands inside the rectangle (offsets, width, height).
    void PlaceRect(float x, float y, float w, float h, float& px, float& py, float& pw, float& ph);

    std::string fontFamily;
    double fontSize = -1;
    float insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
    std::string picturePath;
    bool tiled = false;
    std::unique_ptr<TPictureIO> picture;
    std::vector<GradientStop> stops;
    uint32_t borderLeftColour = kUnsetColour, borderRightColour = kUnsetColour;
    uint32_t borderBottomColour = kUnsetColour, borderTopColour = kUnsetColour;
    int32_t offsetLeft = -90000, offsetRight = -90000, offsetBottom = -90000, offsetTop = -90000;
    float borderLeftWidth = 0, borderRightWidth = 0, borderBottomWidth = 0, borderTopWidth = 0;
    uint32_t backgroundColour = kUnsetColour;
    uint32_t textColour = kUnsetColour;
    uint32_t textBackgroundColour = kUnsetColour;
    float opacity = 1.0f;
    int32_t width = -1, height = -1;
    int32_t imageColour1 = -1, imageColour2 = -1;

    static constexpr int32_t kUnsetOffset = -90000;
};

enum : int32_t {
    kStyleNormal = 0,
    kStyleDown = 1,
    kStyleDisabled = 2,
    kStyleHover = 3,
    kStyleActive = 4,
    kStyleGlyph = 5,
    kStyleCheckedGlyph = 6,
    kStyleGlyph2 = 7,
};

struct StyleSet {
    PropertyList lists[8];
};

struct StyleTransition {
    int32_t elapsed = 0;
    float from = 0, to = 0;
    uint32_t fromColour = 0, toColour = 0;
    std::vector<GradientStop> fromStops, toStops;
    // The property id it animates: 1 gradient, 4 background, 5 to 8 border
    // colours, 27 text colour, 30 opacity, 35 bottom border width.
    int32_t kind = 0;
};

// State flags: bit 0 not enabled, bit 1 hovered, bit 2 pressed, bit 3 focused.
int32_t SkinStateFlags(bool enabled, bool hovered, bool pressed, bool focused);

class CssSkinnedObject {
public:
    CssSkinnedObject();
    virtual ~CssSkinnedObject();
    CssSkinnedObject(const CssSkinnedObject&) = delete;
    CssSkinnedObject& operator=(const CssSkinnedObject&) = delete;

    void ApplyStyle();
    void ReloadStyle();
    int32_t GetTextColor() const;
    int32_t GetDisabledTextColor() const { return disabledTextColour; }

    void DrawFace(float x, float y, float w, float h, bool enabled, bool hovered, bool pressed, bool focused,
                  int32_t item = -1);
    void DrawFaceD(double x, double y, double w, double h, bool enabled, bool hovered, bool pressed, bool focused);
    void DrawCheckedGlyph(float x, float y, float w, float h, bool alternate);
    void UpdateState(bool enabled, bool hovered, bool pressed, bool focused, int32_t item);
    void FinishItemTransitions(int32_t item);
    // Null when the face has no image colour; else one of the recolour
    // programs with its colours set.
    TShader* GetRecolorProgram();
    bool IsStyled() const { return styleSet != nullptr; }

    int32_t shownState = -1;
    TFreetypeFont* font = nullptr;
    float paddingLeft = 0, paddingTop = 0, paddingRight = 0, paddingBottom = 0;
    float marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    Component* component = nullptr;
    int32_t lineHeight = 0;
    int32_t minimumHeight = 0;
    std::unique_ptr<StyleSet> styleSet;
    std::vector<std::unique_ptr<StyleTransition>> transitions;
    std::vector<int32_t> itemStates;
    std::vector<std::unique_ptr<std::vector<std::unique_ptr<StyleTransition>>>> itemTransitions;
    FaceStyle componentFace, glyphFace, checkedGlyphFace, glyph2Face;
    uint32_t backdropColour = kUnsetColour;
    uint32_t effectiveBackgroundColour = kUnsetColour;
    int32_t textColour = -1;
    int32_t disabledTextColour = -1;
    float opacity = 1.0f;

private:
    void Compose(int32_t flags);
    void PrepareFont();
};

// The state lists hold only what differs from the normal list.
void RemoveSharedProperties(PropertyList& stateList, const PropertyList& normalList);
std::unique_ptr<StyleSet> BuildStyleSet(StyleSheet& sheet, const ComponentPath& path);
void MergeStyleClass(StyleSheet& sheet, ComponentPath& path, const std::string& styleClass, PropertyList& normal);
// The same lookup, merging copies of the properties into the target rule's
// own list (same id: values replaced; ids 0 and 36 and new ids appended).
void MergeStyleClassCopy(StyleSheet& sheet, ComponentPath& path, const std::string& styleClass, StyleRule& target);
// The GUI font cache key of a family and size.
std::string FormatFontKey(const std::string& family, double size);
// Fonts of the GUI font cache (for tests).
size_t GuiFontCacheSize();
