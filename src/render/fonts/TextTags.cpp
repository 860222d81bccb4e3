/*
 * Turns the content of markup tags into tag objects, which write colour, motion, fading and
 * clipping into per-glyph effect records. CreateTextTag picks the class, Parse reads the
 * parameters, and ApplyToGlyphs maps the tag's character range to the visible positions of a run
 * through CoveredPositions. Grouped effects go through ForEachGroup, which numbers words or
 * letters so that their timing can be staggered. In word grouping it reads the tables that
 * SplitUnits fills, so SplitUnits has to run first. Transition listeners sit in one list shared by
 * the tags.
 */
#include "render/fonts/TextTags.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/Easing.h"
#include "base/Log.h"
#include "base/Noise.h"
#include "base/Utf8.h"

namespace {

// The index in this table is the kind that ApplyToGlyphs tests, so the order is fixed: 0 to 4
// move, 5 to 9 slide, then fade, wipe and scale. Slides follow the order of the moves, which lets
// kind % 5 pick the direction: SlideLeft is 7, and 7 % 5 = 2 is MoveLeft's row.
const wchar_t* const kTransitionKinds[] = {L"MoveUp",  L"MoveDown",  L"MoveLeft",  L"MoveRight",  L"MoveRandom",
                                           L"SlideUp", L"SlideDown", L"SlideLeft", L"SlideRight", L"SlideRandom",
                                           L"Fade",    L"Wipe",      L"Scale"};
// The index goes to GetEaseFunction and is also what a numeric ease= parameter means, so entries
// may not change places. Each curve takes three, In, Out and InOut, which puts QuadOut at 22.
const wchar_t* const kEasings[] = {
    L"BackIn",       L"BackOut",    L"BackInOut", L"BounceIn",    L"BounceOut",  L"BounceInOut", L"CircIn",
    L"CircOut",      L"CircInOut",  L"CubicIn",   L"CubicOut",    L"CubicInOut", L"ElasticIn",   L"ElasticOut",
    L"ElasticInOut", L"LinearIn",   L"LinearOut", L"LinearInOut", L"NoneIn",     L"NoneOut",     L"NoneInOut",
    L"QuadIn",       L"QuadOut",    L"QuadInOut", L"QuartIn",     L"QuartOut",   L"QuartInOut",  L"QuintIn",
    L"QuintOut",     L"QuintInOut", L"SineIn",    L"SineOut",     L"SineInOut"};

float ReadNumber(const std::wstring& text) { return std::strtof(WideToUTF8(text).c_str(), nullptr); }

// Grouping words shared by effect and transition tags; -1 for another word.
int32_t GroupingOf(const std::wstring& word) {
    if (word == L"wt") return 0;
    if (word == L"ww") return 1;
    if (word == L"lw") return 2;
    return -1;
}

// The centre x of the quads a group's span covers: the tag's whole range
// (grouping 0), the current word (1) or the current letter (2).
void SpanEdges(const std::vector<float>& quads, int32_t grouping, int32_t spanFirst, int32_t start, int32_t count,
               int32_t remaining, int32_t k, float& left, float& right) {
    int32_t a = start, b = start + count - 1;
    if (grouping == 1) {
        a = start + k;
        b = a + std::max(remaining, 1) - 1;
    } else if (grouping == 2) {
        a = b = start + k;
    }
    (void)spanFirst;
    const int32_t quadCount = int32_t(quads.size() / 8);
    a = std::clamp(a, 0, std::max(quadCount - 1, 0));
    b = std::clamp(b, a, std::max(quadCount - 1, 0));
    left = quadCount ? quads[size_t(a) * 8] : 0;
    right = quadCount ? quads[size_t(b) * 8 + 2] : 0;
}

float SpanCentre(const std::vector<float>& quads, int32_t grouping, int32_t spanFirst, int32_t start, int32_t count,
                 int32_t remaining, int32_t k) {
    float left, right;
    SpanEdges(quads, grouping, spanFirst, start, count, remaining, k, left, right);
    return (left + right) / 2;
}

std::vector<TTransitionListener>& Listeners() {
    static std::vector<TTransitionListener> listeners;
    return listeners;
}

// The word reached after walking skipped characters through the spans (the
// last word is never left).
size_t WordAfter(const std::vector<int32_t>& spans, int32_t skipped) {
    size_t word = 0;
    int32_t used = 0;
    // With spans 3 and 4, skipping 2 characters stays in word 0 and skipping 3 moves to word 1.
    // Empty spans give 0, so callers still compare the result with the table's size.
    for (int32_t j = 0; j < skipped && !spans.empty(); ++j) {
        ++used;
        if (used >= spans[word] && word + 1 < spans.size()) {
            ++word;
            used = 0;
        }
    }
    return word;
}

}  // namespace

float EaseValue(float from, float to, float t, int32_t kind) {
    // A NaN quotient (no time into a group of no duration) has not started.
    const double x = std::isnan(t) ? 0.0 : std::clamp(double(t), 0.0, 1.0);
    return from + (to - from) * float(GetEaseFunction(kind)(x));
}

void AddTransitionListener(TTransitionListener listener) { Listeners().push_back(std::move(listener)); }
void ClearTransitionListeners() { Listeners().clear(); }

// Cuts a run into the part before the tag, the tag's own units and the part after it, then takes
// the invisible characters out of the lengths. In word grouping it also rebuilds groupSizes and
// groupSpans, which ForEachGroup relies on.
std::vector<int32_t> FXTag::SplitUnits(int32_t firstCharIndex, int32_t n, int32_t m,
                                       const std::vector<uint8_t>& visible) {
    std::vector<int32_t> segments;
    if (startChar - firstCharIndex > 0) segments.push_back(startChar - firstCharIndex);
    const int32_t span = std::min(firstCharIndex + n, endChar - startChar);
    if (groupingMode == 0) {
        segments.push_back(span);
    } else if (groupingMode == 1) {
        // groupSizes counts the letters of a word, groupSpans its characters together with the
        // blanks before it, line breaks left out. The text "ab cd" gives sizes 2, 2 and spans 2,
        // 3.
        groupSizes.assign(1, 0);
        groupSpans.assign(1, 0);
        for (wchar_t c : coveredText) {
            const bool blank = c == L' ' || c == L'\t' || c == L'\n' || c == L'\r';
            if (blank && groupSizes.back() != 0) {
                groupSizes.push_back(0);
                groupSpans.push_back(0);
            }
            if (c != L'\n' && c != L'\r') ++groupSpans.back();
            if (!blank) ++groupSizes.back();
        }
        for (size_t w = WordAfter(groupSpans, std::max(firstCharIndex - startChar, 0)); w < groupSpans.size(); ++w)
            segments.push_back(groupSpans[w]);
    } else if (groupingMode == 2) {
        visibleCount = 0;
        for (wchar_t c : coveredText) visibleCount += !(c == L' ' || c == L'\t' || c == L'\n' || c == L'\r');
        for (int32_t k = 0; k < span; ++k) segments.push_back(1);
    }
    if (firstCharIndex + m - endChar > 0) segments.push_back(firstCharIndex + n - endChar);
    // Invisible characters make no quads.
    size_t current = 0;
    // counter runs down the length a segment had before any reduction, since segments changes
    // while the walk is still inside it. Lengths 3, 2 with the second character invisible become
    // 2, 2.
    int32_t counter = segments.empty() ? 0 : segments[0];
    for (int32_t j = 0; j < n && current < segments.size() && size_t(j) < visible.size(); ++j) {
        if (!visible[size_t(j)]) --segments[current];
        if (counter <= 1) {
            if (++current < segments.size()) counter = segments[current];
        } else {
            --counter;
        }
    }
    groupCount = int32_t(segments.size());
    return segments;
}

void FXTag::ForEachGroup(int32_t firstCharIndex, const std::vector<uint8_t>& visible,
                         const std::vector<int32_t>& glyphGroups, const TGroupFunction& function) {
    int32_t start, count, skipped;
    CoveredPositions(firstCharIndex, visible, start, count, skipped);
    if (start >= int32_t(visible.size())) return;
    int32_t previous = -1;
    if (groupingMode == 1) {
        // The run may begin in the middle of the covered text. Finding its word first lets the
        // stagger numbers go on from the run before instead of starting again at 0.
        size_t word = WordAfter(groupSpans, skipped);
        // remaining counts letters, not blanks. For "ab cd" with an invisible blank and a group
        // per letter, word 0 starts at k = 0 with 2 remaining and word 1 at k = 2, again with 2.
        int32_t remaining = word < groupSizes.size() ? groupSizes[word] : 0;
        int32_t wordFirst = 0;
        for (int32_t k = 0; k < count && size_t(start + k) < glyphGroups.size(); ++k) {
            const int32_t g = glyphGroups[size_t(start + k)];
            if (g != previous) function(g, wordFirst, start, count, int32_t(word), remaining, k);
            previous = g;
            if (--remaining == 0) {
                while (++word < groupSizes.size() && groupSizes[word] == 0) {
                }
                if (word < groupSizes.size()) remaining = groupSizes[word];
                wordFirst = k + 1;
            }
        }
        return;
    }
    int32_t calls = 0;
    for (int32_t k = 0; k < count && size_t(start + k) < glyphGroups.size(); ++k) {
        const int32_t g = glyphGroups[size_t(start + k)];
        if (g == previous) continue;
        previous = g;
        // Outside word grouping the remaining argument carries a running number instead: the
        // covered characters before this run plus the calls made so far.
        function(g, groupingMode == 2 ? k : 0, start, count, 0, skipped + calls, k);
        ++calls;
    }
}

// Each group starts one stagger after the group before it. With delay 0.5, stagger 0.1 and
// duration 1, group 3 at clock 1.3 has run for 0.5, half of its time. Reversal comes after the
// easing, so it plays the same curve downwards.
float TransitionTag::Progress(int32_t n) const {
    float s;
    if (groupingMode == 0)
        s = clock - delay;
    else if (groupingMode == 1 || groupingMode == 2)
        s = clock - delay - float(n) * stagger;
    else
        return 0;
    float p = EaseValue(0, 1, s / duration, easing);
    return reverse ? 1 - p : p;
}

float TransitionTag::EndTime() const {
    int32_t groups = 1;
    if (groupingMode == 1 || groupingMode == 2) {
        int32_t words = 0, letters = 0;
        bool inWord = false;
        for (wchar_t c : coveredText) {
            const bool blank = c == L' ' || c == L'\t' || c == L'\n' || c == L'\r';
            if (!blank) {
                ++letters;
                if (!inWord) ++words;
            }
            inWord = !blank;
        }
        // The floor of 1 keeps a text without letters from subtracting a stagger. The text "ab cd"
        // has 2 groups by word and 4 by letter, so it ends 1 or 3 staggers after delay plus
        // duration.
        groups = std::max(groupingMode == 1 ? words : letters, 1);
    }
    return delay + duration + stagger * float(groups - 1);
}

// Works together with other tags on the same glyph: offsets add up, alpha and scale multiply,
// while the cut fields belong to the last tag that sets them.
void TransitionTag::ApplyToGlyphs(int32_t firstCharIndex, int32_t, std::vector<TGlyphEffect>& effects,
                                  const std::vector<int32_t>& glyphGroups, const std::vector<uint8_t>& visible,
                                  const std::vector<float>& quadPositions, float distance) {
    if (kind < 0 || kind > 12) return;
    ForEachGroup(
        firstCharIndex, visible, glyphGroups,
        [&](int32_t g, int32_t spanFirst, int32_t start, int32_t count, int32_t number, int32_t running, int32_t k) {
            if (g < 0 || size_t(g) >= effects.size()) return;
            TGlyphEffect& e = effects[size_t(g)];
            const int32_t n = groupingMode == 1 ? number : groupingMode == 2 ? running : 0;
            const float p = Progress(n);
            if (kind <= 9) {
                static const float kDirections[5][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {0, 0}};
                float dx = kDirections[kind % 5][0], dy = kDirections[kind % 5][1];
                // The direction follows from the group number and not from a random call, so it
                // stays the same from frame to frame. Group 6 takes row 6 % 4 = 2.
                if (kind == 4) {
                    static const float kRandom[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
                    const int32_t r = n % 4;
                    dx = r < 0 ? 0 : kRandom[r][0];
                    dy = r < 0 ? 0 : kRandom[r][1];
                }
                e.x += (1 - p) * dx * distance;
                e.y += (1 - p) * dy * distance;
                e.alpha *= p;
                if (kind >= 5) {
                    e.cut = (1 - p) * dy * distance;
                    e.smooth = 0.1f;
                    e.dirX = -dx;
                    e.dirY = -dy;
                }
            } else if (kind == 10) {
                e.alpha *= p;
                // highestIndex only rises, so a tag reports an index at most once however often it
                // is applied. A listener must not add or clear listeners, because the loop walks
                // the shared list itself.
                if (p >= 1 && g + firstCharIndex > highestIndex) {
                    highestIndex = g + firstCharIndex;
                    for (const TTransitionListener& listener : Listeners())
                        if (listener) listener(highestIndex);
                }
            } else if (kind == 11) {
                float left, right;
                SpanEdges(quadPositions, groupingMode, spanFirst, start, count, running, k, left, right);
                // The cut travels from the span's left edge to its right edge: between 100 and 180
                // it stands at 120 when p is 0.25.
                e.cut = (1 - p) * left + p * right;
                e.smooth = 0.4f;
                e.dirX = -1;
                e.dirY = 0;
            } else {
                e.scaleX *= p;
                e.scaleY *= p;
                e.centreX = SpanCentre(quadPositions, groupingMode, spanFirst, start, count, running, k);
                e.centreY = 0;
            }
        });
}

std::vector<std::wstring> SplitTagParameters(const std::wstring& content) {
    std::vector<std::wstring> parts;
    size_t from = 0;
    while (true) {
        size_t at = content.find(L' ', from);
        parts.push_back(content.substr(from, at == std::wstring::npos ? std::wstring::npos : at - from));
        if (at == std::wstring::npos) break;
        from = at + 1;
    }
    return parts;
}

// Takes a run that starts at character 10, has its second character invisible, and a tag over
// characters 12 to 14. The start goes from 2 down to 1, because one character before it has no
// quad, and the count stays 3.
void FXTag::CoveredPositions(int32_t firstCharIndex, const std::vector<uint8_t>& visible, int32_t& start,
                             int32_t& count, int32_t& skipped) const {
    int32_t rel = startChar - firstCharIndex;
    start = std::max(rel, 0);
    // A tag that ends before the run gives a count of 0 or less, which ends the callers' loops at
    // once.
    count = std::min(endChar - std::max(startChar, firstCharIndex), int32_t(visible.size()));
    skipped = std::max(-rel, 0);
    int32_t i = 0;
    int32_t s = start, c = count;
    for (uint8_t v : visible) {
        if (!v) {
            if (i < s)
                --s;
            else if (i < s + c)
                --c;
        } else {
            ++i;
        }
    }
    start = s;
    count = c;
}

void ColorTag::Parse(const std::vector<std::wstring>& parameters) {
    colour = 0;
    if (parameters.empty()) return;
    // The colour is the tag word itself, so it is read from parameters[0], while the other tags
    // begin at 1. A malformed one leaves colour at 0.
    std::string first = WideToUTF8(parameters[0]);
    if ((first.size() != 4 && first.size() != 7) || first[0] != '#') return;
    if (first.size() == 4) first = {'#', first[1], first[1], first[2], first[2], first[3], first[3]};
    uint32_t value = uint32_t(std::strtoul(first.c_str() + 1, nullptr, 16));
    // Red and blue change places, which leaves red in the low byte as ApplyToGlyphs reads it:
    // #FF8000 is stored as 0x0080FF.
    colour = ((value >> 16) & 0xFF) | (value & 0xFF00) | ((value & 0xFF) << 16);
}

void ColorTag::ApplyState(TTagRange& range) {
    range.colour = int32_t(colour);
    range.tag = this;
}

void ColorTag::ApplyToGlyphs(int32_t firstCharIndex, int32_t, std::vector<TGlyphEffect>& effects,
                             const std::vector<int32_t>& glyphGroups, const std::vector<uint8_t>& visible,
                             const std::vector<float>&, float) {
    int32_t start, count, skipped;
    CoveredPositions(firstCharIndex, visible, start, count, skipped);
    if (start >= int32_t(visible.size())) return;
    int32_t previous = -1;
    for (int32_t k = 0; k < count && size_t(start + k) < glyphGroups.size(); ++k) {
        int32_t g = glyphGroups[size_t(start + k)];
        if (g == previous || g < 0 || size_t(g) >= effects.size()) continue;
        previous = g;
        // Replaces the colour and leaves alpha alone, so a fade on the same glyph survives.
        effects[size_t(g)].red = float(colour & 255) / 255.0f;
        effects[size_t(g)].green = float((colour >> 8) & 255) / 255.0f;
        effects[size_t(g)].blue = float((colour >> 16) & 255) / 255.0f;
    }
}

void EffectTag::Parse(const std::vector<std::wstring>& parameters) {
    for (size_t i = 1; i < parameters.size(); ++i) {
        const std::wstring& p = parameters[i];
        // Words are taken in order, and rainbow and wiggle set the grouping too, so a grouping
        // word counts only after them: "wiggle ww" groups by word, "ww wiggle" by letter.
        if (p == L"rainbow") {
            kind = 3;
            groupingMode = 2;
        } else if (p == L"wiggle") {
            kind = 1;
            groupingMode = 2;
        } else if (p == L"pulse") {
            kind = 2;
        } else if (GroupingOf(p) >= 0) {
            groupingMode = GroupingOf(p);
        } else if (size_t eq = p.find(L'='); eq != std::wstring::npos) {
            std::wstring key = p.substr(0, eq), value = p.substr(eq + 1);
            if (key == L"xs")
                xs = ReadNumber(value);
            else if (key == L"ys")
                ys = ReadNumber(value);
            else if (key == L"ts")
                ts = ReadNumber(value);
            else if (key == L"w")
                w = ReadNumber(value);
        }
    }
}

void EffectTag::ApplyToGlyphs(int32_t firstCharIndex, int32_t, std::vector<TGlyphEffect>& effects,
                              const std::vector<int32_t>& glyphGroups, const std::vector<uint8_t>& visible,
                              const std::vector<float>& quadPositions, float) {
    if (kind == 2) {
        ForEachGroup(firstCharIndex, visible, glyphGroups,
                     [&](int32_t g, int32_t spanFirst, int32_t start, int32_t count, int32_t number, int32_t running,
                         int32_t k) {
                         if (g < 0 || size_t(g) >= effects.size()) return;
                         const int32_t phase = groupingMode == 0 ? 0 : groupingMode == 1 ? number : running;
                         // Neighbouring groups are one radian apart. The scale swings by xs to
                         // both sides, so xs = 0.1 moves a scale of 1 between 0.9 and 1.1.
                         const float q = std::sin(clock * ts + float(phase));
                         TGlyphEffect& e = effects[size_t(g)];
                         e.scaleX += q * xs;
                         e.scaleY += q * xs;
                         e.centreX = SpanCentre(quadPositions, groupingMode, spanFirst, start, count, running, k);
                         e.centreY = 0;
                     });
        return;
    }
    int32_t start, count, skipped;
    CoveredPositions(firstCharIndex, visible, start, count, skipped);
    if (start >= int32_t(visible.size())) return;
    float t = clock * ts;
    // Starts from the covered characters before this run, so noise and hue continue from one run
    // to the next.
    float p = float(skipped);
    for (int32_t k = 0; k < count && size_t(start + k) < glyphGroups.size(); ++k, p += 1) {
        int32_t g = glyphGroups[size_t(start + k)];
        if (g < 0 || size_t(g) >= effects.size()) continue;
        TGlyphEffect& e = effects[size_t(g)];
        if (kind == 0) {
            e.rotation += xs * SimplexNoise2(p, t) - xs * 0.5f;
        } else if (kind == 1) {
            e.x += xs * SimplexNoise2(p, t) - xs * 0.5f;
            // Sampling at p + 1 keeps y from repeating x. With equal xs and ys, the y offset at
            // one position is the x offset at the next.
            e.y += ys * SimplexNoise2(p + 1, t) - ys * 0.5f;
        } else if (kind == 3) {
            // One colour circle takes w positions. At p = 3, w = 12 and t = 0 the hue is 90, so i
            // = 1 and f = 0.5 give the colour 0.5, 1, 0.
            float turn = p / w + t;
            float hue = 360.0f * (turn - std::floor(turn));
            if (hue >= 360.0f) hue = 0;
            float h = hue / 60.0f;
            int32_t i = int32_t(std::floor(h));
            float f = h - float(i);
            const float table[6][3] = {{1, f, 0}, {1 - f, 1, 0}, {0, 1, f}, {0, 1 - f, 1}, {f, 0, 1}, {1, 0, 1 - f}};
            if (i >= 0 && i < 6) {
                e.red = table[i][0];
                e.green = table[i][1];
                e.blue = table[i][2];
            }
        }
    }
}

void TransitionTag::Parse(const std::vector<std::wstring>& parameters) {
    isTransition = true;
    duration = 1.0f;
    groupingMode = 0;
    // coveredText has to be set before Parse, as the default stagger shares one second among its
    // characters: 20 characters give 0.05 each. An s= parameter replaces it.
    stagger = coveredText.empty() ? 1.0f : 1.0f / float(coveredText.size());
    for (size_t i = 1; i < parameters.size(); ++i) {
        const std::wstring& p = parameters[i];
        bool matched = false;
        for (int32_t k = 0; k < 13 && !matched; ++k)
            if (p == kTransitionKinds[k]) {
                kind = k;
                matched = true;
            }
        for (int32_t k = 0; k < 33 && !matched; ++k)
            if (p == kEasings[k]) {
                easing = k;
                matched = true;
            }
        if (matched) continue;
        if (GroupingOf(p) >= 0) {
            groupingMode = GroupingOf(p);
        } else if (p == L"rev") {
            reverse = true;
        } else if (size_t eq = p.find(L'='); eq != std::wstring::npos) {
            std::wstring key = p.substr(0, eq), value = p.substr(eq + 1);
            if (key == L"d")
                duration = ReadNumber(value);
            else if (key == L"dl")
                delay = ReadNumber(value);
            else if (key == L"s")
                stagger = ReadNumber(value);
            else if (key == L"ease")
                easing = int32_t(ReadNumber(value));
        }
    }
}

// Makes the tag but does not parse it. Sub-font tags match on the whole content, so "b x" falls
// through to the name test and is logged as unknown.
std::unique_ptr<FXTag> CreateTextTag(const std::wstring& content) {
    if (!content.empty() && content[0] == L'#') return std::make_unique<ColorTag>();
    if (content == L"b" || content == L"0") return std::make_unique<SubfontTag>(0);
    if (content == L"i" || content == L"1") return std::make_unique<SubfontTag>(1);
    if (content.size() == 1 && content[0] >= L'2' && content[0] <= L'5')
        return std::make_unique<SubfontTag>(int32_t(content[0] - L'0'));
    std::wstring name = content.substr(0, content.find(L' '));
    if (name == L"t") return std::make_unique<TransitionTag>();
    if (name == L"f" || name == L"wg") return std::make_unique<EffectTag>(1);
    if (name == L"tl") return std::make_unique<EffectTag>(0);
    LogMessage(1, L"tag %s unknown", name.c_str());
    return nullptr;
}
