#pragma once
// The list providers of the tools panels: data objects (plain, or filtered
// by a search text with the matches highlighted and condition and value
// marks), the sound items with the bus and mixer trees, and the recorded Lua
// errors; and the callback runners the panels share.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/model/QulObjRef.h"
#include "gui/widgets/ListBox.h"

class TextBox;
class TSoundItem;
namespace soundengine {
class AudioBus;
class AudioMixer;
}  // namespace soundengine

// Each callback in order; an empty entry throws std::bad_function_call.
void InvokeAll(const std::vector<std::function<void()>>& callbacks);
void InvokeAllWithInt(const std::vector<std::function<void(int32_t)>>& callbacks, int32_t value);
void InvokeAllWithRef(const std::vector<std::function<void(TQulObjRef)>>& callbacks, TQulObjRef ref);

// The number a value row shows: the integer, with two decimals of the float
// when its fraction is above 0.01.
std::string FormatValueMark(int32_t valueInt, float valueFloat);
// The search match ranges of a name (byte offsets, end exclusive):
// overlapping occurrences each give one.
struct MatchRange {
    size_t start = 0, end = 0;
    bool operator==(const MatchRange&) const = default;
};
// Whether the name holds the search text without regard to ASCII case.
bool NameMatchesSearch(const std::string& name, const std::string& search);
std::vector<MatchRange> FindMatchRanges(const std::string& name, const std::string& search);

// The icons of a condition row, drawn in this order at one point: a plain
// variable's stored value; for a condition made of others its evaluated
// value with the link mark over it.
std::vector<const std::string*> ConditionIcons(const TQulObjRef& condition);

class QulObjProvider : public DataProvider {
public:
    QulObjProvider();
    int64_t GetCount() override { return int64_t(rows.size()); }
    const char* GetItemText(int64_t index) override;
    void MoveItem(int64_t, int64_t) override {}
    void SetItemText(int64_t, const std::string&) override {}
    void DrawItemOverlay(const GuiRect& rect, int64_t index, ItemStyle& style, bool selected, bool hovered) override;
    void OnSelectionChanged(const std::vector<int64_t>&) override {}
    void SetObjects(const TObjectList& objects);

    int32_t currentIndex = -1;
    std::vector<TQulObjRef> rows;

private:
    std::string text;
};

class SearchableQulObjProvider : public DataProvider {
public:
    SearchableQulObjProvider();
    int64_t GetCount() override { return int64_t(rows.size()); }
    const char* GetItemText(int64_t index) override;
    void MoveItem(int64_t, int64_t) override {}
    void SetItemText(int64_t, const std::string&) override {}
    void DrawItemOverlay(const GuiRect& rect, int64_t index, ItemStyle& style, bool selected, bool hovered) override;
    void OnSelectionChanged(const std::vector<int64_t>& selection) override;
    void DrawItem(int64_t index, const GuiRect& rect, ItemStyle& style, bool hovered, bool selected, float textX,
                  float textY, TextCache* cache) override;
    bool HasCustomDraw() override { return true; }

    // Refills the rows with the objects whose names hold the box's text.
    void SetObjects(const TObjectList& objects, TextBox* search = nullptr);
    // The object of a row; empty outside the rows.
    TQulObjRef RowObject(int64_t index) const;

    std::vector<std::function<void(TQulObjRef)>> selectionCallbacks;
    int32_t markedIndex = -1;
    std::vector<TQulObjRef> rows;
    std::vector<std::vector<MatchRange>> matchRanges;

private:
    std::string text;
};

// Rows: the sound items, then the bus trees, then the mixer trees. The row
// texts and icons are taken while the refresh holds the sound locks, so a
// node the audio thread frees afterwards is never read when rows are drawn.
class SoundDataProvider : public DataProvider {
public:
    SoundDataProvider();
    int64_t GetCount() override { return int64_t(texts.size()); }
    const char* GetItemText(int64_t index) override;
    void MoveItem(int64_t, int64_t) override {}
    void SetItemText(int64_t, const std::string&) override {}
    void DrawItemOverlay(const GuiRect& rect, int64_t index, ItemStyle& style, bool selected, bool hovered) override;
    void OnSelectionChanged(const std::vector<int64_t>&) override {}

    void Clear();
    void AddBusTree(soundengine::AudioBus* bus, int32_t depth);
    void AddMixerTree(soundengine::AudioMixer* mixer, int32_t depth);
    // Composes every row's text from the nodes and forgets the nodes.
    // The caller holds the locks the nodes live under.
    void TakeRows();

    std::vector<TSoundItem*> sounds;
    std::vector<soundengine::AudioBus*> buses;
    std::vector<soundengine::AudioMixer*> mixers;
    std::vector<int32_t> depths;
    // What the rows show (one text per row) and each sound row's playback
    // state (2 playing, 1 paused, 0 stopped).
    std::vector<std::string> texts;
    std::vector<int32_t> states;
};

std::string SoundItemRowText(TSoundItem& item);
std::string BusRowText(soundengine::AudioBus& bus, int32_t depth);
std::string MixerRowText(soundengine::AudioMixer& mixer, int32_t depth);

class ExceptionsProvider : public DataProvider {
public:
    ExceptionsProvider();
    int64_t GetCount() override;
    const char* GetItemText(int64_t index) override;
    void MoveItem(int64_t, int64_t) override {}
    void SetItemText(int64_t, const std::string&) override {}
    void OnSelectionChanged(const std::vector<int64_t>& selection) override;

    std::vector<std::function<void(int32_t)>> selectionCallbacks;
};
