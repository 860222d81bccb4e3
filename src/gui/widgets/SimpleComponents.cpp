#include "gui/widgets/SimpleComponents.h"

#include <algorithm>

#include "base/Log.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "gui/GuiPainter.h"
#include "render/fonts/FreetypeFont.h"
#include "render/pictures/Picture.h"

// ---- points and rectangles

bool RectContains(const GuiRect& r, float px, float py) {
    // A point on an edge shared by two touching rectangles lies in both, so a search through
    // neighbours is decided by its order.
    return r.x <= px && px <= r.x + r.width && r.y <= py && py <= r.y + r.height;
}

// With x 10 and width 5, a point at 20 gives width 10, while a point at 4 gives x 4 and keeps
// width 5, so the result spans 4 to 9. The corner has to move first, because the size is measured
// from the new corner.
void ExtendRect(GuiRect& r, float px, float py) {
    r.x = std::min(r.x, px);
    r.y = std::min(r.y, py);
    r.width = std::max(r.width, px - r.x);
    r.height = std::max(r.height, py - r.y);
}

// The size grows by twice n because the corner has already moved out by n, which keeps the centre
// in place.
void InflateRect(GuiRect& r, float n) {
    r.x -= n;
    r.y -= n;
    r.width += 2 * n;
    r.height += 2 * n;
}

// Nothing clamps the size: a width of 10 deflated by 6 becomes -2.
void DeflateRect(GuiRect& r, float n) { InflateRect(r, -n); }

GuiPoint AddPoints(GuiPoint a, GuiPoint b) { return {a.x + b.x, a.y + b.y}; }

GuiPoint SubtractPoints(GuiPoint a, GuiPoint b) { return {a.x - b.x, a.y - b.y}; }

// Equal points precede each other both ways, so this means "not after"; std::sort needs a strict
// comparison instead.
bool PointPrecedes(const TPoint& a, const TPoint& b) { return a.x < b.x || (a.x == b.x && a.y <= b.y); }

// ---- Bar

Bar::Bar(int32_t orientation) : Container("bar"), sizer(new AlignSizer(orientation)) {
    preferredWidth = 25;
    minWidth = 25;
    SetSizer(sizer);
}

void Bar::Add(Component* component, int32_t flags) {
    sizer->Add(component, int32_t(GetChildren().size()), flags);
    Invalidate();
}

void Bar::AddWidget(Component* widget) {
    // The position passed lies 100 beyond the child count, 103 for three children, and the layout
    // runs at once instead of the bar being invalidated as in Add.
    sizer->Add(widget, int32_t(GetChildren().size()) + 100, 1);
    sizer->Layout();
}

// ---- SimpleBar and StaticBox

void SimpleBar::Draw() {
    DrawFace(x, y, width, height, true, false, false, false);
    Container::Draw();
}

void StaticBox::UpdateMinSize() {
    Container::UpdateMinSize();
    marginLeft = 5;
    // Reserves the strip the title is drawn in: with a line height of 16 the margin is 21, and
    // Draw puts the title from 18 to 2 pixels above the frame.
    marginTop = float((font ? font->lineHeight : 0) + 5);
    marginRight = 5;
    marginBottom = 5;
}

void StaticBox::Draw() {
    ApplyParentBackground(*this, font);
    if (font) {
        effectiveBackgroundColour = font->lcdBackground;
        // The title lies outside the box's own rectangle, so clipping to the box before this point
        // would cut it off.
        GetGuiPainter().DrawText(*font, GuiDrawOrigin.x, GuiDrawOrigin.y - 2 - float(font->lineHeight), title.c_str(),
                                 1.0f);
    }
    Container::Draw();
}

// ---- Bitmap

namespace {

// Returns a picture object even when the file could not be read; a failure shows when Prepare is
// called on it.
std::unique_ptr<TPictureIO> LoadGuiPicture(const std::string& path) {
    auto picture = std::make_unique<TPictureIO>();
    picture->scale = GetGuiScale();
    std::wstring wide;
    FromUTF8(wide, path.c_str());
    LoadPictureFile(*picture, MakeNativePath(NormalizedPath(wide)), 0);
    return picture;
}

// Looks for the lower-case text anywhere in the path, not just at its end.
bool IsSvg(const std::string& path) { return path.find(".svg") != std::string::npos; }

}  // namespace

Bitmap::Bitmap() : Component("bitmap"), TooltipHolder(this) {}

Bitmap::Bitmap(const std::string& image, const std::string& disabled) : Bitmap() { Load(image, disabled); }

Bitmap::~Bitmap() = default;

void Bitmap::Load(const std::string& image, const std::string& disabled) {
    picture.reset();
    disabledPicture.reset();
    imagePath = image;
    if (!disabled.empty()) disabledPicture = LoadGuiPicture(disabled);
    picture = LoadGuiPicture(image);
    // Zeroed before the check, so a failed load leaves a size of padding alone. The disabled
    // picture is not checked here; Draw falls back to grey when it cannot be prepared.
    imageWidth = imageHeight = 0;
    if (!picture->Prepare(0)) {
        if (LogLevel >= 0) LogMessageUTF8Arg(0, L"couldn't load %s", image.c_str());
        return;
    }
    // An SVG's reported size is used as it is, while other pictures are enlarged here: 32 pixels
    // at a GUI scale of 1.5 become 48.
    const float scale = IsSvg(image) ? 1.0f : GetGuiScale();
    imageWidth = float(picture->GetWidth()) * scale;
    imageHeight = float(picture->GetHeight()) * scale;
}

void Bitmap::UpdateMinSize() {
    minWidth = preferredWidth = imageWidth + paddingLeft + paddingRight;
    minHeight = preferredHeight = imageHeight + paddingTop + paddingBottom;
}

bool Bitmap::DispatchEvent(Event& event) {
    if (Component::DispatchEvent(event)) return true;
    // Tooltips see the event before the enabled check, so a disabled picture can still explain
    // itself; it then swallows the event without reacting.
    TooltipHolder::OnEvent(event);
    if (!IsEnabled()) return true;
    switch (event.kind) {
    case kEventMouseEnter:
        hovered = true;
        Invalidate();
        break;
    case kEventMouseLeave:
        hovered = false;
        Invalidate();
        break;
    case kEventLeftUp: click.RunClickHandlers(); break;
    case kEventKeyUp:
        if (event.key == kKeySpace) click.RunClickHandlers();
        break;
    default: break;
    }
    return true;
}

void Bitmap::Draw() {
    click.ApplyEnableQuery(*this);
    TooltipHolder::Update();
    const float ox = GuiDrawOrigin.x, oy = GuiDrawOrigin.y;
    DrawFace(ox, oy, width, height, IsEnabled(), IsHovered(), pressed, IsFocused());
    float dx = ox + paddingLeft, dy = oy + paddingTop;
    // An SVG is centred in the styled face and ignores the padding: a face 40 wide and an image 24
    // wide give an offset of 8.
    if (IsSvg(imagePath)) {
        dx = ox + float(componentFace.width / 2) - imageWidth * 0.5f;
        dy = oy + float(componentFace.height / 2) - imageHeight * 0.5f;
    }
    GuiPainter& painter = GetGuiPainter();
    const TRect source{int32_t(sourceX), int32_t(sourceY), int32_t(imageWidth), int32_t(imageHeight)};
    if (IsEnabled()) {
        if (picture && picture->Prepare(0))
            painter.DrawSprite(*picture, source, dx, dy, imageWidth, imageHeight, opacity, 0xFFFFFF,
                               GetRecolorProgram(), false);
        return;
    }
    if (disabledPicture && disabledPicture->Prepare(0)) {
        // Drawn with the size of the main picture; the disabled picture's own size is not
        // consulted.
        painter.DrawSprite(*disabledPicture, source, dx, dy, imageWidth, imageHeight, opacity, 0xFFFFFF,
                           GetRecolorProgram(), false);
    } else if (picture && picture->Prepare(0)) {
        // Made once and kept for every bitmap.
        static TShader* grayscale = painter.LoadProgram("textured_grayscale.bin");
        painter.DrawSprite(*picture, source, dx, dy, imageWidth, imageHeight, opacity * 0.5f, 0xFFFFFF, grayscale,
                           false);
    }
}

// ---- EmptySpace and StaticLine

EmptySpace::EmptySpace(float w, float h) : Component("emptyspace") {
    preferredWidth = minWidth = w;
    preferredHeight = minHeight = h;
}

StaticLine::StaticLine() : Component("staticline") { minHeight = 5; }

// ---- SwitchableComponent

SwitchableComponent::SwitchableComponent(Component* child, bool owns)
    : Component("switchable"),
      current(child),
      ownsChild(owns) {}

SwitchableComponent::~SwitchableComponent() {
    // A child that is not owned outlives this component and must not keep a parent it no longer
    // stands in.
    current->SetParent(nullptr);
    if (ownsChild) delete current;
}

// The child must not be null, since the forwarding methods use it unchecked. Without a parent only
// the pointer changes, and placing waits for the next Resize or ApplyStyle.
void SwitchableComponent::SwitchTo(Component* child) {
    if (Container* owner = GetParent()) {
        Event lost(kEventFocusLost, nullptr);
        owner->OnEvent(lost);
    }
    if (current != child) {
        // The old child stood in the owner's place: the owner's capture and
        // hover may name it, and a capture held below it never gets its
        // release once it is gone.
        if (Container* owner = GetParent()) {
            if (owner->GetCapturedChild() == current) current->ReleaseMouse();
            owner->ForgetChild(current);
        }
    }
    if (ownsChild && current != child) {
        // The old child may be the one whose handler asked for the switch.
        current->SetParent(nullptr);
        DeleteComponentLater(current);
    }
    current = child;
    if (Container* owner = GetParent()) {
        owner->ApplyStyle();
        // A child that took the focus for one of its own while it was built
        // (an editor ready for typing) gets it now that it stands in the
        // tree: the focus path up to the root runs through it.
        Place();
        auto* container = dynamic_cast<Container*>(child);
        if (container && container->GetFocusedChild()) child->Focus();
    }
}

void SwitchableComponent::Draw() {
    BaseContainer* root = GetRoot();
    // The same root test guards the push and the pop of the clip rectangle, which keeps them
    // paired.
    if (root) ClipToSelf();
    current->Draw();
    if (root) root->PopClipRect();
}

// The child's parent becomes this component's parent, not this component, so the child uses the
// same coordinates as if it stood in the layout itself.
void SwitchableComponent::Place() {
    current->SetRect(GetRect());
    current->SetParent(GetParent());
}

void SwitchableComponent::Resize(int32_t w, int32_t h) {
    Place();
    current->Resize(w, h);
}

void SwitchableComponent::ApplyStyle() {
    Place();
    current->ApplyStyle();
}

// ---- OverrideableComponent and Viewport

OverrideableComponent::~OverrideableComponent() {
    // The callback members still exist here, but the parts of any derived class are already gone.
    if (onDestroy) onDestroy();
}

bool OverrideableComponent::DispatchEvent(Event& event) {
    // The callback cannot decline an event: it counts as handled even when no callback is set.
    if (onEvent) onEvent(event);
    return true;
}

void OverrideableComponent::Draw() {
    if (onDraw) onDraw();
}

void Viewport::Draw() {
    DrawFace(GuiDrawOrigin.x, GuiDrawOrigin.y, width, height, IsEnabled(), IsHovered(), false, false);
    if (paint) paint(this);
}
