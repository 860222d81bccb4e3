#pragma once
// The game's fonts: one TCFont per font object, kept by the font manager,
// which also holds the current font most engine text goes through. A font is
// a bitmap font (letters cut from one picture), a TrueType face, or a link to
// another font that lends it its own colour.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Geometry.h"
#include "base/SignalSlot.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/QulObjRef.h"
#include "graphicslib/Matrix.h"
#include "render/fonts/FreetypeFont.h"
#include "render/fonts/TextTags.h"
#include "render/pictures/Picture.h"

class TFontManager;

enum TTextAlignment : int32_t {
    eAlignLeft = 0,
    eAlignRight = 1,
    eAlignCentered = 2,
    eAlignLeftWithCenterPos = 3,
    eAlignRightWithCenterPos = 4,
    eAlignCenteredWithLeftPos = 5,
};

// Signal codes the font manager answers (the movie player's subtitles).
inline constexpr int32_t kSignalDrawText = 8195;
inline constexpr int32_t kSignalDrawSubtitleLines = 8196;

// Start x of a line of width w in a block whose widest line is widest.
int32_t AlignX(int32_t kind, int32_t x, int32_t width, int32_t widest);

// The game control's text drawing switch that keeps DrawLines on screen.
extern bool KeepTextOnScreen;
// Whether the scripts' text matrix holds a full 3x3 matrix; DrawLines keeps
// text on screen only then. The script bridge installs the query; without
// one the answer is no.
void SetScriptTextMatrixQuery(std::function<bool()> query);
// The game's multiresolution switch (read when the game loads): TrueType
// text is queued and drawn at the window's pixel scale by DrawQueuedTexts.
void SetMultiresolutionText(bool on);
bool MultiresolutionText();

struct TBitmapGlyph {
    uint16_t code = 0;
    TRect rect;
    int8_t advance = 0;
    int8_t offsetX = 0;
    int8_t offsetY = 0;
};

class TCFont;

// One queued TrueType draw. It keeps its own copies of the caller's lines,
// line starts and tag list (the subtitle signal draws from lists that end
// with the call); the tags themselves belong to texts that outlive the frame.
struct TextDrawRequest {
    int32_t direct = 0;
    int32_t colour = -1;
    float alpha = 1.0f;
    float scale = 1.0f;
    float x = 0, y = 0;
    std::optional<std::vector<std::wstring>> lines;
    std::optional<std::vector<int32_t>> lineStarts;
    std::optional<std::vector<FXTag*>> tags;
    int32_t kind = 0;
    TMatrix3 transform{};
    TCFont* font = nullptr;
    int32_t lineIndex = -1;
    std::wstring text;
    std::vector<float> positions;
};
std::vector<TextDrawRequest>& TextDrawQueue();
// Draws and empties the queue at the window's scale, then ages the faces
// made for it. Once per frame.
void DrawQueuedTexts();
// The faces DrawQueuedTexts keeps (for tests and shutdown).
class TMultiresFaceCache;
TMultiresFaceCache& QueuedTextFaces();

// One tag range per tag, filled by the tag's own state.
std::vector<TTagRange> BuildTagEffects(const std::vector<FXTag*>* tags);

class TCFont : public TEventHandlerInterface {
public:
    TCFont(const TQulObjRef& fontObject, TFontManager* manager);
    ~TCFont();
    TCFont(const TCFont&) = delete;
    TCFont& operator=(const TCFont&) = delete;

    void OnDataChanged(int32_t fieldId, TQuillmoranObject* object) override { HandleDataEvent(); }
    void HandleDataEvent();

    int32_t GetLineHeight();
    void MeasureText(const std::wstring& text, int32_t& width, int32_t& height);
    void MeasureLines(const std::vector<std::wstring>& lines, int32_t& width, int32_t& height);
    void WrapText(const std::wstring& text, std::vector<std::wstring>& lines, bool keepSpace);
    void WrapTextEx(const std::wstring& text, std::vector<std::wstring>& lines, int32_t width, bool keepSpace);
    void DrawText(const TMatrix3& transform, const std::wstring& text, int32_t kind, TPoint position, float alpha,
                  int32_t colour, bool direct);
    void DrawLines(const TMatrix3& transform, const std::vector<std::wstring>& lines,
                   const std::vector<int32_t>& widths, int32_t kind, TPoint position, float alpha, int32_t colour,
                   bool keepOnScreen, bool direct, const std::vector<FXTag*>* tags,
                   const std::vector<int32_t>* lineStarts, int32_t lineIndex);
    void ResetGlyphAtlasIfFull();

    int32_t GetKerning(wchar_t current, wchar_t previous) const;
    int32_t GetAdvance(wchar_t code) const;
    // The glyph of a code, or the smallest-coded glyph when it has none.
    const TBitmapGlyph* FindGlyph(wchar_t code) const;
    void PrepareBitmapTexture();

    const TQulObjRef& GetObject() const { return object; }

    TQulObjRef object;
    std::unique_ptr<TFreetypeFont> face;
    TQulObjRef linkedFont;
    TPictureIO picture;
    std::map<uint16_t, TBitmapGlyph> glyphs;
    TRectList letterRects;
    int32_t letterSpacing = 0;
    int32_t fontHeight = 0;
    std::map<uint32_t, int32_t> kerning;
    TFontManager* manager = nullptr;
    bool handlerRegistered = false;

private:
    // The font that really has the glyphs (this one, or the end of its
    // FontFont chain); null when a linked font is missing. colour receives
    // the FontColor of the last font that linked.
    TCFont* Resolve(int32_t* colour = nullptr);
    bool OpenFace(bool withSubFonts);
    void BuildBitmapFont();
    void ReadKerning(const std::wstring& entries);
    // Splits at line breaks the way bitmap measuring does.
    static std::vector<std::wstring> BitmapLines(const std::wstring& text);
    void DrawBitmapGlyph(const TBitmapGlyph& glyph, int32_t x, int32_t y, float alpha, int32_t colour);
    // Draws one line of a face (or queues its position when multiresolution
    // is on).
    void DrawFaceLine(const std::string& line, float x, float y, bool lineMode, const TMatrix3* transform,
                      const std::vector<TTagRange>* ranges, int32_t firstChar);
};

class TFontManager : public TSignalSlot {
public:
    TFontManager();
    ~TFontManager() override;

    void OnSignal(const TSignalMessage& message, TSignalMessage& result) override;

    void BuildFonts(const TObjectList& fontObjects);
    TCFont* FindFont(const TQulObjRef& fontObject);
    TCFont* FindFontById(int32_t id);
    int32_t SelectFont(const TQulObjRef& fontObject, bool create);
    void SelectFontByIndex(int32_t& index);
    TCFont* GetCurrentFont();
    int32_t GetFontCount() const { return int32_t(fonts.size()); }
    TCFont* GetFont(int32_t index) { return index >= 0 && index < GetFontCount() ? FontAt(size_t(index)) : nullptr; }

    int32_t GetLineHeight();
    void MeasureText(const std::wstring& text, int32_t& width, int32_t& height);
    void MeasureLines(const std::vector<std::wstring>& lines, int32_t& width, int32_t& height);
    void WrapText(const std::wstring& text, std::vector<std::wstring>& lines, bool keepSpace);
    void WrapLines(std::vector<std::wstring>& lines, int32_t width);
    void DrawText(const TMatrix3& transform, const std::wstring& text, int32_t kind, TPoint position, float alpha,
                  bool direct);
    void DrawLines(const TMatrix3& transform, const std::vector<std::wstring>& lines,
                   const std::vector<int32_t>& widths, int32_t kind, TPoint position, float alpha, bool keepOnScreen,
                   bool direct, const std::vector<FXTag*>* tags, const std::vector<int32_t>* lineStarts,
                   int32_t lineIndex);
    // Start of every frame: full glyph atlases are cleared.
    void ResetGlyphAtlases();

private:
    // The font of a slot, made from its object on first use.
    TCFont* FontAt(size_t index);

    std::unordered_map<int32_t, int32_t> fontIndex;
    std::vector<std::unique_ptr<TCFont>> fonts;
    // The objects of the slots whose font is not made yet (empty once made).
    std::vector<TQulObjRef> unmade;
    int32_t current = -1;
};
