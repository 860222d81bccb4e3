#pragma once
// Ready-made dialogs (a message with one button or a yes/no pair, a choice
// of up to four options) and two display bars for a window's layout: a
// progress bar and a status bar.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/Container.h"
#include "gui/skin/SkinnedObject.h"
#include "gui/widgets/Dialog.h"
#include "gui/widgets/TextCache.h"

class Button;
class Label;

class MessageDialog : public Dialog {
public:
    // Yes answers 1, no 0; the single button answers 1.
    MessageDialog(const std::string& message, const std::string& title, bool yesNo);
    const char* GetClassName() const override { return "MessageDialog"; }

    // For every dialog built afterwards.
    static void SetButtonTexts(const std::string& single, const std::string& yes, const std::string& no);

    Label* message;
    std::vector<Button*> buttons;
};

class OptionDialog : public Dialog {
public:
    // An empty option text gives no button.
    OptionDialog(const std::string& message, const std::string& title, const std::string& option1,
                 const std::string& option2, const std::string& option3, const std::string& option4);
    const char* GetClassName() const override { return "OptionDialog"; }

    // Valid inside the result callback: -1, or the option pressed.
    int32_t choice = -1;
    std::vector<Button*> buttons;
};

// 400 x 200 and 600 x 600 (times the GUI scale), modal and centred.
void ShowDialogSmall(Dialog* dialog, BaseContainer* root, std::function<void(bool)> onResult);
void ShowDialogLarge(Dialog* dialog, BaseContainer* root, std::function<void(bool)> onResult);

class ProgressBar : public Component, public CssSkinnedObject {
public:
    ProgressBar();
    void Draw() override;
    void ApplyStyle() override { CssSkinnedObject::ApplyStyle(); }
    void ReloadStyle() override { CssSkinnedObject::ReloadStyle(); }
    const char* GetClassName() const override { return "ProgressBar"; }

    void SetMaximum(int32_t value) { maximum = value; }
    void SetValue(int32_t v) { value = v; }
    // The part of the width that the done glyph covers.
    float FilledWidth() const;

    int32_t maximum = 0, value = 0;
};

// Longer texts are cut and end in "...".
inline constexpr size_t kStatusTextLimit = 300;

class StatusBar : public CssSkinnedObject, public Container {
public:
    StatusBar();
    void Draw() override;
    void ApplyStyle() override { Container::ApplyStyle(); }
    void ReloadStyle() override { Container::ReloadStyle(); }
    const char* GetClassName() const override { return "StatusBar"; }

    void SetText(const std::string& value);
    const std::string& GetText() const { return text; }
    // 0xRRGGBB, or -1 for none.
    void SetColor(int32_t value) { colour = value; }
    // Stored for the owner; the bar draws only its text.
    void SetFieldText(size_t index, const std::string& value);
    void ClearFields() { fieldTexts.clear(); }

    std::vector<std::string> fieldTexts;
    std::vector<std::unique_ptr<TextCache>> fieldCaches;
    std::string text;
    TextCache cache;
    int32_t colour = -1;
};
