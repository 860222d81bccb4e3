/*
 * Turns style sheet rules into the look of a GUI object and draws it, animating changes of state.
 * ApplyStyle sorts the matching rules into property lists, one list per state or glyph, and fills
 * the faces and the font from them. For each draw, DrawFace has UpdateState layer the lists for
 * the current flags into the component face, lays running transitions over the result, passes
 * colours to the font and then paints. Items of one object share that single component face, so
 * their states and transitions are kept per item and put back on it in turn. Fonts and recolour
 * programs are cached for the whole process.
 */
#include "gui/skin/SkinnedObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "base/Easing.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "gui/Component.h"
#include "gui/GuiPainter.h"
#include "gui/skin/Colour.h"
#include "gui/skin/CssSkin.h"
#include "render/fonts/FreetypeFont.h"
#include "render/pictures/Picture.h"

namespace {

// The animation step of one DrawFace call, and the length of a transition.
constexpr int32_t kStepMs = 16;
constexpr int32_t kTransitionMs = 200;

// The glyphs rendered at once when a component font is opened.
const char* const kComponentAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVW!\xEF\xBF\xBD$%&/()=?\xEF\xBF\xBD*+~#'";

// The map is allocated once and not destroyed at exit, so font pointers held by objects stay valid
// even during static destruction. The fonts sit behind unique_ptr in a node-based map, so adding
// an entry doesn't move the existing ones.
std::map<std::string, std::unique_ptr<TFreetypeFont>>& FontCache() {
    static auto* cache = new std::map<std::string, std::unique_ptr<TFreetypeFont>>();
    return *cache;
}

float SkinScale() {
    CssSkin* skin = GetCurrentSkin();
    return skin ? skin->GetScale() : 1.0f;
}

// Lets a border property give its colour and its width in either order. Returns null when the
// property has no value of that kind.
const StyleValue* FirstOfKind(const StyleProperty& property, int32_t kind) {
    for (const StyleValue& value : property.values)
        if (value.kind == kind) return &value;
    return nullptr;
}

// A property without values counts as 0, not as unset: an opacity with no value makes the face
// fully transparent.
double FirstNumber(const StyleProperty& property) { return property.values.empty() ? 0 : property.values[0].number; }

uint32_t NoAlpha(uint32_t colour) { return colour & 0xFFFFFF; }

// The two recolour programs, kept for the device they were made on (a new
// device, as each test makes, gets programs of its own).
TShader* LoadRecolorProgram(bool twoColours) {
    struct Cached {
        TGraphicsSubSystem* device = nullptr;
        TShader* program = nullptr;
        bool tried = false;
    };
    static Cached cached[2];
    Cached& slot = cached[twoColours ? 1 : 0];
    TGraphicsSubSystem* device = GetGraphicsSubSystem();
    // A changed device clears both the program and the tried mark, so the program is loaded again
    // for the new device.
    if (slot.device != device) slot = Cached{device};
    // The tried mark limits a failing load to one attempt per device; without it each draw of a
    // recoloured picture would go back to the loader.
    if (!slot.program && !slot.tried) {
        slot.tried = true;
        slot.program = GetGuiPainter().LoadProgram(twoColours ? "recolor.bin" : "recoloralpha.bin");
    }
    return slot.program;
}

// The lowest byte of the colour becomes the first component and alpha is fixed at 1. For example
// 0x0080FF gives 1.0, about 0.502 and 0.
void SetColourUniform(TShader* program, const char* name, int32_t colour) {
    const uint32_t c = uint32_t(colour);
    program->SetVec4(name, float(c & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float((c >> 16) & 0xFF) / 255.0f,
                     1.0f);
}

}  // namespace

// Bit 1 is disabled, 2 hovered, 4 pressed and 8 focused, so an enabled object that is hovered and
// focused gives 10. Compose tests the same bits, and 0 is the idle state with which new items
// start.
int32_t SkinStateFlags(bool enabled, bool hovered, bool pressed, bool focused) {
    return (enabled ? 0 : 1) | (hovered ? 2 : 0) | (pressed ? 4 : 0) | (focused ? 8 : 0);
}

// The size is written with six decimals, so "Arial" at 12 gives "Arial;12.000000". An unset size
// of -1 gives "Arial;-1.000000", which is a separate cache entry although PrepareFont opens it at
// 12 too.
std::string FormatFontKey(const std::string& family, double size) {
    char number[64];
    std::snprintf(number, sizeof number, "%f", size);
    return family + ";" + number;
}

size_t GuiFontCacheSize() { return FontCache().size(); }

// ---- style sets ------------------------------------------------------------

void RemoveSharedProperties(PropertyList& stateList, const PropertyList& normalList) {
    // Properties are compared by address, not by content. A state keeps a property that merely
    // equals a normal one but comes from another rule, and loses one that is the very same object.
    std::erase_if(stateList, [&](StyleProperty* property) {
        return std::find(normalList.begin(), normalList.end(), property) != normalList.end();
    });
}

namespace {
bool StartsWithStar(const Selector& selector) { return !selector.empty() && selector.front().name == "*"; }
}  // namespace

// Collects in three passes: rules keyed "*", rules keyed by the first path element, and rules
// keyed by the object's own name. Only the third pass looks at states and glyphs; the first two
// feed the normal list. An empty path gives a set with empty lists.
std::unique_ptr<StyleSet> BuildStyleSet(StyleSheet& sheet, const ComponentPath& path) {
    auto set = std::make_unique<StyleSet>();
    if (path.empty()) return set;
    PropertyList& normal = set->lists[kStyleNormal];
    for (int32_t number : sheet.RulesFor("*")) {
        StyleRule& rule = sheet.rules[size_t(number)];
        for (const Selector& selector : rule.selectors)
            if (StartsWithStar(selector) || MatchSelector(path, selector)) {
                MergeRuleProperties(normal, rule);
                break;
            }
    }
    // Rules keyed by the root name are taken without matching their selectors against the path;
    // having a selector is enough.
    for (int32_t number : sheet.RulesFor(path.front().name)) {
        StyleRule& rule = sheet.rules[size_t(number)];
        if (!rule.selectors.empty()) MergeRuleProperties(normal, rule);
    }
    for (int32_t number : sheet.RulesFor(path.back().name)) {
        StyleRule& rule = sheet.rules[size_t(number)];
        for (const Selector& selector : rule.selectors) {
            // States are ignored while matching because the path describes an idle object. The
            // state in the selector's last element then decides which list receives the rule.
            if (!StartsWithStar(selector) && !MatchSelectorIgnoringStates(path, selector)) continue;
            const SelectorElement& last = selector.back();
            if (last.name == "glyph") {
                MergeRuleProperties(set->lists[last.state == kSkinStateChecked ? kStyleCheckedGlyph : kStyleGlyph],
                                    rule);
            } else if (last.name == "glyph2") {
                MergeRuleProperties(set->lists[kStyleGlyph2], rule);
            } else if (last.state == kSkinStateHover) {
                MergeRuleProperties(set->lists[kStyleHover], rule);
            } else if (last.state == kSkinStateDown) {
                MergeRuleProperties(set->lists[kStyleDown], rule);
            } else if (last.state == kSkinStateDisabled) {
                MergeRuleProperties(set->lists[kStyleDisabled], rule);
            } else if (last.state == kSkinStateActive) {
                MergeRuleProperties(set->lists[kStyleActive], rule);
            } else {
                // A rule without a state goes into the four state lists as well as the normal one,
                // so its properties take part in the merging there. Those that also end up in the
                // normal list are taken out of the state lists again below.
                for (int32_t list : {kStyleHover, kStyleDown, kStyleDisabled, kStyleActive, kStyleNormal})
                    MergeRuleProperties(set->lists[list], rule);
            }
            // The first matching selector settles where the rule goes; later selectors of the same
            // rule are not looked at, so one rule can't be sorted into both hover and down.
            break;
        }
    }
    // Compose lays the normal list down first, so a state list needs just what differs from it.
    // The glyph lists are left whole because they fill faces of their own, without the normal list
    // beneath them.
    for (int32_t list : {kStyleHover, kStyleDown, kStyleDisabled, kStyleActive})
        RemoveSharedProperties(set->lists[list], normal);
    return set;
}

namespace {
// The rules of the class's key that apply to the path with its own name
// replaced by the class.
template <typename Visit>
void VisitClassRules(StyleSheet& sheet, ComponentPath& path, const std::string& styleClass, Visit visit) {
    if (path.empty()) return;
    // For a glyph the class belongs to its owner, one step up. With class "big", the path skin0,
    // basecontainer, button, glyph is matched as skin0, basecontainer, big, glyph.
    SelectorElement& own = path.size() > 1 && path.back().name == "glyph" ? path[path.size() - 2] : path.back();
    const std::string saved = own.name;
    own.name = styleClass;
    for (int32_t number : sheet.RulesFor(styleClass)) {
        StyleRule& rule = sheet.rules[size_t(number)];
        for (const Selector& selector : rule.selectors)
            if (StartsWithStar(selector) || MatchSelector(path, selector)) {
                visit(rule);
                break;
            }
    }
    // The caller's path was changed in place, so the name must be put back before returning. The
    // visitor must not resize the path, since the name is held by reference.
    own.name = saved;
}
}  // namespace

void MergeStyleClass(StyleSheet& sheet, ComponentPath& path, const std::string& styleClass, PropertyList& normal) {
    VisitClassRules(sheet, path, styleClass, [&](StyleRule& rule) { MergeRuleProperties(normal, rule); });
}

void MergeStyleClassCopy(StyleSheet& sheet, ComponentPath& path, const std::string& styleClass, StyleRule& target) {
    std::vector<StyleProperty> copies;
    VisitClassRules(sheet, path, styleClass, [&](StyleRule& rule) {
        for (const StyleProperty& property : rule.properties) copies.push_back(property);
    });
    // Copied first: the target may be one of the sheet's own rules.
    for (StyleProperty& copy : copies) {
        auto same = std::find_if(target.properties.begin(), target.properties.end(),
                                 [&](const StyleProperty& p) { return p.id == copy.id; });
        // Ordinary properties replace the values of the target's property with the same id, so the
        // last class rule wins. Custom properties and those with id 0 are appended instead,
        // because several different ones can share the same id.
        if (copy.id != 0 && copy.id != kCssCustom && same != target.properties.end())
            same->values = std::move(copy.values);
        else
            target.properties.push_back(std::move(copy));
    }
}

// ---- faces -------------------------------------------------------------------

FaceStyle::FaceStyle() = default;
FaceStyle::~FaceStyle() = default;

// Puts the drawing values back to "not set", where -1 and the unset constants mean that Draw skips
// the part or uses the given rectangle. The loaded picture is dropped along with its path, so the
// next Draw loads whatever path Apply has set by then.
void FaceStyle::Reset() {
    fontSize = -1;
    insetLeft = insetTop = insetRight = insetBottom = 0;
    picturePath.clear();
    tiled = false;
    picture.reset();
    stops.clear();
    borderLeftColour = borderRightColour = borderBottomColour = borderTopColour = kUnsetColour;
    offsetLeft = offsetRight = offsetBottom = offsetTop = kUnsetOffset;
    borderLeftWidth = borderRightWidth = borderBottomWidth = borderTopWidth = 0;
    backgroundColour = kUnsetColour;
    textColour = kUnsetColour;
    textBackgroundColour = kUnsetColour;
    opacity = 1.0f;
    width = height = -1;
    imageColour1 = imageColour2 = -1;
}

// Changes only the fields that the list names, so several lists can be applied one after another
// with the later ones on top. ApplyStyle and Compose rely on this to lay a state over the normal
// look.
void FaceStyle::Apply(const PropertyList& list, bool scaleSize) {
    for (const StyleProperty* property : list) {
        const std::vector<StyleValue>& values = property->values;
        switch (property->id) {
        case kCssBackgroundImage:
            if (values.empty()) break;
            if (values[0].kind == kCssLinearGradient) {
                // A gradient with fewer than two colours repeats what it has.
                const std::vector<StyleValue>& parts = values[0].parts;
                const uint32_t top = parts.empty() ? 0 : parts[0].colour;
                const uint32_t bottom = parts.size() < 2 ? top : parts[1].colour;
                stops = {{top, 0.0f}, {bottom, 1.0f}};
            } else {
                picturePath = values[0].text;
            }
            break;
        case kCssBackgroundRepeat: tiled = true; break;
        case kCssBackgroundColor:
            if (!values.empty() && values[0].kind == kCssColour) backgroundColour = values[0].colour;
            break;
        case kCssBorderTop:
        case kCssBorderLeft:
        case kCssBorderBottom:
        case kCssBorderRight: {
            // A border without a colour value becomes unset and is not drawn, even if it has a
            // width. A missing width becomes 0.
            const StyleValue* colour = FirstOfKind(*property, kCssColour);
            const StyleValue* number = FirstOfKind(*property, kCssNumber);
            const uint32_t c = colour ? colour->colour : kUnsetColour;
            const float w = number ? float(number->number) : 0.0f;
            if (property->id == kCssBorderTop) borderTopColour = c, borderTopWidth = w;
            if (property->id == kCssBorderLeft) borderLeftColour = c, borderLeftWidth = w;
            if (property->id == kCssBorderBottom) borderBottomColour = c, borderBottomWidth = w;
            if (property->id == kCssBorderRight) borderRightColour = c, borderRightWidth = w;
            break;
        }
        case kCssRight: offsetRight = int32_t(FirstNumber(*property)); break;
        case kCssTop: offsetTop = int32_t(FirstNumber(*property)); break;
        case kCssLeft: offsetLeft = int32_t(FirstNumber(*property)); break;
        case kCssBottom: offsetBottom = int32_t(FirstNumber(*property)); break;
        case kCssWidth:
        case kCssHeight: {
            int32_t v = int32_t(FirstNumber(*property));
            // The fraction is cut off before scaling and again after it, so 15.8 at scale 1.5
            // becomes 15 and then 22. Glyph faces ask for this scaling; the component face keeps
            // its sizes as the sheet holds them.
            if (scaleSize) v = int32_t(float(v) * SkinScale());
            (property->id == kCssWidth ? width : height) = v;
            break;
        }
        case kCssColor:
            if (!values.empty() && values[0].kind == kCssColour) textColour = NoAlpha(values[0].colour);
            break;
        case kCssFontFamily:
            if (!values.empty()) fontFamily = values[0].text;
            break;
        case kCssFontSize: fontSize = FirstNumber(*property); break;
        case kCssOpacity: opacity = float(FirstNumber(*property)); break;
        case kCssNineRect:
            // One value sets all four insets; two set left and right, then top and bottom; four
            // run left, top, right, bottom, which is not the usual CSS order. Other counts leave
            // the insets as they were.
            if (values.size() == 1) {
                insetLeft = insetTop = insetRight = insetBottom = float(values[0].number);
            } else if (values.size() == 2) {
                insetLeft = insetRight = float(values[0].number);
                insetTop = insetBottom = float(values[1].number);
            } else if (values.size() == 4) {
                insetLeft = float(values[0].number);
                insetTop = float(values[1].number);
                insetRight = float(values[2].number);
                insetBottom = float(values[3].number);
            }
            break;
        case kCssTextBackgroundColor: {
            const StyleValue* colour = FirstOfKind(*property, kCssColour);
            textBackgroundColour = colour ? colour->colour : kUnsetColour;
            break;
        }
        case kCssImageColor:
            if (values.empty()) break;
            imageColour1 = int32_t(NoAlpha(values[0].colour));
            // One colour alone does not touch the second field. Draw and GetRecolorProgram choose
            // between tint and program by whether that field is still -1.
            if (values.size() == 2) imageColour2 = int32_t(NoAlpha(values[1].colour));
            break;
        default: break;
        }
    }
}

// Copies the values a transition may start from. The picture, its path, the insets and the font
// family are emptied, as the copy is meant for comparison and not for drawing; the picture has a
// single owner and stays with the source.
void FaceStyle::CopySnapshotTo(FaceStyle& t) const {
    t.fontFamily.clear();
    t.picturePath.clear();
    t.picture.reset();
    t.insetLeft = t.insetTop = t.insetRight = t.insetBottom = 0;
    t.fontSize = fontSize;
    t.tiled = tiled;
    t.stops = stops;
    t.borderLeftColour = borderLeftColour;
    t.borderRightColour = borderRightColour;
    t.borderBottomColour = borderBottomColour;
    t.borderTopColour = borderTopColour;
    t.offsetLeft = offsetLeft;
    t.offsetRight = offsetRight;
    t.offsetBottom = offsetBottom;
    t.offsetTop = offsetTop;
    t.borderLeftWidth = borderLeftWidth;
    t.borderRightWidth = borderRightWidth;
    t.borderBottomWidth = borderBottomWidth;
    t.borderTopWidth = borderTopWidth;
    t.backgroundColour = backgroundColour;
    t.textColour = textColour;
    t.textBackgroundColour = textBackgroundColour;
    t.opacity = opacity;
    t.width = width;
    t.height = height;
    t.imageColour1 = imageColour1;
    t.imageColour2 = imageColour2;
}

// Works out where the face lies inside the given rectangle. A right offset measures back from the
// right edge: x 10, w 100, width 16 and right 4 give 10 + 100 - 4 - 16 = 90. Offsets add up, so
// left and right together both shift the position. An unset width or height takes that of the
// rectangle.
void FaceStyle::PlaceRect(float x, float y, float w, float h, float& px, float& py, float& pw, float& ph) {
    px = x;
    py = y;
    if (offsetRight != kUnsetOffset) px += w - float(offsetRight) - float(width);
    if (offsetTop != kUnsetOffset) py += float(offsetTop);
    if (offsetBottom != kUnsetOffset) py += h - float(offsetBottom) - float(height);
    if (offsetLeft != kUnsetOffset) px += float(offsetLeft);
    pw = width != -1 ? float(width) : w;
    ph = height != -1 ? float(height) : h;
}

void FaceStyle::Draw(float x, float y, float w, float h) {
    GuiPainter& painter = GetGuiPainter();
    const float scale = SkinScale();
    // The picture is loaded at the first draw after a Reset, not while styles are applied, and is
    // then kept by the face.
    if (!picturePath.empty() && !picture) {
        picture = std::make_unique<TPictureIO>();
        picture->scale = scale;
        std::wstring wide;
        FromUTF8(wide, picturePath.c_str());
        LoadPictureFile(*picture, MakeNativePath(wide), 0);
        if (picture->Prepare(0) && tiled) painter.SetRepeatSampler(*picture);
    }
    // A picture that cannot be prepared (missing or broken file) is not drawn.
    TPictureIO* shown = picture && picture->Prepare(0) ? picture.get() : nullptr;
    const bool anyOffset = offsetLeft != kUnsetOffset || offsetRight != kUnsetOffset || offsetTop != kUnsetOffset ||
                           offsetBottom != kUnsetOffset;
    // An offset face without a size takes the picture's scaled size, which PlaceRect needs to
    // measure from the right or bottom edge. The result is stored in the face, so it holds until
    // the next Reset. This must come before PlaceRect.
    if (anyOffset && width == -1 && height == -1 && shown) {
        width = int32_t(float(shown->GetWidth()) * scale);
        height = int32_t(float(shown->GetHeight()) * scale);
    }
    float px, py, pw, ph;
    PlaceRect(x, y, w, h, px, py, pw, ph);
    const TRect placed{int32_t(px), int32_t(py), int32_t(pw), int32_t(ph)};
    // A gradient takes the place of the flat background colour. Either one is painted before the
    // picture and the borders, which lie on top.
    if (stops.size() >= 2) {
        painter.FillRectGradient(placed, stops[0].colour, stops[1].colour, 1.0f, opacity);
    } else if (backgroundColour != kUnsetColour) {
        painter.FillRect(placed, backgroundColour, ColorAlpha(backgroundColour) * opacity);
    }
    TShader* program = nullptr;
    // Only a pair of image colours uses the program here. If it can't be loaded, the picture is
    // still drawn, with a null program.
    if (imageColour1 != -1 && imageColour2 != -1) {
        program = LoadRecolorProgram(true);
        if (program) {
            SetColourUniform(program, "color1", imageColour1);
            SetColourUniform(program, "color2", imageColour2);
        }
    }
    if (shown) {
        if (tiled) {
            painter.SetRepeatSampler(*shown);
            // A single image colour becomes a plain tint; with a pair the tint stays white,
            // leaving the colouring to the program.
            const uint32_t tint = imageColour1 != -1 && imageColour2 == -1 ? uint32_t(imageColour1) : 0xFFFFFF;
            // The source rectangle is twice the target in each direction: a target of 50 by 20
            // reads 100 by 40. It may run past the picture's edge, which is why the repeat sampler
            // is set first.
            painter.DrawSprite(*shown, TRect(0, 0, int32_t(2 * pw), int32_t(2 * ph)), px, py, pw, ph, opacity, tint,
                               program, true);
        } else if (insetLeft > 0) {
            // Nine-slice drawing: corners keep their scaled size while edges and centre stretch. A
            // left inset above 0 selects it, and it fills the given rectangle itself, not the one
            // from PlaceRect. Insets are in unscaled units and are scaled here along with the
            // picture size.
            const float pictureW = float(shown->GetWidth()) * scale, pictureH = float(shown->GetHeight()) * scale;
            const float l = insetLeft * scale, t = insetTop * scale, r = insetRight * scale, b = insetBottom * scale;
            const int32_t sx[4] = {0, int32_t(l), int32_t(pictureW - r), int32_t(pictureW)};
            const int32_t sy[4] = {0, int32_t(t), int32_t(pictureH - b), int32_t(pictureH)};
            // The middle part is held at 0 or more. With insets of 10 on both sides, a width of
            // 100 gives columns of 10, 80 and 10, while a width of 15 gives 10, 0 and 5: the right
            // column shrinks and nothing goes negative.
            const float m = float(std::max(0, int32_t(w - l - r)));
            const float n = float(std::max(0, int32_t(h - t - b)));
            // Edges are cut to whole pixels once and shared by neighbouring slices, so rounding
            // can't open gaps or overlaps between them.
            const int32_t dx[4] = {int32_t(x), int32_t(x + l), int32_t(x + l + m), int32_t(x + w)};
            const int32_t dy[4] = {int32_t(y), int32_t(y + t), int32_t(y + t + n), int32_t(y + h)};
            const uint32_t tint = backgroundColour | 0xFF000000u;
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                    painter.DrawSprite(*shown,
                                       TRect(sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row]),
                                       float(dx[column]), float(dy[row]), float(dx[column + 1] - dx[column]),
                                       float(dy[row + 1] - dy[row]), opacity, tint, program, false);
        } else {
            painter.DrawSprite(
                *shown,
                TRect(0, 0, int32_t(float(shown->GetWidth()) * scale), int32_t(float(shown->GetHeight()) * scale)), px,
                py, pw, ph, opacity, 0xFFFFFF, program, false);
        }
    }
    auto line = [&](float x0, float y0, float x1, float y1, uint32_t colour) {
        painter.DrawLine(TPoint(int32_t(x0), int32_t(y0)), TPoint(int32_t(x1), int32_t(y1)), colour, opacity);
    };
    if (borderTopColour != kUnsetColour) line(px, py, px + pw, py, borderTopColour);
    if (borderBottomColour != kUnsetColour) {
        // Other widths, including the fractional ones during a transition, are filled as a band
        // that ends one unit above the bottom edge. With height 20 and width 3 it covers 16 to 19.
        // The other three borders are drawn as lines whatever their width.
        if (borderBottomWidth == 1)
            line(px, py + ph, px + pw, py + ph, borderBottomColour);
        else
            painter.FillRectF(px, py + ph - (borderBottomWidth + 1), pw, borderBottomWidth, borderBottomColour,
                              opacity);
    }
    if (borderLeftColour != kUnsetColour) line(px, py, px, py + ph, borderLeftColour);
    if (borderRightColour != kUnsetColour) line(px + pw, py, px + pw, py + ph, borderRightColour);
}

void FaceStyle::DrawD(double x, double y, double w, double h) { Draw(float(x), float(y), float(w), float(h)); }

// ---- the skinned object --------------------------------------------------------

CssSkinnedObject::CssSkinnedObject() : font(&GetDefaultGuiFont()) {}
CssSkinnedObject::~CssSkinnedObject() = default;

int32_t CssSkinnedObject::GetTextColor() const {
    return textColour == -1 ? int32_t(GetDefaultGuiFont().colour) : textColour;
}

void CssSkinnedObject::ReloadStyle() {
    effectiveBackgroundColour = kUnsetColour;
    textColour = -1;
    font = &GetDefaultGuiFont();
    ApplyStyle();
}

// Runs only while there is no style set. An object whose path doesn't start at "basecontainer",
// such as one not yet placed in the tree, is left without a set, so a later call can try again;
// until then DrawFace draws nothing.
void CssSkinnedObject::ApplyStyle() {
    if (styleSet) return;
    component = dynamic_cast<Component*>(this);
    if (!component) return;
    std::vector<std::string> names;
    component->CollectPath(names);
    if (names.empty() || names.front() != "basecontainer") return;
    // The extra root element makes BuildStyleSet pick up the rules keyed "skin0". A button
    // directly in the base container gets the path skin0, basecontainer, button.
    ComponentPath path{{"skin0", 0}};
    for (const std::string& name : names) path.push_back({name, 0});
    StyleSheet& sheet = GetStyleSheet();
    styleSet = BuildStyleSet(sheet, path);
    if (!component->GetStyleClass().empty())
        MergeStyleClass(sheet, path, component->GetStyleClass(), styleSet->lists[kStyleNormal]);

    // var() values take the value of the custom property they name, in the
    // sheet itself: the first object that uses a rule resolves it for all.
    for (int32_t index : {kStyleActive, kStyleDisabled, kStyleDown, kStyleGlyph, kStyleGlyph2, kStyleCheckedGlyph,
                          kStyleHover, kStyleNormal}) {
        PropertyList& list = styleSet->lists[index];
        for (StyleProperty* property : list)
            for (StyleValue& value : property->values) {
                if (value.kind != kCssVar) continue;
                // A variable is looked up in the same list as its user, so it has to reach that
                // list by the same merging. Its first value holds the name and the second what is
                // put in; the first match wins, and a reference without a match stays as it is.
                for (StyleProperty* variable : list)
                    if (variable->id == kCssCustom && variable->values.size() > 1 &&
                        variable->values[0].text == value.text) {
                        const StyleValue source = variable->values[1];
                        value = source;
                        break;
                    }
            }
    }

    // Layout values come from the normal list alone, so hovering or pressing doesn't move or
    // resize anything. A value the list doesn't name keeps what the object already had.
    const PropertyList& normal = styleSet->lists[kStyleNormal];
    for (const StyleProperty* property : normal) {
        const float number = property->values.empty() ? 0.0f : float(property->values[0].number);
        switch (property->id) {
        case kCssPaddingLeft: paddingLeft = number; break;
        case kCssPaddingTop: paddingTop = number; break;
        case kCssPaddingRight: paddingRight = number; break;
        case kCssPaddingBottom: paddingBottom = number; break;
        case kCssMarginLeft: marginLeft = number; break;
        case kCssMarginTop: marginTop = number; break;
        case kCssMarginRight: marginRight = number; break;
        case kCssMarginBottom: marginBottom = number; break;
        case kCssLineHeight: lineHeight = int32_t(number); break;
        case kCssMinHeight: minimumHeight = int32_t(number); break;
        default: break;
        }
    }

    // The glyph faces are filled here once and stay the same in every state; Compose rebuilds the
    // component face alone.
    for (FaceStyle* face : {&componentFace, &glyphFace, &checkedGlyphFace, &glyph2Face}) face->Reset();
    componentFace.Apply(normal, false);
    if (!styleSet->lists[kStyleGlyph].empty()) glyphFace.Apply(styleSet->lists[kStyleGlyph], true);
    if (!styleSet->lists[kStyleGlyph2].empty()) glyph2Face.Apply(styleSet->lists[kStyleGlyph2], true);
    if (!styleSet->lists[kStyleCheckedGlyph].empty()) checkedGlyphFace.Apply(styleSet->lists[kStyleCheckedGlyph], true);

    // A colour that is already set is kept. A gradient is represented by the average of its two
    // stops, as a single colour is needed.
    if (effectiveBackgroundColour == kUnsetColour)
        effectiveBackgroundColour = componentFace.stops.size() >= 2
                                        ? AverageColor(componentFace.stops[0].colour, componentFace.stops[1].colour)
                                        : componentFace.backgroundColour;

    // An unset face colour leaves the default font's colour in place.
    const int32_t faceText = componentFace.textColour == kUnsetColour ? -1 : int32_t(componentFace.textColour);
    textColour = disabledTextColour = faceText;
    // The disabled colour starts as the normal one and is replaced only if the disabled list names
    // a colour, the last one winning.
    for (const StyleProperty* property : styleSet->lists[kStyleDisabled])
        if (property->id == kCssColor && !property->values.empty() && property->values[0].kind == kCssColour)
            disabledTextColour = int32_t(NoAlpha(property->values[0].colour));

    PrepareFont();
}

void CssSkinnedObject::PrepareFont() {
    if (componentFace.fontFamily.empty() && componentFace.fontSize == -1) {
        font = &GetDefaultGuiFont();
        return;
    }
    const std::string key = FormatFontKey(componentFace.fontFamily, componentFace.fontSize);
    // Objects with the same family and size share one font. The reference into the map lets a
    // missing entry be filled in place without a second lookup.
    std::unique_ptr<TFreetypeFont>& cached = FontCache()[key];
    if (!cached) {
        cached = std::make_unique<TFreetypeFont>();
        const double size = componentFace.fontSize == -1 ? 12 : componentFace.fontSize;
        OpenGuiFont(*cached, GuiFontPath(componentFace.fontFamily), float(size), kComponentAlphabet);
        // Opacity is not part of the key, so this is just a starting value; DrawFace sets the
        // alpha again for the object being drawn.
        cached->alpha = componentFace.opacity;
    }
    font = cached.get();
}

// Rebuilds the component face from nothing, later layers winning: normal, then disabled or hover,
// then down, then active. Disabled shuts out hover, so flags 3 give the disabled look, while 14
// stacks hover, down and active.
void CssSkinnedObject::Compose(int32_t flags) {
    componentFace.Reset();
    if (!styleSet) return;
    componentFace.Apply(styleSet->lists[kStyleNormal], false);
    if (flags & 1)
        componentFace.Apply(styleSet->lists[kStyleDisabled], false);
    else if (flags & 2)
        componentFace.Apply(styleSet->lists[kStyleHover], false);
    if (flags & 4) componentFace.Apply(styleSet->lists[kStyleDown], false);
    if (flags & 8) componentFace.Apply(styleSet->lists[kStyleActive], false);
}

namespace {

using TransitionList = std::vector<std::unique_ptr<StyleTransition>>;

// Null means that the property is not a single colour, which sends ApplyTransition on to
// gradients, opacity and border width.
uint32_t* ColourSlot(FaceStyle& face, int32_t kind) {
    switch (kind) {
    case kCssBackgroundColor: return &face.backgroundColour;
    case kCssBorderTop: return &face.borderTopColour;
    case kCssBorderLeft: return &face.borderLeftColour;
    case kCssBorderBottom: return &face.borderBottomColour;
    case kCssBorderRight: return &face.borderRightColour;
    case kCssColor: return &face.textColour;
    default: return nullptr;
    }
}

// A colour that appears or disappears fades from or to the other end's
// colour at alpha 0.
void AddColourTransition(TransitionList& list, int32_t kind, uint32_t from, uint32_t to) {
    if (from == to) return;
    auto t = std::make_unique<StyleTransition>();
    t->kind = kind;
    // The alpha lies in the top byte, so a colour appearing as 0xFF112233 starts from 0x00112233
    // and only its alpha changes, with no shift through black.
    t->fromColour = from == kUnsetColour ? (to & 0xFFFFFF) : from;
    t->toColour = to == kUnsetColour ? (from & 0xFFFFFF) : to;
    list.push_back(std::move(t));
}

// Compares two finished faces and records just the values that differ and can be animated. The
// rest, such as offsets, sizes and pictures, switches at once.
void CreateTransitions(const FaceStyle& old, const FaceStyle& now, TransitionList& list) {
    for (int32_t kind :
         {kCssBorderLeft, kCssBorderRight, kCssBorderTop, kCssBorderBottom, kCssColor, kCssBackgroundColor})
        AddColourTransition(list, kind, *ColourSlot(const_cast<FaceStyle&>(old), kind),
                            *ColourSlot(const_cast<FaceStyle&>(now), kind));
    if (old.stops != now.stops) {
        auto t = std::make_unique<StyleTransition>();
        t->kind = kCssBackgroundImage;
        t->fromStops = old.stops;
        t->toStops = now.stops;
        list.push_back(std::move(t));
    }
    auto number = [&](int32_t kind, float from, float to) {
        if (from == to) return;
        auto t = std::make_unique<StyleTransition>();
        t->kind = kind;
        t->from = from;
        t->to = to;
        list.push_back(std::move(t));
    };
    number(kCssOpacity, old.opacity, now.opacity);
    number(kCssBorderBottomWidth, old.borderBottomWidth, now.borderBottomWidth);
}

// Sets the face's animated value for progress e (0 to 1).
void ApplyTransition(FaceStyle& face, const StyleTransition& t, float e) {
    if (uint32_t* slot = ColourSlot(face, t.kind)) {
        *slot = LerpColor(t.fromColour, t.toColour, e);
    } else if (t.kind == kCssBackgroundImage) {
        // Works on the stops the face has now, so the face must already be composed for the target
        // state. A stop that had no counterpart before fades in from its own colour at alpha 0.
        for (size_t i = 0; i < face.stops.size() && i < t.toStops.size(); ++i) {
            const uint32_t from = i < t.fromStops.size() ? t.fromStops[i].colour : (t.toStops[i].colour & 0xFFFFFF);
            face.stops[i].colour = LerpColor(from, t.toStops[i].colour, e);
        }
    } else if (t.kind == kCssOpacity) {
        face.opacity = t.from * (1 - e) + t.to * e;
    } else if (t.kind == kCssBorderBottomWidth) {
        face.borderBottomWidth = t.from * (1 - e) + t.to * e;
    }
}

float Progress(const StyleTransition& t) {
    const float linear = std::clamp(float(t.elapsed) / float(kTransitionMs), 0.0f, 1.0f);
    return float(EaseOutQuad(linear));
}

// Time advances by a fixed step per call and is not measured, so a transition lasts 13 calls: 12
// steps reach 192 of 200 ms, and the 13th is clamped to the end. The value is applied before the
// entry is removed, which leaves the face exactly on its target.
void Advance(FaceStyle& face, TransitionList& list) {
    std::erase_if(list, [&](std::unique_ptr<StyleTransition>& t) {
        t->elapsed += kStepMs;
        const float e = Progress(*t);
        ApplyTransition(face, *t, e);
        return e >= 1.0f;
    });
}

}  // namespace

void CssSkinnedObject::UpdateState(bool enabled, bool hovered, bool pressed, bool focused, int32_t item) {
    const int32_t flags = SkinStateFlags(enabled, hovered, pressed, focused);
    if (item < 0) {
        if (flags != shownState) {
            FaceStyle old;
            // The snapshot is taken before the new state is composed and includes half-finished
            // values. A change in the middle of a fade therefore starts from what is on screen
            // instead of jumping.
            componentFace.CopySnapshotTo(old);
            transitions.clear();
            Compose(flags);
            shownState = flags;
            CreateTransitions(old, componentFace, transitions);
        }
        Advance(componentFace, transitions);
        return;
    }
    const size_t index = size_t(item);
    // Item storage grows on demand, and new items start idle with no transitions.
    if (itemStates.size() <= index) {
        itemStates.resize(index + 1, 0);
        itemTransitions.resize(index + 1);
    }
    // The shared face may still show another item's state, so it is first composed for the state
    // this item was last drawn in. The comparison below then starts from this item's own look.
    if (itemStates[index] != shownState) {
        Compose(itemStates[index]);
        shownState = itemStates[index];
    }
    std::unique_ptr<TransitionList>& running = itemTransitions[index];
    if (flags != itemStates[index]) {
        if (running) {
            // The face holds end values at this point, so the item's running transitions are laid
            // over it without moving their time. That restores what the item last showed, and the
            // snapshot can then serve as the start of the new fade.
            std::erase_if(*running, [&](std::unique_ptr<StyleTransition>& t) {
                const float e = Progress(*t);
                ApplyTransition(componentFace, *t, e);
                return e >= 1.0f;
            });
        }
        FaceStyle old;
        componentFace.CopySnapshotTo(old);
        if (running) running->clear();
        Compose(flags);
        itemStates[index] = flags;
        shownState = flags;
        if (!running) running = std::make_unique<TransitionList>();
        CreateTransitions(old, componentFace, *running);
    }
    if (running) {
        Advance(componentFace, *running);
        // An item at rest has no list, so idle items cost just a null pointer.
        if (running->empty()) running.reset();
    }
}

// Puts the shared face on the end values of the item's transitions without changing their elapsed
// time. The next item in the same state skips Compose and would otherwise inherit this item's
// half-faded colours.
void CssSkinnedObject::FinishItemTransitions(int32_t item) {
    if (item < 0 || size_t(item) >= itemTransitions.size() || !itemTransitions[size_t(item)]) return;
    for (const std::unique_ptr<StyleTransition>& t : *itemTransitions[size_t(item)])
        ApplyTransition(componentFace, *t, 1.0f);
}

void CssSkinnedObject::DrawFace(float x, float y, float w, float h, bool enabled, bool hovered, bool pressed,
                                bool focused, int32_t item) {
    if (!styleSet) return;
    // Must come first, since the opacity, colours and font settings below are read from the face
    // it updates.
    UpdateState(enabled, hovered, pressed, focused, item);
    opacity = componentFace.opacity;
    if (componentFace.textColour != kUnsetColour) textColour = int32_t(componentFace.textColour);
    const uint32_t e = componentFace.stops.size() >= 2
                           ? AverageColor(componentFace.stops[0].colour, componentFace.stops[1].colour)
                           : componentFace.backgroundColour;
    effectiveBackgroundColour = e;
    // The font may be shared with other objects, so its colour, alpha and background are set at
    // each draw, ready for text drawn afterwards. The colour it had is kept in previousColour.
    if (font) {
        const bool backdrop = backdropColour != kUnsetColour;
        uint32_t behind = 0;
        bool set = true;
        // Finds the colour that lies behind the text: the text background first, then the face's
        // own background, each blended over the backdrop if there is one, then the backdrop alone.
        // With none of them the font keeps its former background.
        if (componentFace.textBackgroundColour != kUnsetColour) {
            effectiveBackgroundColour = componentFace.textBackgroundColour;
            behind = backdrop ? BlendColor(backdropColour, componentFace.textBackgroundColour)
                              : componentFace.textBackgroundColour;
        } else if (e != kUnsetColour) {
            behind = backdrop ? BlendColor(backdropColour, e) : e;
        } else if (backdrop) {
            behind = backdropColour;
        } else {
            set = false;
        }
        if (set) font->lcdBackground = behind & 0xFFFFFF;
        font->previousColour = font->colour;
        font->colour = uint32_t(GetTextColor());
        font->alpha = componentFace.opacity;
    }
    componentFace.Draw(x, y, w, h);
    glyphFace.Draw(x, y, w, h);
    // Only after painting, or the animated values would be replaced by the end values before they
    // were seen.
    if (item != -1) FinishItemTransitions(item);
}

void CssSkinnedObject::DrawFaceD(double x, double y, double w, double h, bool enabled, bool hovered, bool pressed,
                                 bool focused) {
    DrawFace(float(x), float(y), float(w), float(h), enabled, hovered, pressed, focused, -1);
}

// Both variants need rules for the checked glyph. The alternate one draws the second glyph's face,
// which shows nothing if no rule filled it.
void CssSkinnedObject::DrawCheckedGlyph(float x, float y, float w, float h, bool alternate) {
    if (!styleSet || styleSet->lists[kStyleCheckedGlyph].empty()) return;
    (alternate ? glyph2Face : checkedGlyphFace).Draw(x, y, w, h);
}

// One image colour selects the single-colour program and two select the other; null means there is
// nothing to recolour or the program couldn't be loaded. The colours are stored in a program
// shared by all objects, so fetch it just before drawing with it.
TShader* CssSkinnedObject::GetRecolorProgram() {
    if (componentFace.imageColour1 == -1) return nullptr;
    const bool two = componentFace.imageColour2 != -1;
    TShader* program = LoadRecolorProgram(two);
    if (!program) return nullptr;
    SetColourUniform(program, "color1", componentFace.imageColour1);
    if (two) SetColourUniform(program, "color2", componentFace.imageColour2);
    return program;
}
