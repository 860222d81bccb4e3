/*
 * Builds a window of sample widgets that act on each other: the spinner drives the progress bar,
 * while the list, the clear button and the question's answer write to the status bar. The widgets
 * are created and wired first, then placed by one layout tree and sized. The handlers hold a plain
 * pointer to the GuiDemoWindow, so the caller must keep the returned object for as long as the
 * widgets can call them.
 */
#include "gui/widgets/DemoWindow.h"

#include "gui/Container.h"
#include "gui/Sizer.h"
#include "gui/widgets/CssContainer.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/LayoutTree.h"
#include "gui/widgets/ListBox.h"
#include "gui/widgets/MessageDialog.h"
#include "gui/widgets/Notebook.h"
#include "gui/widgets/ScrollBar.h"
#include "gui/widgets/ScrollPane.h"
#include "gui/widgets/SimpleComponents.h"

namespace {

Container* LongContent() {
    auto* content = new Container("content");
    auto* column = new AlignSizer(1);
    content->SetSizer(column);
    for (int32_t i = 1; i <= kDemoLines; ++i) column->Add(new Label("Line " + std::to_string(i) + " of the notes"));
    return content;
}

void AskQuestion(GuiDemoWindow* demo, BaseContainer* root) {
    auto* dialog = new MessageDialog("Keep the changed settings?", "Question", true);
    demo->question = dialog;
    // The callback records 1 for yes and 0 for no, and clears question so that no pointer to an
    // answered dialog is kept.
    ShowDialogSmall(dialog, root, [demo](bool yes) {
        demo->answers.push_back(yes ? 1 : 0);
        demo->question = nullptr;
        demo->status->SetText(yes ? "Settings kept" : "Settings dropped");
    });
}

}  // namespace

std::unique_ptr<GuiDemoWindow> BuildGuiDemoWindow(BaseContainer* root, const std::string& skinFolder, int32_t width,
                                                  int32_t height) {
    MessageDialog::SetButtonTexts("OK", "Yes", "No");
    auto demo = std::make_unique<GuiDemoWindow>();
    // The plain pointer stays valid after the return, since moving the unique_ptr does not move
    // the object it owns.
    GuiDemoWindow* d = demo.get();

    d->title = new Label("Widgets of the developer tools");
    d->title->SetTooltip("Rest the pointer on a widget to read its tooltip");
    d->askButton = new Button("Ask...");
    d->askButton->SetTooltip("Opens a yes/no question");
    d->askButton->click.clickHandlers.push_back([d, root] { AskQuestion(d, root); });
    d->clearButton = new Button("Clear status");
    d->clearButton->click.clickHandlers.push_back([d] { d->status->SetText(""); });
    d->soundBox = new CheckBox("Sound");
    d->soundBox->SetChecked(true);
    d->subtitlesBox = new CheckBox("Subtitles");
    d->quality = new RadioButtonCollector(3);
    d->quality->SetOptions("Quality", {L"Low", L"Medium", L"High"});
    d->quality->SetSelectionSilently(1);
    d->picture = new Bitmap(skinFolder + "play.png", "");
    d->picture->SetTooltip("A picture of the skin");
    d->volume = new Spinner(0, 100, 50);
    d->progress = new ProgressBar();
    d->progress->SetMaximum(100);
    // Starts at the same 50 that is passed to the spinner, because the handler below only copies
    // later changes.
    d->progress->SetValue(50);
    d->volume->changeHandlers.push_back([d](int32_t value) { d->progress->SetValue(value); });

    d->longContent = LongContent();
    d->textPane = new ScrollPane(d->longContent);
    auto* rows = new StringVecDataProvider();
    for (int32_t i = 1; i <= kDemoRows; ++i) rows->Add("Row " + std::to_string(i));
    // The lambda may hold rows by plain pointer because rows itself stores the lambda.
    rows->selectCallbacks.push_back(
        [d, rows](int32_t row) { d->status->SetText("Selected " + std::string(rows->GetItemText(row))); });
    d->list = new ListBox(rows);
    d->listPane = new ScrollPane(d->list);
    d->status = new StatusBar();
    d->status->SetText("Ready");

    d->window = new CssContainer("content");
    root->AddChild(d->window);
    d->window->SetRect({0, 0, float(width), float(height)});
    LayoutNode tree(
        "v",
        LayoutNode("notebook",
                   LayoutNode("Widgets", LayoutNode("v", d->title, LayoutNode("h", d->askButton, d->clearButton),
                                                    d->soundBox, d->subtitlesBox, d->quality,
                                                    LayoutNode("h", d->picture, d->volume), d->progress)),
                   LayoutNode("Lists", LayoutNode("h", d->textPane, d->listPane))),
        d->status);
    BuildLayoutTree(d->window, tree);
    // The casts are unchecked and rely on the tree above: the first item of the window's sizer
    // must be a sizer whose first item is the notebook. Putting another node before the notebook
    // would make this pointer wrong.
    auto* top = static_cast<AlignSizer*>(d->window->GetSizer());
    d->notebook = static_cast<Notebook*>(static_cast<AlignSizer*>(top->items[0].sizer)->items[0].component);
    // Repeats the size set earlier, now that the tree is in place.
    d->window->Resize(width, height);
    return demo;
}
