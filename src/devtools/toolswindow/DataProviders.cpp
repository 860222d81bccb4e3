/*
 * Supplies the rows of the tools window's lists: game objects, searchable objects, sounds with
 * their buses and mixers, and Lua exceptions. Providers hold the rows, answer GetItemText for an
 * index, and add icons or values in DrawItemOverlay; selections go out through the InvokeAll
 * helpers. The object lists are replaced by SetObjects. The sound list is filled with pointers and
 * then turned into text by TakeRows, while the exception list reads the global LuaExceptions
 * directly.
 */
#include "devtools/toolswindow/DataProviders.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "audio/manager/SoundBase.h"
#include "audio/manager/SoundManager.h"
#include "audio/soundengine/AudioBus.h"
#include "audio/soundengine/AudioBusPlayer.h"
#include "audio/soundengine/AudioMixer.h"
#include "base/Format.h"
#include "base/Utf8.h"
#include "data/edit/GameOperations.h"
#include "data/game/GameNames.h"
#include "devtools/debuglink/LuaDebugger.h"
#include "devtools/toolswindow/DevTools.h"
#include "gui/GuiPainter.h"
#include "gui/skin/Colour.h"
#include "gui/skin/CssSkin.h"
#include "gui/widgets/TextBox.h"
#include "render/fonts/FreetypeFont.h"

// The vector is walked in place, so a callback must not add to it or remove from it during the
// call. An empty std::function would throw std::bad_function_call. The two variants below work
// alike.
void InvokeAll(const std::vector<std::function<void()>>& callbacks) {
    for (const auto& call : callbacks) call();
}

void InvokeAllWithInt(const std::vector<std::function<void(int32_t)>>& callbacks, int32_t value) {
    for (const auto& call : callbacks) call(value);
}

void InvokeAllWithRef(const std::vector<std::function<void(TQulObjRef)>>& callbacks, TQulObjRef ref) {
    for (const auto& call : callbacks) call(ref);
    // Released only after the last callback, since each of them is handed this reference.
    ref.Release();
}

// Joins the whole number and the sign of valueInt with two decimals from the fraction of
// valueFloat: 12 and 12.25 give "12.25", 3 and 0 give "3". The text is written backwards from the
// end of the buffer, which is why the last decimal comes first.
std::string FormatValueMark(int32_t valueInt, float valueFloat) {
    char buffer[11];
    int p = 10;
    buffer[p] = 0;
    const double f = std::fabs(double(valueFloat) - std::trunc(double(valueFloat)));
    // Fractions up to 0.01 count as none. Digits are cut off, not rounded: for 0.25, int(25) % 10
    // gives the 5 and int(2.5) % 10 the 2.
    if (f > 0.01) {
        buffer[--p] = char('0' + int(f * 100) % 10);
        buffer[--p] = char('0' + int(f * 10) % 10);
        buffer[--p] = '.';
    }
    const int firstDigit = p;
    // Built in 64 bits so that the smallest int has an absolute value too.
    int64_t magnitude = std::llabs(int64_t(valueInt));
    // The test of p keeps the writes inside the buffer, as the decimals may already have taken
    // three places.
    while (magnitude > 0 && p > 0) {
        buffer[--p] = char('0' + magnitude % 10);
        magnitude /= 10;
    }
    if (valueInt < 0 && p > 0) buffer[--p] = '-';
    // Zero yields no digit in the loop, so p has not moved and one '0' is added; this gives "0" or
    // "0.25" instead of an empty whole part.
    if (p == firstDigit && p > 0) buffer[--p] = '0';
    return std::string(buffer + p);
}

// Looks for the search text anywhere in the name, ignoring case, byte by byte as the current C
// locale defines it. An empty search matches every name.
bool NameMatchesSearch(const std::string& name, const std::string& search) {
    if (search.empty()) return true;
    if (search.size() > name.size()) return false;
    for (size_t at = 0; at + search.size() <= name.size(); ++at) {
        size_t k = 0;
        // The casts to unsigned char are needed because tolower is undefined for negative values,
        // which the bytes of UTF-8 letters can be where char is signed.
        while (k < search.size() && std::tolower(static_cast<unsigned char>(name[at + k])) ==
                                        std::tolower(static_cast<unsigned char>(search[k])))
            ++k;
        if (k == search.size()) return true;
    }
    return false;
}

std::vector<MatchRange> FindMatchRanges(const std::string& name, const std::string& search) {
    // An empty search would match at every byte and cut the names into
    // single bytes when drawn: it records nothing.
    std::vector<MatchRange> ranges;
    if (search.empty()) return ranges;
    // Unlike NameMatchesSearch, this compares case exactly, so a row can match the search and
    // still have no range to highlight. Stepping by one byte also finds overlapping hits: "aa" in
    // "aaa" gives 0 to 2 and 1 to 3, and DrawItem skips the second.
    for (size_t at = name.find(search); at != std::string::npos; at = name.find(search, at + 1))
        ranges.push_back({at, at + search.size()});
    return ranges;
}

namespace {

// Where every provider icon goes, left of the row text.
void DrawIcon(const GuiRect& rect, ItemStyle& style, const std::string& name) {
    // Without a skin there are no images to draw. With a left padding of 24, the icon starts 4
    // pixels inside the row.
    if (!GuiSkin) return;
    GuiSkin->DrawImage(float(int32_t(rect.x - 20 + style.paddingLeft)), rect.y + style.paddingTop, name, 0xFFFFFF);
}

void MakeRoomForIcons(DataProvider& provider) {
    if (provider.owner) provider.owner->paddingLeft = 24;
}

// The pointer returned leads into the caller's string and holds until that string changes. For the
// providers this means until their next GetItemText, so a caller that needs the text longer must
// copy it.
const char* NameOf(const TQulObjRef& ref, std::string& text) {
    text = ref.IsEmpty() ? std::string() : std::string(ref.GetName().CStr());
    return text.c_str();
}

}  // namespace

// ---- QulObjProvider

QulObjProvider::QulObjProvider() {
    reorderable = false;
    editable = false;
    filtered = false;
}

const char* QulObjProvider::GetItemText(int64_t index) {
    if (index < 0 || index >= int64_t(rows.size())) return "";
    return NameOf(rows[size_t(index)], text);
}

void QulObjProvider::DrawItemOverlay(const GuiRect& rect, int64_t index, ItemStyle& style, bool, bool) {
    // Done for every row and not just the one with the icon, so that all texts start at the same
    // place.
    MakeRoomForIcons(*this);
    static const std::string play = "play.png";
    if (index == currentIndex) DrawIcon(rect, style, play);
}

void QulObjProvider::SetObjects(const TObjectList& objects) {
    // The owner is told while the old rows still stand; without an owner the rows are replaced all
    // the same.
    if (owner) owner->InvalidateRows(-1);
    rows.assign(objects.begin(), objects.end());
}

// ---- SearchableQulObjProvider

std::vector<const std::string*> ConditionIcons(const TQulObjRef& condition) {
    // Static because the function returns pointers to these strings, which have to outlive the
    // call.
    static const std::string yes = "condition-true.png", no = "condition-false.png", linked = "condition-linked.png";
    if (condition.IsEmpty()) return {};
    // A variable condition shows its stored value with one icon. Any other is evaluated on each
    // call and gets a second icon, which marks it as linked.
    if (condition.GetBool(NameId::ConditionIsVariable)) return {condition.GetBool(NameId::ConditionValue) ? &yes : &no};
    return {EvaluateConditionRef(condition) ? &yes : &no, &linked};
}

SearchableQulObjProvider::SearchableQulObjProvider() {
    reorderable = false;
    editable = false;
    filtered = false;
}

const char* SearchableQulObjProvider::GetItemText(int64_t index) {
    if (index < 0 || index >= int64_t(rows.size())) return "";
    return NameOf(rows[size_t(index)], text);
}

// An index outside the rows, such as -1, gives an empty reference instead of a failure.
TQulObjRef SearchableQulObjProvider::RowObject(int64_t index) const {
    if (index < 0 || index >= int64_t(rows.size())) return TQulObjRef();
    return rows[size_t(index)];
}

// Keeps the objects whose names match the search box; a null box keeps them all. rows and
// matchRanges are filled in step, one entry each per object, because DrawItem looks up both by the
// same index.
void SearchableQulObjProvider::SetObjects(const TObjectList& objects, TextBox* search) {
    if (owner) owner->InvalidateRows(-1);
    rows.clear();
    matchRanges.clear();
    const std::string searchText = search ? search->GetText() : std::string();
    for (const TQulObjRef& object : objects) {
        // A reference without an object counts as having an empty name, so it is listed only while
        // the search is empty.
        const std::string name = object.Get() ? object->GetNameField().CStr() : "";
        if (!NameMatchesSearch(name, searchText)) continue;
        rows.push_back(object);
        matchRanges.push_back(FindMatchRanges(name, searchText));
    }
}

// With no row or several rows selected, the callbacks still run and receive an empty reference, so
// they learn that no single object is chosen.
void SearchableQulObjProvider::OnSelectionChanged(const std::vector<int64_t>& selection) {
    TQulObjRef chosen;
    if (selection.size() == 1 && owner) chosen = RowObject(owner->GetSelection());
    InvokeAllWithRef(selectionCallbacks, chosen);
}

// Draws the row's face, then its text in pieces, so that search hits stand out. The colour is set
// on the font object itself, so both exits after that point must restore savedColour, or later
// texts in this font would be tinted.
void SearchableQulObjProvider::DrawItem(int64_t index, const GuiRect& rect, ItemStyle& style, bool hovered,
                                        bool selected, float textX, float textY, TextCache* cache) {
    style.DrawFace(rect.x, rect.y, rect.width, rect.height, owner ? owner->IsEnabled() : true, hovered, selected, false,
                   int32_t(index));
    TFreetypeFont* font = style.font;
    if (!font) return;
    const uint32_t rowColour = uint32_t(style.GetTextColor());
    const uint32_t savedColour = font->colour;
    font->colour = index == markedIndex ? 0x6666FFu : rowColour;
    const uint32_t textColour = font->colour;
    GuiPainter& painter = GetGuiPainter();
    // A copy, because the pointer from GetItemText leads into a member that the next call
    // overwrites, and begin is used until the end of the method.
    const std::string rowText = GetItemText(index);
    const char* begin = rowText.c_str();
    const bool hasRanges = index >= 0 && index < int64_t(matchRanges.size()) && !matchRanges[size_t(index)].empty();
    if (!hasRanges) {
        const bool hasEntry = index >= 0 && index < int64_t(matchRanges.size());
        // The cache is used only for a row without an entry in matchRanges; rows filled by
        // SetObjects have one, even if it is empty.
        painter.DrawTextRun(*font, textX, textY, begin, begin + rowText.size(), 1.0f,
                            hasEntry || !cache ? nullptr : cache->Prepare());
        font->colour = savedColour;
        return;
    }
    // p counts the bytes already drawn and h their width in pixels. For "Open Door" and the range
    // 5 to 7, "Open " is drawn first, then the box and "Do" at its width, and the rest "or" after
    // the loop.
    size_t p = 0;
    float h = 0;
    for (const MatchRange& range : matchRanges[size_t(index)]) {
        // The ranges were found when the list was filled, and the name may have become shorter
        // since, so a range past the end is skipped. So is one that starts inside text already
        // drawn.
        if (range.end > rowText.size() || range.start < p) continue;
        if (p < range.start)
            painter.DrawTextRun(*font, textX + h, textY, begin + p, begin + range.start, 1.0f, nullptr);
        const float a = p < range.start ? float(font->GetRangeWidth(begin + p, begin + range.start)) : 0.0f;
        const float b = float(font->GetRangeWidth(begin + range.start, begin + range.end));
        painter.FillRect(TRect(int32_t(textX + h + a), int32_t(rect.y), int32_t(b), int32_t(rect.height)), 0x1EE5,
                         0.5f);
        font->colour = LerpColor(0x1EE5, textColour, 0.5f) & 0xFFFFFF;
        painter.DrawTextRun(*font, textX + h + a, textY, begin + range.start, begin + range.end, 1.0f, nullptr);
        // Back to textColour and not rowColour, so the rest of a marked row keeps its mark.
        font->colour = textColour;
        h += a + b;
        p = range.end;
    }
    if (p < rowText.size())
        painter.DrawTextRun(*font, textX + h, textY, begin + p, begin + rowText.size(), 1.0f, nullptr);
    font->colour = savedColour;
}

void SearchableQulObjProvider::DrawItemOverlay(const GuiRect& rect, int64_t index, ItemStyle& style, bool, bool) {
    // at() throws std::out_of_range for a bad index, where GetItemText would answer with an empty
    // text.
    const TQulObjRef& object = rows.at(size_t(index));
    const int32_t table = object.IsEmpty() ? -1 : object.GetObjectKey().tableId;
    const float right = float(int32_t(rect.x + rect.width));
    if (table == eConditions) {
        MakeRoomForIcons(*this);
        // A linked condition's two icons go to the same place, the link over the result.
        for (const std::string* icon : ConditionIcons(object)) DrawIcon(rect, style, *icon);
    } else if (table == eValues) {
        TFreetypeFont* font = style.font;
        if (!font) return;
        const float y = rect.y + style.paddingTop;
        GuiPainter& painter = GetGuiPainter();
        const TCountedString& stored = object.GetRawString(NameId::ValueString);
        // The first that applies is shown: the stored string, then "R" for a random value, then
        // the number. The string ends 10 pixels from the right edge, while the other two start 50
        // pixels from it.
        if (stored.GetSize() != 0) {
            const float w = float(font->GetTextWidth(stored.CStr()));
            painter.DrawText(*font, right - w - 10, y, stored.CStr(), 1.0f);
        } else if (object.GetBool(NameId::ValueRandom)) {
            painter.DrawText(*font, right - 50, y, "R", 1.0f);
        } else {
            const std::string mark =
                FormatValueMark(object.GetInt(NameId::ValueInt), object.GetFloat(NameId::ValueFloat));
            painter.DrawText(*font, right - 50, y, mark.c_str(), 1.0f);
        }
    }
}

// ---- SoundDataProvider

SoundDataProvider::SoundDataProvider() {
    reorderable = false;
    editable = false;
    filtered = false;
}

const char* SoundDataProvider::GetItemText(int64_t index) {
    if (index < 0 || index >= int64_t(texts.size())) return "";
    return texts[size_t(index)].c_str();
}

void SoundDataProvider::DrawItemOverlay(const GuiRect& rect, int64_t index, ItemStyle& style, bool, bool) {
    MakeRoomForIcons(*this);
    if (index < 0 || index >= int64_t(states.size())) return;
    static const std::string play = "play.png", pause = "pause.png", stop = "stop.png";
    const int32_t state = states[size_t(index)];
    // Buses and mixers carry the state -1 and get no icon, but their texts are indented like those
    // of the sounds.
    if (state < 0) return;
    DrawIcon(rect, style, state == 2 ? play : state == 1 ? pause : stop);
}

// Drops the collected pointers and depths but leaves texts and states, which the list goes on
// showing.
void SoundDataProvider::Clear() {
    sounds.clear();
    buses.clear();
    mixers.clear();
    depths.clear();
}

// Adds a bus and then its children, so each subtree follows its parent directly. depths is shared
// with the mixers and TakeRows expects the bus depths first, so all buses must be added before the
// first mixer. The recursion ends only if the children form a tree without cycles.
void SoundDataProvider::AddBusTree(soundengine::AudioBus* bus, int32_t depth) {
    if (!bus) return;
    buses.push_back(bus);
    depths.push_back(depth);
    for (soundengine::AudioBus* child : bus->children) AddBusTree(child, depth + 1);
}

void SoundDataProvider::AddMixerTree(soundengine::AudioMixer* mixer, int32_t depth) {
    if (!mixer) return;
    mixers.push_back(mixer);
    depths.push_back(depth);
    for (soundengine::AudioMixer* child : mixer->children) AddMixerTree(child, depth + 1);
}

namespace {

// Three spaces a level; deeper trees than the buffer holds stop indenting.
std::wstring Indentation(int32_t depth) {
    constexpr int32_t kBufferLength = 29;
    // Depth 2 gives 6 spaces and depth 9 gives 27, which is also the limit for anything deeper. A
    // negative depth gives none.
    const int32_t spaces = std::max(0, std::min(depth * 3, kBufferLength - 2));
    return std::wstring(size_t(spaces), L' ');
}

}  // namespace

// The second number is the volume after mixer and fade: 0.8 with a mixer gain of 0.5 and a fade
// factor of 0.5 shows 0.20. Items of another type, or without a mixer, use 1 for what is lacking.
// Times are shown in seconds.
std::string SoundItemRowText(TSoundItem& item) {
    float mixerFactor = 1.0f, fadeFactor = 1.0f;
    if (auto* played = dynamic_cast<TFFMPEGSoundItem*>(&item)) {
        mixerFactor = played->mixer ? played->mixer->effectiveGain : 1.0f;
        fadeFactor = played->fadeFactor;
    }
    std::wstring text = Format(L"%s %.2f %.2f %.1f %.1f %s %s ", item.name.c_str(), double(item.volume),
                               double(item.volume * mixerFactor * fadeFactor), double(item.GetOffsetMs()) / 1000.0,
                               double(item.GetDurationMs()) / 1000.0, item.IsLooping() ? L" loop" : L"",
                               item.finished ? L"through" : L"");
    if (item.fading)
        text += Format(L"%f %d/%d %f", double(item.fadeTarget), item.fadeElapsedMs, item.fadeDurationMs,
                       double(fadeFactor));
    return ToUTF8(text);
}

std::string BusRowText(soundengine::AudioBus& bus, int32_t depth) {
    const std::wstring name = UTF8ToWide(bus.name.c_str());
    int64_t positionMs = 0, durationMs = 0;
    // Only a bus for which playback times are available gets the last two columns; 61500 ms shows
    // as 61.5.
    if (soundengine::SourceBusPlayback(bus, positionMs, durationMs))
        return ToUTF8(Format(L"%s%s %.2f %.2f %.2f %.2f %.1f %.1f", Indentation(depth).c_str(), name.c_str(),
                             double(bus.gain), double(bus.pitchFactor), double(bus.effectiveHpf),
                             double(bus.effectiveLpf), double(positionMs) / 1000.0, double(durationMs) / 1000.0));
    return ToUTF8(Format(L"%s%s %.2f %.2f %.2f %.2f", Indentation(depth).c_str(), name.c_str(), double(bus.gain),
                         double(bus.pitchFactor), double(bus.effectiveHpf), double(bus.effectiveLpf)));
}

std::string MixerRowText(soundengine::AudioMixer& mixer, int32_t depth) {
    const std::wstring name = UTF8ToWide(mixer.name.c_str());
    return ToUTF8(Format(L"%sMixer: %s %.2f %.2f %.2f %.2f", Indentation(depth).c_str(), name.c_str(),
                         double(mixer.effectiveGain), double(mixer.effectivePitch), double(mixer.effectiveHpf),
                         double(mixer.effectiveLpf)));
}

// Turns the collected pointers into texts and states, one of each per row, in the order sounds,
// buses, mixers. The pointers are followed here, so the caller must still hold the locks that keep
// the objects alive, and sounds must contain no null. Since the pointers are dropped at the end,
// they have to be collected again before the next call.
void SoundDataProvider::TakeRows() {
    texts.clear();
    states.clear();
    for (TSoundItem* item : sounds) {
        texts.push_back(SoundItemRowText(*item));
        states.push_back(item->IsPlaying() ? 2 : item->paused ? 1 : 0);
    }
    for (size_t i = 0; i < buses.size(); ++i) {
        texts.push_back(BusRowText(*buses[i], depths[i]));
        states.push_back(-1);
    }
    for (size_t i = 0; i < mixers.size(); ++i) {
        // Mixer depths follow those of the buses: with 3 buses, mixer 0 finds its depth at index
        // 3.
        texts.push_back(MixerRowText(*mixers[i], depths[buses.size() + i]));
        states.push_back(-1);
    }
    // Only the texts outlive the locks.
    Clear();
}

// ---- ExceptionsProvider

ExceptionsProvider::ExceptionsProvider() {
    reorderable = false;
    editable = false;
    filtered = false;
}

// Counted afresh on each call, so new exceptions appear without the provider being refilled.
int64_t ExceptionsProvider::GetCount() { return int64_t(LuaExceptions.size()); }

const char* ExceptionsProvider::GetItemText(int64_t index) {
    if (index < 0 || index >= int64_t(LuaExceptions.size())) return "";
    // Points into the global list's entry, so it holds only as long as that entry is neither
    // changed nor moved.
    return LuaExceptions[size_t(index)].message.c_str();
}

void ExceptionsProvider::OnSelectionChanged(const std::vector<int64_t>& selection) {
    // An empty selection or -1 is not passed on, so the callbacks do not hear of a cleared
    // selection. Of several selected rows, only the first is reported.
    if (!selection.empty() && selection.front() != -1) InvokeAllWithInt(selectionCallbacks, int32_t(selection.front()));
}
