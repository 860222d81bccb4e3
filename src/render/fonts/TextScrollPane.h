#pragma once
// A scrolling box of texts that scripts build at run time: a nine-rect
// background, entries of wrapped text (each in a game font and colour, with
// an optional picture beside it), and a vertical scroll bar of an up button,
// a down button and a nine-rect thumb, each with a hover picture. The pane
// lays its entries out lazily, scrolls by the wheel, clicks, paging and
// dragging, and draws clipped to its inner rectangle.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "data/model/QulObjRef.h"
#include "render/pictures/Picture.h"

class TFontManager;

struct TextScrollPaneEntry {
    int32_t indent = 0;
    int32_t spaceAbove = 0;
    int32_t colour = -1;
    TPoint pictureOffset{0, 0};
    std::vector<std::wstring> lines;
    std::vector<int32_t> widths;
    int32_t alignment = 0;  // 0 left, 1 centred, 2 right
    TQulObjRef font;
    TQulObjRef text;
    std::unique_ptr<TPictureIO> picture;
};

// Mouse event kinds the pane answers.
enum TScrollPaneMouse : int32_t {
    kPaneMouseMove = 1,
    kPaneDoubleClick = 2,
    kPaneButtonDown = 3,
    kPaneClick = 4,
    kPaneLongPressReleased = 5,
    kPaneWheelUp = 12,
    kPaneWheelDown = 13,
};

// Where the pane reads a text object's text in the current language. The
// game installs its own at start-up; the default takes the text's first
// language.
void SetScrollPaneTextSource(std::function<std::wstring(const TQulObjRef& text)> source);

// Draws the picture as nine parts into destination (insets x = left,
// y = top, width = right, height = bottom): corners at their size, edges and
// centre stretched. Nothing when the picture is not ready.
void DrawNineRect(TPictureIO& picture, const TRect& insets, const TRect& destination);

class TextScrollPane;

// Where shown panes are listed: the player installs the game control's text
// pane list at start-up (show adds a pane once, destroy takes it out). With
// nothing installed a pane only keeps its own state.
struct TScrollPaneHost {
    std::function<void(TextScrollPane& pane)> show;
    std::function<void(TextScrollPane& pane)> destroy;
};
void SetScrollPaneHost(TScrollPaneHost host);

class TextScrollPane {
public:
    explicit TextScrollPane(TFontManager* fonts);

    void AddText(const TQulObjRef& text, const TQulObjRef& font, int32_t colour, int32_t indent, int32_t spaceAbove,
                 const std::wstring& picturePath, TPoint pictureOffset, int32_t alignment = 0);
    // Sets one of the pane's pictures from a script's path ("qulpath:" is
    // dropped).
    static void SetPicture(TPictureIO& picture, const std::wstring& path);

    void Layout();
    int32_t GetContentHeight();
    int32_t ClampScroll();
    // The line step of an entry's font; 0 for an entry without a known font.
    int32_t GetLineHeight(int32_t index);
    void Draw();
    bool HandleMouse(int32_t kind, TPoint position);
    // Lists the pane with the game control, which then draws it and gives it
    // the mouse.
    void Show();
    // Takes the pane out of the list and frees its entries, pictures and
    // button reference; a second call does nothing more.
    void Destroy();

    bool dragging = false;
    bool thumbHover = false, upHover = false, downHover = false;
    bool alwaysShowScrollbar = false;
    int32_t scrollPosition = 0;
    int32_t padding = 0;
    TPoint dragAnchor{0, 0};
    TRect rect;
    TQulObjRef button;
    TPictureIO scroll, bg, scrollDown, scrollUp, scrollHover, scrollDownHover, scrollUpHover;
    TRect scroll9R, bg9R;
    std::vector<TextScrollPaneEntry> entries;

private:
    struct Geometry {
        TRect inner;
        int32_t content = 0, track = 0, thumbLength = 0, thumbOffset = 0;
    };
    Geometry Measure();
    int32_t Step(const TextScrollPaneEntry& entry);
    static int32_t Width(TPictureIO& picture);
    static int32_t Height(TPictureIO& picture);

    TFontManager* fFonts;
};
