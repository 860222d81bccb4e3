#pragma once
// The markup tags of texts: colour, sub-font, animated effect and transition
// tags. The text runtime reads them out of a text and parses them; the font
// turns them into tag ranges for the run drawing, where they write per-glyph
// effect records.
#include <cstdint>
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
    virtual void ApplyToGlyphs(int32_t firstCharIndex, int32_t quadCount, std::vector<TGlyphEffect>& effects,
                               const std::vector<int32_t>& glyphGroups, const std::vector<uint8_t>& visible,
                               float distance) {}
    virtual void Advance(float seconds) {}

    // The visible positions of a run that the tag covers.
    void CoveredPositions(int32_t firstCharIndex, const std::vector<uint8_t>& visible, int32_t& start,
                          int32_t& count, int32_t& skipped) const;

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
                       float distance) override;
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
                       float distance) override;
    void Advance(float seconds) override { clock += seconds; }
    float xs = 2.0f, ys = 2.0f, ts = 1.0f, clock = 0, w = 12.0f;
    int32_t kind;
};

class TransitionTag : public FXTag {
public:
    void Parse(const std::vector<std::wstring>& parameters) override;
    void ApplyState(TTagRange& range) override { range.tag = this; }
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
