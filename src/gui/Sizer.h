#pragma once
// Layout managers of a container: AlignSizer (one row or column), GridSizer
// (cells by column and row number) and FormSizer (label and field rows that
// wrap into columns). 10000 marks an unset (unbounded) size throughout.
#include <cstdint>
#include <vector>

class Component;
class Container;

class Sizer {
public:
    Sizer() = default;
    Sizer(const Sizer&) = delete;
    Sizer& operator=(const Sizer&) = delete;
    virtual ~Sizer() = default;
    virtual void Layout() {}
    virtual void CalcMinSize() {}
    virtual bool HasVisibleItems() { return false; }
    virtual void DrawDebug() {}
    virtual Component* NextAfterSizer(Sizer* nested) { return nullptr; }
    virtual Component* NextComponent(Component* component) { return nullptr; }

    void SetBorder(float left, float top, float right, float bottom) {
        borderLeft = left;
        borderTop = top;
        borderRight = right;
        borderBottom = bottom;
    }

    Container* container = nullptr;
    Sizer* parentSizer = nullptr;
    // Written by the parent sizer; a top-level sizer uses its container's.
    int32_t x = 0, y = 0, width = 0, height = 0;
    float borderLeft = 0, borderTop = 0, borderRight = 0, borderBottom = 0;
    float minWidth = 10000, minHeight = 10000;

protected:
    // The rectangle inside the borders, truncated.
    void InnerRect(int32_t& ix, int32_t& iy, int32_t& iw, int32_t& ih) const;
    // Makes the component a child of the owning container.
    void Adopt(Component* component);
    void Nest(Sizer* nested);
    // The debug view of one item component or nested sizer.
    static void DrawItemDebug(Component* component);
    static void DrawNestedDebug(Sizer* nested);
    void DrawOwnDebug();
};

struct SizerItem {
    Component* component = nullptr;
    Sizer* sizer = nullptr;
    int32_t position = 0;
    int32_t group = 0;
};

class AlignSizer : public Sizer {
public:
    // 0: a row, items side by side; 1: a column, items one below the other.
    explicit AlignSizer(int32_t orientation) : orientation(orientation) {}
    ~AlignSizer() override;
    void Layout() override;
    void CalcMinSize() override;
    bool HasVisibleItems() override;
    void DrawDebug() override;
    Component* NextComponent(Component* component) override;

    // position -1 is the current number of items.
    void Add(Component* component, int32_t position = -1, int32_t group = 0);
    void AddSizer(Sizer* sizer, int32_t position = -1, int32_t group = 0);
    // Deletes the nested sizers; components stay in the container.
    void Clear();

    int32_t orientation = 0;
    std::vector<SizerItem> items;
};

struct GridCell {
    int32_t column = 0;
    int32_t row = 0;
    int32_t flags = 0;
    Component* component = nullptr;
    Sizer* sizer = nullptr;
};

class GridSizer : public Sizer {
public:
    ~GridSizer() override;
    void Layout() override;
    void CalcMinSize() override;
    bool HasVisibleItems() override;
    void DrawDebug() override;

    void Add(Component* component, int32_t row, int32_t column, int32_t flags = 0);
    void AddToCurrentRow(Component* component, int32_t column, int32_t flags = 0) {
        Add(component, currentRow, column, flags);
    }
    void AddSizer(Sizer* sizer, int32_t row, int32_t column, int32_t flags = 0);
    void AddSizerToCurrentRow(Sizer* sizer, int32_t column, int32_t flags = 0) {
        AddSizer(sizer, currentRow, column, flags);
    }
    void Clear();
    // Also takes the components out of their parent and deletes them later.
    void ClearAndDestroy();
    void ToSingleColumn();

    std::vector<GridCell> cells;
    int32_t currentRow = 0;

private:
    struct Table {
        std::vector<const GridCell*> counted;
        std::vector<int32_t> rowNumbers;
        std::vector<float> columnMin, rowMin;
        int32_t RowIndex(int32_t row) const;
    };
    // Prepares the cells and measures columns and rows with the margins of
    // skinned components added (the caller takes them off again).
    void Measure(Table& table);
};

struct FormRow {
    Component* label = nullptr;
    Component* field = nullptr;
    Sizer* fieldSizer = nullptr;
};

class FormSizer : public Sizer {
public:
    ~FormSizer() override;
    void Layout() override;
    bool HasVisibleItems() override { return true; }
    void DrawDebug() override;

    void AddRow(Component* field, Component* label = nullptr);
    void AddSizerRow(Sizer* field, Component* label = nullptr);
    void SetGap(int32_t value) { gap = value; }
    void SetPadding(int32_t value) { padding = value; }

    std::vector<FormRow> rows;
    int32_t padding = 4;
    int32_t maxColumns = 1;
    int32_t gap = 4;
};
