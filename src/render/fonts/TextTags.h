#pragma once
// The markup tags of texts: colour, sub-font, animated effect and transition
// tags. The text runtime reads them out of a text and parses them; the font
// turns them into tag ranges for the run drawing, where they write per-glyph
// effect records.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FXTag;

struct TTagRange {
    int32_t start = 0, end = 0;
    int32_t colour = -1;
    int32_t subFont = -1;
    FXTag* tag = nullptr;
};

struct TGlyphEffect {
    // Colours straight (not premultiplied); the drawing multiplies by alpha.
    float x = 0, y = 0, scaleX = 1, scaleY = 1;
    float red = 1, green = 1, blue = 1, alpha = 1;
    float rotation = 0, centreX = 0, centreY = 0, unused = 0;
    float cut = -1000, smooth = -1, dirX = 0, dirY = 0;
};

class FXTag {
public:
    virtual ~FXTag() = default;
    virtual void Parse(const std::vector<std::wstring>& parameters) {}
    virtual void ApplyState(TTagRange& range) {}
    // quadPositions: eight floats per quad (left-top, right-top,
    // right-bottom, left-bottom); distance: the face's line height.
    virtual void ApplyToGlyphs(int32_t firstCharIndex, int32_t quadCount, std::vector<TGlyphEffect>& effects,
                               const std::vector<int32_t>& glyphGroups, const std::vector<uint8_t>& visible,
                               const std::vector<float>& quadPositions, float distance) {}
    virtual void Advance(float seconds) {}
    // The group lengths this tag cuts a run's quads into.
    std::vector<int32_t> SplitUnits(int32_t firstCharIndex, int32_t charCount, int32_t glyphCount,
                                    const std::vector<uint8_t>& visible);

    // Called once per run of equal groups with (group, first position of the
    // span, start, count, stagger number, remaining count, k).
    using TGroupFunction = std::function<void(int32_t group, int32_t spanFirst, int32_t start, int32_t count,
                                              int32_t number, int32_t remaining, int32_t k)>;
    void ForEachGroup(int32_t firstCharIndex, const std::vector<uint8_t>& visible,
                      const std::vector<int32_t>& glyphGroups, const TGroupFunction& function);

    // The visible positions of a run that the tag covers.
    void CoveredPositions(int32_t firstCharIndex, const std::vector<uint8_t>& visible, int32_t& start, int32_t& count,
                          int32_t& skipped) const;

    std::vector<int32_t> groupSizes, groupSpans;
    int32_t startChar = -1, endChar = -1;
    int32_t startGlyph = -1, endGlyph = -1;
    int32_t visibleCount = 0;
    std::wstring name, content, coveredText;
    int32_t groupingMode = 0;
    bool isTransition = false;
    int32_t groupCount = 0;
};

class ColorTag : public FXTag {
public:
    void Parse(const std::vector<std::wstring>& parameters) override;
    void ApplyState(TTagRange& range) override;
    void ApplyToGlyphs(int32_t firstCharIndex, int32_t quadCount, std::vector<TGlyphEffect>& effects,
                       const std::vector<int32_t>& glyphGroups, const std::vector<uint8_t>& visible,
                       const std::vector<float>& quadPositions, float distance) override;
    uint32_t colour = 0;
};

class SubfontTag : public FXTag {
public:
    explicit SubfontTag(int32_t index) : subFont(index) {}
    void ApplyState(TTagRange& range) override { range.subFont = subFont; }
    int32_t subFont;
};

class EffectTag : public FXTag {
public:
    explicit EffectTag(int32_t effectKind) : kind(effectKind) {}
    void Parse(const std::vector<std::wstring>& parameters) override;
    void ApplyState(TTagRange& range) override { range.tag = this; }
    void ApplyToGlyphs(int32_t firstCharIndex, int32_t quadCount, std::vector<TGlyphEffect>& effects,
                       const std::vector<int32_t>& glyphGroups, const std::vector<uint8_t>& visible,
                       const std::vector<float>& quadPositions, float distance) override;
    void Advance(float seconds) override { clock += seconds; }
    float xs = 2.0f, ys = 2.0f, ts = 1.0f, clock = 0, w = 12.0f;
    int32_t kind;
};

class TransitionTag : public FXTag {
public:
    void Parse(const std::vector<std::wstring>& parameters) override;
    void ApplyState(TTagRange& range) override { range.tag = this; }
    void ApplyToGlyphs(int32_t firstCharIndex, int32_t quadCount, std::vector<TGlyphEffect>& effects,
                       const std::vector<int32_t>& glyphGroups, const std::vector<uint8_t>& visible,
                       const std::vector<float>& quadPositions, float distance) override;
    // The group's eased progress 0..1 (reversed when asked) at stagger
    // number n.
    float Progress(int32_t n) const;
    // The clock at which the last group has finished: the delay, one
    // duration, and a stagger per further group (words or letters of the
    // covered text).
    float EndTime() const;
    void Advance(float seconds) override { clock += seconds; }
    float clock = 0, duration = 1.0f, stagger = 0.5f, delay = 0;
    bool reverse = false;
    int32_t easing = 0, highestIndex = -1, kind = 0;
};

// The tag for a tag's content (its text between '<' and '>'); null, with the
// error "tag %s unknown" logged, for a name no tag class has.
std::unique_ptr<FXTag> CreateTextTag(const std::wstring& content);
// Content split at single spaces, empty parts kept.
std::vector<std::wstring> SplitTagParameters(const std::wstring& content);

// from + (to - from) x the easing curve of kind at t clamped to [0, 1]; an
// unknown kind eases linearly (LinearInOut).
float EaseValue(float from, float to, float t, int32_t kind);

// Callbacks that learn the character index a fade-in has fully reached.
using TTransitionListener = std::function<void(int32_t characterIndex)>;
void AddTransitionListener(TTransitionListener listener);
void ClearTransitionListeners();
