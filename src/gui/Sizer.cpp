/*
 * Places components and nested sizers inside a container: AlignSizer along one axis, GridSizer in
 * rows and columns, FormSizer as labelled rows that wrap into columns. Sizes travel up and
 * rectangles down: minimums are refreshed from the items first, then Layout hands out rectangles
 * and calls Layout on the nested sizers. Components become children of the container, while a
 * nested sizer is deleted by the sizer that holds it. CSS margins are added to a component's
 * stored minimum for a while during layout, and each addition needs its matching removal.
 */
#include "gui/Sizer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/Format.h"
#include "base/Utf8.h"
#include "gui/Container.h"
#include "gui/GuiPainter.h"
#include "gui/skin/CssSkin.h"
#include "gui/skin/SkinnedObject.h"
#include "render/fonts/FreetypeFont.h"

namespace {

// Marks a minimum that is not set. It is compared exactly, so nothing may be added to it: 10000
// plus margins of 5 would read as a real size of 10005.
constexpr float kUnset = 10000.0f;

struct Margins {
    float left = 0, top = 0, right = 0, bottom = 0;
    // Tells a component with CSS margins of 0 from one that has no CSS margins at all; the helpers
    // below leave the latter untouched.
    bool skinned = false;
};

Margins MarginsOf(Component* component) {
    Margins m;
    if (auto* skinned = dynamic_cast<CssSkinnedObject*>(component)) {
        m = {skinned->marginLeft, skinned->marginTop, skinned->marginRight, skinned->marginBottom, true};
    }
    return m;
}

// Adds (sign 1) or takes off (sign -1) the CSS margins of a skinned
// component to its minimum size; an unset minimum stays unset.
void AdjustMinByMargins(Component* component, float sign) {
    const Margins m = MarginsOf(component);
    if (!m.skinned) return;
    // The sum is stored in the component itself, so a call with 1 must be followed by one with -1,
    // or the margins stay in its minimum.
    if (component->minWidth != kUnset) component->minWidth += sign * (m.left + m.right);
    if (component->minHeight != kUnset) component->minHeight += sign * (m.top + m.bottom);
}

// Turns the outer rectangle a sizer assigned into the component's own box: x 10 and width 100 with
// margins 5 left and 3 right become x 15 and width 92.
void ShrinkByMargins(Component* component) {
    const Margins m = MarginsOf(component);
    if (!m.skinned) return;
    component->x += m.left;
    component->y += m.top;
    component->width -= m.left + m.right;
    component->height -= m.top + m.bottom;
}

// Item preparation: a component counts when visible (after updating its
// minimum size), a nested sizer when it has visible items (after computing
// its minimum).
bool Counts(Component* component, Sizer* nested) {
    // More than a test: callers read the minimums right after it, so it has to run before they
    // measure or add margins.
    if (component) {
        if (!component->IsVisible()) return false;
        component->UpdateMinSize();
        return true;
    }
    if (nested && nested->HasVisibleItems()) {
        nested->CalcMinSize();
        return true;
    }
    return false;
}

void DrawDebugText(float x, float y, const std::wstring& text) {
    GetGuiPainter().DrawText(GetDefaultGuiFont(), x, y, ToUTF8(text).c_str(), 1.0f);
}

}  // namespace

// ---- Sizer ---------------------------------------------------------------

void Sizer::InnerRect(int32_t& ix, int32_t& iy, int32_t& iw, int32_t& ih) const {
    // A top sizer works from 0, 0 with the container's size, a nested one from the rectangle its
    // parent stored in it. A container 200 wide with side borders of 10 gives ix 10 and iw 180.
    if (!parentSizer) {
        const float cw = container ? container->width : 0, ch = container ? container->height : 0;
        ix = int32_t(borderLeft);
        iy = int32_t(borderTop);
        iw = int32_t(cw - borderRight - borderLeft);
        ih = int32_t(ch - borderBottom - borderTop);
    } else {
        ix = int32_t(float(x) + borderLeft);
        iy = int32_t(float(y) + borderTop);
        iw = int32_t(float(width) - borderRight - borderLeft);
        ih = int32_t(float(height) - borderBottom - borderTop);
    }
}

// Appends to the container's children, so their order follows the order of the Add calls. A null
// component is accepted, which lets form rows go without a label.
void Sizer::Adopt(Component* component) {
    if (!container || !component) return;
    container->GetChildren().push_back(component);
    component->SetParent(container);
}

// Copies the container pointer as it is now and does not reach sizers already inside nested. Adopt
// needs that pointer, so a sizer created without a container must be nested before its own items
// are added. Null is not accepted.
void Sizer::Nest(Sizer* nested) {
    nested->container = container;
    nested->parentSizer = this;
}

void Sizer::DrawOwnDebug() {
    // No parent stores a rectangle in a top sizer, so its frame is taken from the container just
    // before drawing.
    if (!parentSizer && container) {
        x = 0;
        y = 0;
        width = int32_t(container->width);
        height = int32_t(container->height);
    }
    // Red: colour words hold red in the lowest byte.
    GetGuiPainter().DrawRect(
        TRect(int32_t(float(x) + GuiDrawOrigin.x), int32_t(float(y) + GuiDrawOrigin.y), width, height), 0x0000FF, 1.0f);
}

void Sizer::DrawItemDebug(Component* component) {
    if (!component || !component->IsVisible()) return;
    // GuiDrawOrigin is shared by the drawing code. It moves into the component's coordinates for
    // the nested drawing, and the same two amounts must come off again afterwards.
    const float dx = component->x + 1, dy = component->y + 1;
    GuiDrawOrigin.x += dx;
    GuiDrawOrigin.y += dy;
    component->DrawLayoutDebug();
    DrawDebugText(GuiDrawOrigin.x + 5, GuiDrawOrigin.y + 20,
                  Format(L"c %d %d", int32_t(component->minWidth), int32_t(component->minHeight)));
    GuiDrawOrigin.x -= dx;
    GuiDrawOrigin.y -= dy;
}

void Sizer::DrawNestedDebug(Sizer* nested) {
    if (!nested || !nested->HasVisibleItems()) return;
    // A nested sizer's x and y are already in container coordinates, so the origin is not moved
    // here as it is for a component. The fill is a faint blue.
    GetGuiPainter().FillRect(TRect(int32_t(float(nested->x) + GuiDrawOrigin.x + 5),
                                   int32_t(float(nested->y) + GuiDrawOrigin.y + 5), nested->width - 10,
                                   nested->height - 10),
                             0xFF0000, 0.1f);
    nested->DrawDebug();
    DrawDebugText(float(nested->x) + GuiDrawOrigin.x + 45, float(nested->y) + GuiDrawOrigin.y + 5,
                  Format(L"q %d %d", int32_t(nested->minWidth), int32_t(nested->minHeight)));
}

// ---- AlignSizer ----------------------------------------------------------

AlignSizer::~AlignSizer() { Clear(); }

// Frees the nested sizers, which this sizer owns. Components are only forgotten and remain
// children of the container.
void AlignSizer::Clear() {
    for (SizerItem& item : items) delete item.sizer;
    items.clear();
}

// Position -1 stands for the current item count, so the third item added gets 2. An explicit
// position may equal an automatic one; the stable sort in Layout then keeps the order of adding.
// Group outranks position.
void AlignSizer::Add(Component* component, int32_t position, int32_t group) {
    items.push_back({component, nullptr, position == -1 ? int32_t(items.size()) : position, group});
    Adopt(component);
}

void AlignSizer::AddSizer(Sizer* nested, int32_t position, int32_t group) {
    items.push_back({nullptr, nested, position == -1 ? int32_t(items.size()) : position, group});
    Nest(nested);
}

bool AlignSizer::HasVisibleItems() {
    for (SizerItem& item : items) {
        if (item.component && item.component->IsVisible()) return true;
        if (item.sizer && item.sizer->HasVisibleItems()) return true;
    }
    return false;
}

void AlignSizer::CalcMinSize() {
    struct Measured {
        float w, h;
    };
    std::vector<Measured> counted;
    for (SizerItem& item : items) {
        if (!Counts(item.component, item.sizer)) continue;
        if (item.component) {
            const Margins m = MarginsOf(item.component);
            // The margins go into a copy, so nothing has to be taken off the component afterwards.
            // Sums are cut to whole pixels (20.6 + 5 gives 25), while an unset size stays unset.
            const float w = item.component->minWidth, h = item.component->minHeight;
            counted.push_back({w == kUnset ? kUnset : float(int32_t(w + m.left + m.right)),
                               h == kUnset ? kUnset : float(int32_t(h + m.top + m.bottom))});
        } else {
            counted.push_back({item.sizer->minWidth, item.sizer->minHeight});
        }
    }
    float mw = -1, mh = -1;
    // Across the main axis: the largest item plus the borders.
    auto across = [&](bool heights, float start, float borders) {
        float result = start;
        for (const Measured& m : counted) {
            const float v = heights ? m.h : m.w;
            // A single unset item makes the whole axis unset, since no meaningful largest size
            // exists.
            if (v == kUnset) return kUnset;
            result = std::max(result, v + borders);
        }
        return result == kUnset ? 0.0f : result;
    };
    // Along it: the sum, from the borders.
    auto along = [&](bool heights, float start) {
        float result = start;
        for (const Measured& m : counted) {
            const float v = heights ? m.h : m.w;
            if (v == kUnset) return kUnset;
            result += v;
        }
        return result == kUnset ? 0.0f : result;
    };
    // Orientation 0 is a row. Items of 30 x 20 and 50 x 25 with borders of 5 on all sides give mw
    // = 10 + 30 + 50 = 90 and mh = 25 + 10 = 35.
    if (orientation == 0) {
        mh = across(true, -1, borderTop + borderBottom);
        mw = along(false, borderLeft + borderRight);
    } else {
        mh = along(true, borderTop + borderBottom);
        mw = across(false, 0, borderLeft + borderRight);
    }
    minWidth = mw == -1 ? kUnset : mw;
    // A row without counted items still has mh at -1, which becomes unset here. An empty column
    // reports width 0 instead, because its search starts from 0.
    minHeight = mh == -1 ? kUnset : mh;
}

void AlignSizer::Layout() {
    struct Placed {
        SizerItem* item;
        bool fixed = false;
        float size = 0;
    };
    std::vector<Placed> placed;
    for (SizerItem& item : items) {
        if (!Counts(item.component, item.sizer)) continue;
        // The sharing below must see outer sizes, so the margins stay in the minimum until the
        // item has been placed.
        if (item.component) AdjustMinByMargins(item.component, 1);
        placed.push_back({&item});
    }
    // Sorts pointers to the items, not the items themselves, so NextComponent still sees the order
    // of adding.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.item->group != b.item->group) return a.item->group < b.item->group;
        return a.item->position < b.item->position;
    });
    int32_t ix, iy, iw, ih;
    InnerRect(ix, iy, iw, ih);
    const bool row = orientation == 0;
    int32_t space = row ? iw : ih;
    int32_t m = int32_t(placed.size());
    auto mainMin = [row](const SizerItem& item) {
        if (item.component) return row ? item.component->minWidth : item.component->minHeight;
        return row ? item.sizer->minWidth : item.sizer->minHeight;
    };
    // Each pass fixes at most one item, one whose minimum is below the equal share, and gives what
    // it leaves over to the others. Space 300 with minimums 50, unset and 120: the share is 100,
    // so 50 is fixed; 250 / 2 = 125, so 120 is fixed; the unset item gets the remaining 130. An
    // item whose minimum reaches the share stays open and receives just the share.
    for (bool fixedOne = true; fixedOne;) {
        fixedOne = false;
        const int32_t share = m ? space / m : space;
        for (Placed& p : placed) {
            if (p.fixed) continue;
            const float minimum = mainMin(*p.item);
            if (minimum == kUnset || minimum >= float(share)) continue;
            p.fixed = true;
            p.size = minimum;
            space -= int32_t(minimum);
            --m;
            if (p.item->component) (row ? p.item->component->width : p.item->component->height) = minimum;
            fixedOne = true;
            // The share is out of date once an item is fixed, so the search starts over with the
            // new space and count.
            break;
        }
    }
    // Whole-pixel division: 100 over three open items gives 33 each and leaves one pixel unused at
    // the end. With no open item the share is not used, and the test only avoids dividing by zero.
    const int32_t share = m ? space / m : space;
    int32_t offset = 0;
    for (Placed& p : placed) {
        const float size = p.fixed ? p.size : float(share);
        GuiRect rect = row ? GuiRect{float(ix + offset), float(iy), size, float(ih)}
                           : GuiRect{float(ix), float(iy + offset), float(iw), size};
        if (Component* component = p.item->component) {
            // The outer rectangle comes first because ShrinkByMargins works on the stored position
            // and size; ApplyStyle comes last so that it runs on the final box.
            component->SetRect(rect);
            AdjustMinByMargins(component, -1);
            ShrinkByMargins(component);
            component->ApplyStyle();
        } else {
            Sizer* nested = p.item->sizer;
            nested->x = int32_t(rect.x);
            nested->y = int32_t(rect.y);
            nested->width = int32_t(rect.width);
            nested->height = int32_t(rect.height);
            // The nested sizer reads these four fields to find its own area, so they must be
            // stored before this call.
            nested->Layout();
        }
        offset += p.fixed ? int32_t(p.size) : share;
    }
}

void AlignSizer::DrawDebug() {
    DrawOwnDebug();
    for (SizerItem& item : items) DrawItemDebug(item.component);
    // A second pass, so the tint of nested sizers lies over the components.
    for (SizerItem& item : items) DrawNestedDebug(item.sizer);
}

// Follows the order of adding, not the sorted layout order. After the last item the search goes on
// in the parent sizer, behind this one.
Component* AlignSizer::NextComponent(Component* component) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].component != component) continue;
        if (i + 1 < items.size()) return items[i + 1].component;
        return parentSizer ? parentSizer->NextAfterSizer(this) : nullptr;
    }
    return nullptr;
}

// ---- GridSizer -----------------------------------------------------------

GridSizer::~GridSizer() { Clear(); }

// GridCell stores the column before the row, the reverse of these parameters. Several items may
// name the same cell: they start at the same corner, and the largest minimum counts.
void GridSizer::Add(Component* component, int32_t row, int32_t column, int32_t flags) {
    cells.push_back({column, row, flags, component, nullptr});
    Adopt(component);
}

void GridSizer::AddSizer(Sizer* nested, int32_t row, int32_t column, int32_t flags) {
    cells.push_back({column, row, flags, nullptr, nested});
    Nest(nested);
}

void GridSizer::Clear() {
    for (GridCell& cell : cells) delete cell.sizer;
    cells.clear();
}

// Unlike Clear, also gets rid of the cells' components. Each one leaves its parent's child list
// before it is handed to DeleteComponentLater, so the container no longer lists it. Components
// inside nested sizers are not touched by this loop.
void GridSizer::ClearAndDestroy() {
    for (GridCell& cell : cells) {
        delete cell.sizer;
        if (Component* component = cell.component) {
            if (Container* owner = component->GetParent()) owner->RemoveChild(component);
            DeleteComponentLater(component);
        }
    }
    cells.clear();
}

void GridSizer::ToSingleColumn() {
    int32_t columns = 0;
    for (const GridCell& cell : cells) columns = std::max(columns, cell.column + 1);
    for (GridCell& cell : cells) {
        // Keeps reading order, row by row: with two columns, row 0 column 1 becomes row 1, and row
        // 1 column 1 becomes row 3. The column count must be known before this loop, which sets
        // the columns to 0.
        cell.row = columns * cell.row + cell.column;
        cell.column = 0;
    }
}

bool GridSizer::HasVisibleItems() {
    for (GridCell& cell : cells) {
        if (cell.component && cell.component->IsVisible()) return true;
        if (cell.sizer && cell.sizer->HasVisibleItems()) return true;
    }
    return false;
}

// Gives a row's place among the row numbers in use, so gaps take no space: rows 0, 5 and 9 become
// 0, 1 and 2. It needs rowNumbers sorted and without duplicates, as Measure leaves them.
int32_t GridSizer::Table::RowIndex(int32_t row) const {
    return int32_t(std::lower_bound(rowNumbers.begin(), rowNumbers.end(), row) - rowNumbers.begin());
}

// Collects the counted cells and the minimum of each column and row. It returns with the margins
// still added to the components' minimums: CalcMinSize takes them off at once, Layout while
// placing each one.
void GridSizer::Measure(Table& table) {
    int32_t columns = 1;
    for (GridCell& cell : cells) {
        if (!Counts(cell.component, cell.sizer)) continue;
        if (cell.component) AdjustMinByMargins(cell.component, 1);
        table.counted.push_back(&cell);
        columns = std::max(columns, cell.column + 1);
        table.rowNumbers.push_back(cell.row);
    }
    std::sort(table.rowNumbers.begin(), table.rowNumbers.end());
    table.rowNumbers.erase(std::unique(table.rowNumbers.begin(), table.rowNumbers.end()), table.rowNumbers.end());
    // At least one column and one row exist, so a grid with nothing visible measures 0 by 0.
    // Columns are not compacted as rows are: an unused one in between keeps minimum 0 and shares
    // the free space in Layout.
    table.columnMin.assign(size_t(columns), 0);
    table.rowMin.assign(std::max<size_t>(1, table.rowNumbers.size()), 0);
    for (const GridCell* cell : table.counted) {
        const float w = cell->component ? cell->component->minWidth : cell->sizer->minWidth;
        const float h = cell->component ? cell->component->minHeight : cell->sizer->minHeight;
        float& column = table.columnMin[size_t(cell->column)];
        float& row = table.rowMin[size_t(table.RowIndex(cell->row))];
        // kUnset exceeds ordinary minimums and survives the cut to whole pixels, so one unset cell
        // makes its whole column unset; the row below works the same way.
        column = std::max(column, float(int32_t(w)));
        row = std::max(row, float(int32_t(h)));
    }
}

void GridSizer::CalcMinSize() {
    Table table;
    Measure(table);
    for (const GridCell* cell : table.counted)
        if (cell->component) AdjustMinByMargins(cell->component, -1);
    auto sum = [](const std::vector<float>& mins) {
        float total = 0;
        for (float v : mins) {
            if (v == kUnset) return kUnset;
            total += v;
        }
        return total;
    };
    minWidth = sum(table.columnMin);
    minHeight = sum(table.rowMin);
}

void GridSizer::Layout() {
    Table table;
    Measure(table);
    int32_t ix, iy, iw, ih;
    InnerRect(ix, iy, iw, ih);
    // Unset minimums count as 0; the space left over goes in equal parts to
    // the columns (rows) without a minimum.
    auto sizes = [](std::vector<float> mins, int32_t space) {
        int32_t open = 0;
        float left = float(space);
        for (float& v : mins) {
            if (v == kUnset) v = 0;
            left -= v;
            if (v == 0) ++open;
        }
        // The lower limit of 1 avoids dividing by zero when all have a minimum; the space left
        // over then stays unused at the end.
        const float part = float(int32_t(left) / std::max(1, open));
        // Holds one entry more than mins, so the difference of neighbours is a size. Space 300
        // with minimums 80, unset and 40 leaves 180 for the open column and gives starts 0, 80,
        // 260 and 300.
        std::vector<float> starts{0};
        for (float& v : mins) {
            if (v == 0) v = part;
            starts.push_back(starts.back() + v);
        }
        return starts;
    };
    const std::vector<float> columnStart = sizes(table.columnMin, iw);
    const std::vector<float> rowStart = sizes(table.rowMin, ih);
    for (const GridCell* cell : table.counted) {
        const size_t c = size_t(cell->column), r = size_t(table.RowIndex(cell->row));
        const float cx = float(ix) + columnStart[c], cy = float(iy) + rowStart[r];
        const float cw = columnStart[c + 1] - columnStart[c], ch = rowStart[r + 1] - rowStart[r];
        if (Sizer* nested = cell->sizer) {
            nested->x = int32_t(cx);
            nested->y = int32_t(cy);
            nested->width = int32_t(cw);
            nested->height = int32_t(ch);
            nested->Layout();
            continue;
        }
        Component* component = cell->component;
        // A component gets no more than its minimum, at the cell's top left corner: 80 x 20 in a
        // cell of 120 x 40 stays 80 x 20. An unset minimum of 10000 exceeds usual cells, so that
        // component fills its cell. Nested sizers above take the whole cell.
        component->SetRect({cx, cy, std::min(cw, component->minWidth), std::min(ch, component->minHeight)});
        if (MarginsOf(component).skinned) {
            // SetRect above used the minimum with margins, so the box is still the outer one. The
            // minimum has to lose its margins before the last two lines use it to limit the
            // shrunken box.
            AdjustMinByMargins(component, -1);
            ShrinkByMargins(component);
            component->width = std::min(component->width, component->minWidth);
            component->height = std::min(component->height, component->minHeight);
        }
        component->ApplyStyle();
    }
}

void GridSizer::DrawDebug() {
    DrawOwnDebug();
    for (GridCell& cell : cells) DrawItemDebug(cell.component);
    for (GridCell& cell : cells) DrawNestedDebug(cell.sizer);
}

// ---- FormSizer -----------------------------------------------------------

FormSizer::~FormSizer() {
    // Fields and labels belong to the container's tree; only nested sizers are freed here.
    for (FormRow& row : rows) delete row.fieldSizer;
}

void FormSizer::AddRow(Component* field, Component* label) {
    rows.push_back({label, field, nullptr});
    Adopt(field);
    Adopt(label);
    // Lays out the whole form again after each added row, so callers need no Layout call of their
    // own.
    Layout();
}

void FormSizer::AddSizerRow(Sizer* field, Component* label) {
    rows.push_back({label, nullptr, field});
    Nest(field);
    Adopt(label);
    Layout();
}

void FormSizer::Layout() {
    // With nothing to divide the layout ends here, before minimums are refreshed, so rows can be
    // added to a container that has no size yet.
    if (!container || container->width == 0 || container->height == 0) return;
    int32_t rx, ry, rw, rh;
    if (parentSizer) {
        rx = x, ry = y, rw = width, rh = height;
    } else {
        rx = 0, ry = 0, rw = int32_t(container->width), rh = int32_t(container->height);
    }
    rx += padding;
    ry += padding;
    rw -= 2 * padding;
    rh -= 2 * padding;
    std::vector<FormRow*> counted;
    float total = 1;
    for (FormRow& row : rows) {
        bool counts = false;
        float fieldMin = 0;
        if (row.field) {
            row.field->UpdateMinSize();
            counts = row.field->IsVisible();
            fieldMin = row.field->minHeight;
        } else if (row.fieldSizer) {
            row.fieldSizer->CalcMinSize();
            counts = row.fieldSizer->HasVisibleItems();
            fieldMin = row.fieldSizer->minHeight;
        }
        if (row.label) row.label->UpdateMinSize();
        if (!counts) continue;
        total = float(int32_t(total + float(gap) + (fieldMin == kUnset ? 0 : fieldMin)));
        counted.push_back(&row);
    }
    // No column count below 1, and none from an empty inner height.
    const int32_t wanted = rh > 0 ? int32_t(std::ceil(total / float(rh))) : 1;
    int32_t columns = std::max(1, std::min(std::max(1, maxColumns), wanted));
    const int32_t columnWidth = rw / columns;
    int32_t cx = rx, cy = ry;
    for (FormRow* row : counted) {
        const float fieldMin = row->field ? row->field->minHeight : row->fieldSizer->minHeight;
        const int32_t rowHeight = fieldMin == kUnset ? 30 : int32_t(fieldMin);
        if (cy + rowHeight >= rh && columns > 1) {
            cy = ry;
            cx += columnWidth;
            // From here on columns counts those still available, and the last one takes all
            // remaining rows. columnWidth was computed before the loop and must not follow this
            // change.
            --columns;
        }
        float labelX = float(cx), labelWidth = 0;
        if (Component* label = row->label) {
            label->x = float(cx);
            label->width = label->minWidth;
            label->height = label->minHeight;
            // Centres the label on the row: at cy 100 with row height 30, a label 14 high gets y
            // 115 - 7 = 108.
            label->y = float(cy + rowHeight / 2) - label->minHeight * 0.5f;
            label->ApplyStyle();
            // Read after ApplyStyle, so a width changed by the style also moves the field.
            labelWidth = label->width;
        }
        const float fieldX = row->label ? labelX + labelWidth + float(gap) : float(cx);
        // Keeps 20 pixels free at the right of the column: width 200, label 50 and gap 10 put the
        // field 60 in with width 120, ending at 180.
        const float fieldWidth =
            row->label ? float(columnWidth) - 20 - labelWidth - float(gap) : float(columnWidth - 20);
        if (Component* field = row->field) {
            field->SetRect({fieldX, float(cy), fieldWidth, float(rowHeight)});
            field->ApplyStyle();
        } else {
            Sizer* nested = row->fieldSizer;
            nested->x = int32_t(fieldX);
            nested->y = cy;
            nested->width = int32_t(fieldWidth);
            nested->height = rowHeight;
            nested->Layout();
        }
        cy += rowHeight + gap;
    }
}

void FormSizer::DrawDebug() {
    DrawOwnDebug();
    for (FormRow& row : rows) {
        // DrawItemDebug accepts null, so rows without a label or with a nested sizer need no test.
        DrawItemDebug(row.label);
        DrawItemDebug(row.field);
    }
}
