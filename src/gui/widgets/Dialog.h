#pragma once
// A movable, resizable window inside the GUI root: a skinned frame with a
// title bar, an optional close button and a content container filled
// through a sizer. Dialogs live in the root's popup list; closing one calls
// its owner's callback and has the root delete it after the current event.
#include <cstdint>
#include <functional>
#include <string>

#include "gui/Container.h"
#include "gui/skin/SkinnedObject.h"
#include "gui/widgets/ItemStyle.h"

class Sizer;
class CssContainer;

class Dialog : public Container, public CssSkinnedObject {
public:
    enum DragMode : int32_t { kDragNone = 0, kDragLeft, kDragRight, kDragTop, kDragBottom, kDragMove };

    Dialog();
    ~Dialog() override;

    bool DispatchEvent(Event& event) override;
    void Draw() override;
    void ApplyStyle() override;
    void ReloadStyle() override { CssSkinnedObject::ReloadStyle(); }
    // A dialog keeps the size it has.
    void UpdateMinSize() override {}
    void DrawLayoutDebug() override;
    const char* GetClassName() const override { return "Dialog"; }

    void SetTitle(const std::string& text) { title = text; }
    const std::string& GetTitle() const { return title; }
    void SetContentSizer(Sizer* sizer);
    void SetClosable(bool on) { closable = on; }
    void SetFitToContent() { fitToContent = true; }
    // The edges no longer resize the dialog.
    void SetFixedSize() { fixedSize = true; }
    void SetScaledRect(float px, float py, float w, float h);
    void ShowModal(BaseContainer* root, std::function<void(bool)> onClose);
    // Calls the close callback with result and hands the dialog to the root
    // for deletion; a second call does nothing.
    void Close(bool result);
    // The close button inside (0, 0, width, height).
    GuiRect CloseButtonRect();
    CssContainer* GetContent() const { return content; }

    ItemStyle titleBar{"dialogtitle"};
    // Its face's placement properties give the button's rectangle.
    ItemStyle closeStyle{"close"};
    std::function<void(bool)> closeCallback;
    std::string title = "Dialog";
    float anchorX = 0, anchorY = 0;
    float lastPointerX = -1, lastPointerY = -1;
    int32_t titleHeight = 0;
    int32_t dragMode = kDragNone;
    bool fitToContent = false;
    bool fixedSize = false;
    CssContainer* content = nullptr;
    bool closable = true;
    bool closed = false;

private:
    void LayoutContent();
    bool PointerOnCloseButton();
};

// Adds the dialog to the root as a popup, centred in it.
void AddCentered(BaseContainer* root, Component* dialog);
