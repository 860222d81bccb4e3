#pragma once
// Tabbed navigation: a text tab with optional pin and close icons, a bar
// that lines tabs up and remembers the selected one, and a notebook that
// combines a bar with pages of which it shows one.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui/Container.h"
#include "gui/skin/SkinnedObject.h"
#include "gui/widgets/TextCache.h"

class AlignSizer;

class TabButton : public Component, public CssSkinnedObject {
public:
    // The callback, when not empty, becomes the first click handler.
    TabButton(const std::string& text, const char* cssName, std::function<void()> click, int32_t extraWidth);

    bool DispatchEvent(Event& event) override;
    void Draw() override;
    void ApplyStyle() override { CssSkinnedObject::ApplyStyle(); }
    void ReloadStyle() override { CssSkinnedObject::ReloadStyle(); }
    void UpdateMinSize() override;
    const char* GetClassName() const override { return "TabButton"; }

    void ShowPinButton() { showPin = true; }
    void ShowCloseButton() { showClose = true; }

    std::string text;
    bool selected = false;
    TextCache cache;
    bool showPin = false, showClose = false, pinHovered = false, closeHovered = false;
    bool extraWidthApplied = false;
    int32_t extraWidth = 0;
    std::vector<std::function<void()>> clickHandlers, pinHandlers, closeHandlers;
};

class TabBar : public Container, public CssSkinnedObject {
public:
    // orientation 0 horizontal, 1 vertical.
    TabBar(int32_t orientation, const char* cssName, const char* buttonCssName);

    void Draw() override;
    void ApplyStyle() override { Container::ApplyStyle(); }
    void ReloadStyle() override { Container::ReloadStyle(); }
    void UpdateMinSize() override;
    const char* GetClassName() const override { return "TabBar"; }

    void AddTabButton(TabButton* button);
    AlignSizer* GetAlignSizer() const;

    int32_t selectedIndex = 0;
    const char* buttonCssName;
};

// The height of a notebook's tab bar; pages sit below it.
inline constexpr int32_t kNotebookTabHeight = 25;

class Notebook : public Container {
public:
    Notebook();
    ~Notebook() override;

    bool DispatchEvent(Event& event) override;
    void Draw() override;
    void ApplyStyle() override;
    void ReloadStyle() override;
    const char* GetClassName() const override { return "Notebook"; }

    // An owned page is deleted with the notebook; others stay the caller's.
    void AddTab(const std::string& title, Container* page, bool owned = false);
    void SetSelection(int32_t index) { selectedPage = index; }
    int32_t GetSelection() const { return selectedPage; }
    Container* GetPage(int32_t index) const;
    int32_t GetPageCount() const { return int32_t(pages.size()); }

    TabBar tabBar{0, "notebookTab", "notebookButton"};
    int32_t selectedPage = 0;
    std::vector<Container*> pages;
    std::vector<Container*> ownedPages;

private:
    bool HasSelectedPage() const { return selectedPage >= 0 && selectedPage < int32_t(pages.size()); }
};
