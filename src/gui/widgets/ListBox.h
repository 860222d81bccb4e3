#pragma once
// A vertical list of a provider's rows: one line of text per row (or a row
// the provider draws itself), single and multiple selection by pointer and
// keys, type-ahead, reordering by dragging and editing a row's text in
// place. The list box owns its provider; the provider knows its list box.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/Container.h"
#include "gui/skin/SkinnedObject.h"
#include "gui/widgets/ItemStyle.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/TextBox.h"
#include "gui/widgets/TextCache.h"

class ListBox;

// Sent to the list box itself (and so to its registered handlers) when the
// user changed the selection.
inline constexpr int32_t kEventSelectionChanged = 30;
// Key code of F2, which opens the editor.
inline constexpr int32_t kKeyF2 = 86;

class DataProvider {
public:
    DataProvider() = default;
    DataProvider(const DataProvider&) = delete;
    DataProvider& operator=(const DataProvider&) = delete;
    virtual ~DataProvider() = default;

    virtual int64_t GetCount() = 0;
    virtual const char* GetItemText(int64_t index) = 0;
    // Removes the row at from and inserts it at to of the shortened list (at
    // its end when to lies past it).
    virtual void MoveItem(int64_t from, int64_t to) = 0;
    virtual void SetItemText(int64_t index, const std::string& text) = 0;
    virtual void DrawItemOverlay(const GuiRect& rect, int64_t index, ItemStyle& style, bool selected, bool hovered) {}
    virtual void OnSelectionChanged(const std::vector<int64_t>& selection) = 0;
    virtual void PrepareItem(int64_t index) {}
    virtual void DrawItem(int64_t index, const GuiRect& rect, ItemStyle& style, bool hovered, bool selected,
                          float textX, float textY, TextCache* cache) {}
    virtual bool IsItemVisible(int64_t index) { return true; }
    virtual bool HasCustomDraw() { return false; }
    // The row under the pointer is in the event's wheel field.
    virtual bool HandleItemEvent(Event& event) { return false; }

    bool reorderable = true;
    bool editable = true;
    bool filtered = false;
    ListBox* owner = nullptr;
};

class ListBox : public CssSkinnedObject, public Container {
public:
    explicit ListBox(DataProvider* provider);
    ~ListBox() override;

    bool DispatchEvent(Event& event) override;
    void Draw() override;
    void ApplyStyle() override;
    void ReloadStyle() override { Container::ReloadStyle(); }
    void UpdateMinSize() override;
    // The editor never receives the pointer directly.
    Component* ComponentAt(float, float) override { return this; }
    const char* GetClassName() const override { return "ListBox"; }
    bool PassesFocusOnPress() const override { return false; }

    int32_t GetSelection() const { return selection.empty() ? -1 : int32_t(selection.front()); }
    std::vector<int64_t> GetSelectedIndices() const { return selection; }
    bool IsSelected(int64_t index) const;
    // Toggles the row; indices outside the rows are ignored.
    void SelectIndex(int64_t index, bool notify);
    void SetSelection(int64_t index);
    void ClearSelection() { selection.clear(); }
    // -1 marks every row.
    void InvalidateRows(int64_t index);
    void SetProvider(DataProvider* value);
    DataProvider* GetProvider() const { return provider; }
    void SetConfirmOnEnter() { confirmOnEnter = true; }
    bool IsEditing() const { return editing; }
    void ClearEditing() { editing = false; }
    void StartEditing();
    void EnsureVisible(int64_t index);

    // Row geometry from the item style.
    int32_t RowHeight() const;
    int32_t RowTop(int64_t index);
    int64_t RowAt(int32_t py);

    std::vector<std::function<void()>> editCancelledCallbacks;
    std::vector<std::function<void()>> editCommittedCallbacks;
    TextBox editor;
    ItemStyle itemStyle{"listboxitem"};
    DataProvider* provider = nullptr;
    std::vector<int64_t> selection;
    int32_t pressSelection = -1;
    int32_t hoveredRow = -1;
    int32_t pressRow = -1;
    bool dragging = false;
    std::vector<std::unique_ptr<TextCache>> rowCaches;
    bool editing = false;
    bool confirmOnEnter = false;
    // A row wider than the list shows its end after "...", where a cut at
    // its end would hide what tells rows apart (the file name of a path).
    bool keepTextEnd = false;
    // False when the list box is its own provider.
    bool ownsProvider = true;

private:
    bool HandleIdle(Event& event);
    bool HandleEditing(Event& event);
    void HandleKey(Event& event);
    void TypeAhead(uint32_t character);
    void Step(int32_t delta);
    void ShiftClick(int64_t row);
    void MoveSelectedRows();
    void Commit(bool takeFocus);
    void Notify();
    bool OfferToProvider(Event& event, int64_t row);
    int32_t LineHeight() const;
    // Whether the drag preview moves the selected rows.
    bool PreviewActive() const;
    void DrawRow(int64_t row, int32_t k, bool hovered, bool selected);
};

class StringVecDataProvider : public DataProvider {
public:
    int64_t GetCount() override { return int64_t(items.size()); }
    const char* GetItemText(int64_t index) override;
    void MoveItem(int64_t from, int64_t to) override;
    void SetItemText(int64_t index, const std::string& text) override;
    // Reports only when exactly one row is selected.
    void OnSelectionChanged(const std::vector<int64_t>& selection) override;

    void Add(const std::string& text) { items.push_back(text); }
    void Clear() { items.clear(); }
    void SetItems(const std::vector<std::string>& texts);

    std::vector<std::function<void(int32_t)>> selectCallbacks;
    std::vector<std::string> items;
};

// Rows with texts and one data pointer each (the pointers are the caller's).
class StringDataProvider : public DataProvider {
public:
    int64_t GetCount() override { return int64_t(texts.size()); }
    const char* GetItemText(int64_t index) override;
    void MoveItem(int64_t from, int64_t to) override;
    void SetItemText(int64_t index, const std::string& text) override;
    void OnSelectionChanged(const std::vector<int64_t>&) override {}

    void Add(const std::string& text, void* data);
    void Clear();
    void* GetData(int64_t index) const;
    void SetData(int64_t index, void* data);

    std::vector<std::string> texts;
    std::vector<void*> data;
};

// A list box with a check mark on every row; it is its own provider and
// neither reorders nor edits its rows.
class CheckListBox : public ListBox, public DataProvider {
public:
    CheckListBox();

    bool DispatchEvent(Event& event) override;
    void ApplyStyle() override;
    const char* GetClassName() const override { return "CheckListBox"; }

    int64_t GetCount() override { return int64_t(texts.size()); }
    const char* GetItemText(int64_t index) override;
    void MoveItem(int64_t, int64_t) override {}
    // Replaces the row's text (rows are never edited in place).
    void SetItemText(int64_t index, const std::string& text) override;
    void OnSelectionChanged(const std::vector<int64_t>&) override;
    bool HasCustomDraw() override { return true; }
    void DrawItem(int64_t index, const GuiRect& rect, ItemStyle& style, bool hovered, bool selected, float textX,
                  float textY, TextCache* cache) override;

    void AddItem(const std::string& text);
    void AddDisabledItem(const std::string& text);
    void SetChecked(int64_t row, bool on);
    bool IsChecked(int64_t row) const;
    void RemoveItem(int64_t row);
    void Clear();
    bool IsEmpty() const { return texts.empty(); }

    // The pointer toggles a row left of this x.
    static constexpr int32_t kCheckColumn = 35;

    CheckBox checkBox;
    std::vector<std::function<void(int32_t)>> checkChangedCallbacks;
    std::vector<std::function<void(int32_t)>> selectionCallbacks;
    std::vector<std::string> texts;
    std::vector<bool> checked;
    std::vector<bool> enabledRows;
};
