#pragma once
// A window that shows the widgets together, built from a layout description:
// a notebook whose first page holds labels, buttons, check boxes, a radio
// group, a picture, a spinner and a progress bar, and whose second page
// holds a scroll pane of long content beside a list box, over a status bar.
// "Ask" opens a yes/no question; the answers are kept for the caller.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BaseContainer;
class Bitmap;
class Button;
class CheckBox;
class Container;
class CssContainer;
class Label;
class ListBox;
class MessageDialog;
class Notebook;
class ProgressBar;
class RadioButtonCollector;
class ScrollPane;
class Spinner;
class StatusBar;

struct GuiDemoWindow {
    CssContainer* window = nullptr;
    Notebook* notebook = nullptr;
    Label* title = nullptr;
    Button* askButton = nullptr;
    Button* clearButton = nullptr;
    CheckBox* soundBox = nullptr;
    CheckBox* subtitlesBox = nullptr;
    RadioButtonCollector* quality = nullptr;
    Bitmap* picture = nullptr;
    Spinner* volume = nullptr;
    ProgressBar* progress = nullptr;
    ScrollPane* textPane = nullptr;
    Container* longContent = nullptr;
    ScrollPane* listPane = nullptr;
    ListBox* list = nullptr;
    StatusBar* status = nullptr;
    // The question shown last (null once answered) and every answer given.
    MessageDialog* question = nullptr;
    std::vector<int32_t> answers;
};

// Lines of the scroll pane's content and rows of the list.
inline constexpr int32_t kDemoLines = 40;
inline constexpr int32_t kDemoRows = 30;

// Builds the window into the root at (0, 0, width, height); the picture comes
// from the skin folder ("play.png").
std::unique_ptr<GuiDemoWindow> BuildGuiDemoWindow(BaseContainer* root, const std::string& skinFolder, int32_t width,
                                                  int32_t height);
