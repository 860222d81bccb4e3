#include "gui/widgets/MessageDialog.h"

#include <algorithm>

#include "base/ByteText.h"
#include "base/Geometry.h"
#include "gui/GuiPainter.h"
#include "gui/Sizer.h"
#include "gui/widgets/CssContainer.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/WidgetParts.h"
#include "render/fonts/FreetypeFont.h"

namespace {

struct ButtonTexts {
    std::string single, yes, no;
};

ButtonTexts& GlobalButtonTexts() {
    static ButtonTexts texts;
    return texts;
}

// Name, fixed size, title, a wrapped message and an empty button row.
AlignSizer* BuildFrame(Dialog& dialog, const std::string& message, const std::string& title, Label*& label) {
    dialog.SetName("messagedialog");
    const float side = 600 * GetGuiScale();
    dialog.SetRect({0, 0, side, side});
    dialog.SetFixedSize();
    dialog.SetTitle(title);
    dialog.GetContent()->SetName("content");
    auto* column = new AlignSizer(1);
    dialog.SetContentSizer(column);
    label = new Label(message);
    column->Add(label, -1, 0);
    label->EnableWordWrap();
    auto* row = new AlignSizer(0);
    column->AddSizer(row, -1, 0);
    return row;
}

Button* AddButton(AlignSizer* row, const std::string& text, std::function<void()> click) {
    auto* button = new Button(text);
    button->click.clickHandlers.push_back(std::move(click));
    row->Add(button, -1, 0);
    return button;
}

void ShowSized(Dialog* dialog, BaseContainer* root, std::function<void(bool)> onResult, float w, float h) {
    const float scale = GetGuiScale();
    dialog->width = w * scale;
    dialog->height = h * scale;
    dialog->SetPosition(int32_t(root->width / 2 - 200), int32_t(root->height / 2 - 100));
    dialog->ShowModal(root, std::move(onResult));
}

}  // namespace

// ---- MessageDialog

MessageDialog::MessageDialog(const std::string& text, const std::string& title, bool yesNo) {
    AlignSizer* row = BuildFrame(*this, text, title, message);
    const ButtonTexts& texts = GlobalButtonTexts();
    if (yesNo) {
        buttons.push_back(AddButton(row, texts.yes, [this] { Close(true); }));
        buttons.push_back(AddButton(row, texts.no, [this] { Close(false); }));
    } else {
        buttons.push_back(AddButton(row, texts.single, [this] { Close(true); }));
    }
}

void MessageDialog::SetButtonTexts(const std::string& single, const std::string& yes, const std::string& no) {
    ButtonTexts& texts = GlobalButtonTexts();
    if (&single != &texts.single) texts.single = single;
    if (&yes != &texts.yes) texts.yes = yes;
    if (&no != &texts.no) texts.no = no;
}

// ---- OptionDialog

OptionDialog::OptionDialog(const std::string& text, const std::string& title, const std::string& option1,
                           const std::string& option2, const std::string& option3, const std::string& option4) {
    Label* label = nullptr;
    AlignSizer* row = BuildFrame(*this, text, title, label);
    const std::string* options[] = {&option1, &option2, &option3, &option4};
    for (int32_t i = 0; i < 4; ++i) {
        if (options[i]->empty()) continue;
        buttons.push_back(AddButton(row, *options[i], [this, i] {
            choice = i;
            Close(true);
        }));
    }
}

void ShowDialogSmall(Dialog* dialog, BaseContainer* root, std::function<void(bool)> onResult) {
    ShowSized(dialog, root, std::move(onResult), 400, 200);
}

void ShowDialogLarge(Dialog* dialog, BaseContainer* root, std::function<void(bool)> onResult) {
    ShowSized(dialog, root, std::move(onResult), 600, 600);
}

// ---- ProgressBar

ProgressBar::ProgressBar() : Component("progressbar") { SetMinSize(kUnsetSize, 20); }

float ProgressBar::FilledWidth() const {
    // Maximum 0 gives infinity for a positive value: a full bar.
    float f = (1.0f / float(maximum)) * float(value);
    if (!(f > 0)) f = 0;
    f = std::min(f, 1.0f);
    return f * width;
}

void ProgressBar::Draw() {
    const float ox = GuiDrawOrigin.x, oy = GuiDrawOrigin.y;
    DrawFace(ox, oy, width, height, true, false, false, false);
    DrawCheckedGlyph(ox, oy, FilledWidth(), height, false);
}

// ---- StatusBar

StatusBar::StatusBar() : Container("statusbar") { preferredHeight = minHeight = 20 * GetGuiScale(); }

void StatusBar::SetText(const std::string& value) {
    text = CutUTF8Text(value, kStatusTextLimit);
    cache.valid = 0;
}

void StatusBar::SetFieldText(size_t index, const std::string& value) {
    if (index >= fieldTexts.size()) {
        fieldTexts.resize(index + 1);
        EnsureTextCaches(fieldCaches, index + 1);
    }
    fieldTexts[index] = value;
    fieldCaches[index]->valid = 0;
}

void StatusBar::Draw() {
    const float ox = GuiDrawOrigin.x, oy = GuiDrawOrigin.y;
    DrawFace(ox, oy, width, height, true, false, false, false);
    if (colour != -1) {
        GetGuiPainter().FillRect(TRect(int32_t(ox), int32_t(oy), int32_t(width), int32_t(height)), uint32_t(colour),
                                 1.0f);
        if (font) {
            font->colour = 0;
            font->lcdBackground = uint32_t(colour) & 0xFFFFFF;
        }
    }
    if (!font) return;
    GetGuiPainter().DrawTextRun(*font, ox + paddingLeft, oy + paddingTop, text.c_str(), text.c_str() + text.size(),
                                1.0f, cache.Prepare());
}
