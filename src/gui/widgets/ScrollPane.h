#pragma once
// Shows a content container larger than itself and scrolls it with a
// vertical and a horizontal bar that appear only when the content does not
// fit. The content and the bars share the pane's rectangle in the pane's
// parent's coordinates; the pane's own routing, drawing and clipping make up
// for it, so everything inside the content sees the usual coordinates.
#include <cstdint>
#include <utility>

#include "gui/Container.h"
#include "gui/skin/SkinnedObject.h"

class ScrollBar;

class ScrollPane : public Container, public CssSkinnedObject {
public:
    explicit ScrollPane(Container* content);
    // SetContent must follow before the pane is laid out, drawn or used.
    ScrollPane();
    ~ScrollPane() override;

    bool DispatchEvent(Event& event) override;
    void Draw() override;
    void ApplyStyle() override;
    void ReloadStyle() override { Container::ReloadStyle(); }
    void LocalToGlobal(int32_t& px, int32_t& py) override;
    void UpdateMinSize() override;
    void PushClipRect(GuiRect rect) override;
    Component* ComponentAt(float px, float py) override;
    void DrawLayoutDebug() override;
    const char* GetClassName() const override { return "ScrollPane"; }

    // Meant for a pane built without content.
    void SetContent(Container* content);
    // -1 leaves that axis as it is.
    void ScrollTo(int32_t px, int32_t py);
    std::pair<int32_t, int32_t> GetScrollOffset() const;
    void SyncScrollOffsets();
    Container* GetContent() const { return content; }
    bool IsVerticalBarShown() const { return verticalShown; }
    bool IsHorizontalBarShown() const { return horizontalShown; }

    int32_t wheelStep = 50;
    Container* content = nullptr;
    bool horizontalShown = false, verticalShown = false;
    ScrollBar* horizontalBar = nullptr;
    ScrollBar* verticalBar = nullptr;

private:
    void Layout();
    void SendLayout();
    // Shows or hides one bar; returns whether it is shown.
    void HideBar(ScrollBar* bar, bool& shown);
    void ShowBar(ScrollBar* bar, bool& shown);
};
