/*
 * Measures, wraps and draws game text with fonts that take one of three forms: a link to another
 * font object, a TrueType face, or letters cut from a picture. The manager keeps one slot per font
 * object, makes the font when it is first looked up, and forwards measuring and drawing to the
 * currently selected one. Links are followed before any measuring or drawing, so the work happens
 * on the font at the chain's end. With multiresolution text on, face draws are aligned at game
 * size, stored in a shared queue, and rendered by DrawQueuedTexts at viewport size. That call has
 * to come while the queued fonts and tags are still alive.
 */
#include "render/fonts/GameFont.h"

#include <algorithm>
#include <cmath>

#include "base/GameDataPath.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "base/WString.h"
#include "data/game/GameNames.h"
#include "render/Renderer.h"
#include "render/fonts/MultiresFaces.h"
#include "render/fonts/TextDraw.h"

// The characters whose rendering fixes a face's line height and ascent.
static const char kSampleAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!?:.";

// Global switch for the clamping in DrawLines. It works together with the call's own keepOnScreen
// argument, and both must be true.
bool KeepTextOnScreen = true;

namespace {

// DrawLines clamps text to the screen only while this is set and returns true; with no query
// installed nothing is clamped.
std::function<bool()> gTextMatrixQuery;
bool gMultiresolution = false;

bool IsBreak(wchar_t c) { return c == L'\r' || c == L'\n'; }

// Length of the line break at text[i] ("\r\n" and "\n\r" count once).
size_t BreakLength(const std::wstring& text, size_t i) {
    // Two different break characters in a row make one break, two equal ones make two: at the
    // first character "\r\n" gives 2 and "\n\n" gives 1. Callers running inside a for loop add the
    // result less one, as the loop steps over the last unit itself.
    if (i + 1 < text.size() && IsBreak(text[i + 1]) && text[i + 1] != text[i]) return 2;
    return 1;
}

std::wstring FontName(const TQulObjRef& object) { return object.GetName().ToWide(); }

void LogFaceFailure(const TQulObjRef& object, const std::wstring& path) {
    if (LogLevel >= 0)
        LogMessage(0, L"Failed to create Freetype font '%s' (id: %d) with font file '%s'", FontName(object).c_str(),
                   object.GetObjectKey().id, path.c_str());
}

// The font file a font object names; empty (so that opening fails) when the
// path leaves the game's folder.
std::wstring GameFontPath(const TQulObjRef& settings) {
    std::wstring path = settings.GetPath(NameId::FontTrueTypeFontPath);
    return CheckGameDataPath(path, L"open the font") ? path : std::wstring();
}

// A multiresolution draw queued for the frame's end; null when the game
// draws text at once.
TextDrawRequest* QueueDraw(bool direct, int32_t colour, float alpha, float x, float y, int32_t kind,
                           const TMatrix3& transform, TCFont* font) {
    // Callers use the null result to tell the two modes apart: null means draw now, otherwise fill
    // in the request and draw nothing.
    if (!MultiresolutionText()) return nullptr;
    TextDrawQueue().push_back(TextDrawRequest{});
    // The pointer goes into a vector, so it holds only until the next request is queued. Callers
    // must finish filling it before anything else can queue a draw.
    TextDrawRequest* request = &TextDrawQueue().back();
    request->direct = direct;
    request->colour = colour;
    request->alpha = alpha;
    request->x = x;
    request->y = y;
    request->kind = kind;
    request->transform = transform;
    // Only the address is kept. The font must live until the queue is drawn or cleared, which is
    // why the manager's destructor empties the queue.
    request->font = font;
    return request;
}

// A caller's colour (-1: the face's own) and alpha for one draw; the face
// takes its font's colour back afterwards.
void OverrideColour(TFreetypeFont& face, int32_t colour, float alpha) {
    // Pair each call with RestoreColour. The face belongs to the font and is used again by later
    // draws, so a colour left in place would leak into them. The alpha is not put back; every draw
    // sets its own.
    if (colour != -1) {
        face.previousColour = face.colour;
        face.colour = uint32_t(colour);
    }
    face.alpha = alpha;
}

void RestoreColour(TFreetypeFont& face, const TQulObjRef& settings) {
    face.previousColour = face.colour;
    // The colour is read from the font object again instead of from previousColour, so a change of
    // the object's colour is picked up here.
    face.colour = uint32_t(settings.GetInt(NameId::FontColor));
}

// Unless the transform goes to the face, it moves only the start point.
void StartPoint(const TMatrix3& transform, TPoint position, bool direct, float& x, float& y) {
    x = float(position.x);
    y = float(position.y);
    // A direct draw hands the whole transform to the face along with the position, so applying it
    // here as well would move the text twice.
    if (direct) return;
    TVector3 p;
    transform.Transform(p, TVector3{x, y, 1});
    x = p.x;
    y = p.y;
}

TMatrix3 Identity() {
    TMatrix3 m;
    m.SetIdentity();
    return m;
}

}  // namespace

void SetScriptTextMatrixQuery(std::function<bool()> query) { gTextMatrixQuery = std::move(query); }
void SetMultiresolutionText(bool on) { gMultiresolution = on; }
bool MultiresolutionText() { return gMultiresolution; }

std::vector<TextDrawRequest>& TextDrawQueue() {
    // One queue serves the whole process and is made on first use. Requests from different
    // managers share it in the order they were queued.
    static std::vector<TextDrawRequest> queue;
    return queue;
}

TMultiresFaceCache& QueuedTextFaces() {
    static TMultiresFaceCache cache;
    return cache;
}

int32_t AlignX(int32_t kind, int32_t x, int32_t w, int32_t widest) {
    // With x = 100, w = 40 and widest = 60 the results are: left 100, right 60, centred 80, left
    // with centre position 70, right with centre position 90, centred with left position 110. The
    // last three place the line inside a block as wide as the widest line. An unknown kind gives
    // 0, not x.
    switch (kind) {
    case eAlignLeft: return x;
    case eAlignRight: return x - w;
    case eAlignCentered: return x - (w >> 1);
    case eAlignLeftWithCenterPos: return x - (widest >> 1);
    case eAlignRightWithCenterPos: return x + (widest >> 1) - w;
    case eAlignCenteredWithLeftPos: return x + ((widest - w) >> 1);
    default: return 0;
    }
}

std::vector<TTagRange> BuildTagEffects(const std::vector<FXTag*>* tags) {
    std::vector<TTagRange> ranges;
    if (!tags) return ranges;
    for (FXTag* tag : *tags) {
        if (!tag) continue;
        TTagRange range;
        // The tag's own bounds are filled in before ApplyState, so the tag gets a range that
        // already has its position and adds its effect to it. Null tags are skipped, so a range's
        // index need not match its tag's index.
        range.start = tag->startChar;
        range.end = tag->endChar;
        tag->ApplyState(range);
        ranges.push_back(range);
    }
    return ranges;
}

// Construction ------------------------------------------------------------------

TCFont::TCFont(const TQulObjRef& fontObject, TFontManager* owner) : object(fontObject), manager(owner) {
    letterSpacing = object.GetInt(NameId::FontLetterSpacing);
    // A link wins over everything else. A linked font opens no face and reads no letters of its
    // own; Resolve finds the font that does the work.
    TQulObjRef link = object.GetLink(NameId::FontFont);
    if (!link.IsEmpty()) {
        linkedFont = link;
        return;
    }
    if (object.GetBool(NameId::FontTrueTypeFont)) {
        // The object now holds this font's address as a handler, so the destructor must take it
        // out again. Only TrueType fonts register; linked and bitmap fonts read their main data
        // once here.
        object.AddChangeHandler(this);
        handlerRegistered = true;
        OpenFace(true);
        return;
    }
    BuildBitmapFont();
}

TCFont::~TCFont() {
    if (handlerRegistered) object.RemoveChangeHandler(this);
}

bool TCFont::OpenFace(bool withSubFonts) {
    // The face object is created before opening is tried and stays when opening fails. Such a font
    // still counts as a face font everywhere below and does not fall back to picture letters.
    if (!face) face = std::make_unique<TFreetypeFont>();
    auto open = [](TFreetypeFont& f, const TQulObjRef& settings) {
        return f.Open(GameFontPath(settings), settings.GetFloat(NameId::FontSize),
                      uint32_t(settings.GetInt(NameId::FontColor)), settings.GetBool(NameId::FontBorder),
                      settings.GetFloat(NameId::FontBorderSize), uint32_t(settings.GetInt(NameId::FontBorderColor)),
                      settings.GetBool(NameId::FontShadow), settings.GetPoint(NameId::FontShadowOffset),
                      uint32_t(settings.GetInt(NameId::FontShadowColor)));
    };
    if (!open(*face, object)) {
        LogFaceFailure(object, object.GetPath(NameId::FontTrueTypeFontPath));
        return false;
    }
    face->letterSpacing = object.GetInt(NameId::FontLetterSpacing);
    // The order matters: metrics are unfrozen, the sample alphabet is measured to settle line
    // height and ascent, then they are frozen again. Characters met later must not change the line
    // height, or text already laid out would no longer fit its lines.
    face->metricsFrozen = false;
    face->GetTextWidth(kSampleAlphabet);
    face->metricsFrozen = true;
    if (withSubFonts) {
        TObjectList subtypes;
        object.GetLinkList(NameId::FontSubtypes, 0, subtypes);
        for (const TQulObjRef& sub : subtypes) {
            auto subFace = std::make_unique<TFreetypeFont>();
            // The result is ignored on purpose of position: a sub-face that fails to open is still
            // added, so a sub-font's index stays equal to its place in the object's list.
            open(*subFace, sub);
            face->subFonts.push_back(std::move(subFace));
        }
    }
    return true;
}

void TCFont::HandleDataEvent() {
    // The link is read again because the change may have added or removed one. When there is a
    // link now, the old face stays in memory but is no longer reached, since Resolve moves on to
    // the linked font.
    linkedFont = object.GetLink(NameId::FontFont);
    if (!linkedFont.IsEmpty()) return;
    // Passing false leaves the list of sub-faces alone; OpenFace would otherwise append the
    // object's sub-fonts to it once more.
    OpenFace(false);
}

void TCFont::BuildBitmapFont() {
    object.GetRectList(NameId::FontLetters, letterRects);
    picture.CopyFrom(object.GetSprite(NameId::FontSprite));
    const std::wstring alphabet = object.GetString(NameId::FontAlphabet);
    // The alphabet's character i belongs to rectangle i, so the shorter list decides how many
    // letters exist. Ten characters with eight rectangles give eight letters, and the mismatch is
    // logged below. A character listed twice keeps its last rectangle.
    const size_t count = std::min(alphabet.size(), letterRects.size());
    for (size_t i = 0; i < count; ++i) {
        TBitmapGlyph glyph;
        glyph.code = uint16_t(alphabet[i]);
        glyph.rect = letterRects[i];
        glyph.advance = int8_t(uint8_t(letterRects[i].width & 0xFF));
        glyphs[glyph.code] = glyph;
    }
    const std::wstring name = FontName(object);
    const int32_t id = object.GetObjectKey().id;
    if (alphabet.size() != letterRects.size() && LogLevel > 1)
        LogMessage(2,
                   L"Font \"%s\" (Id: %d): Number of font characters does not match with alphabet. Alphabet has %d "
                   L"characters, but there are %d characters in the font picture.",
                   name.c_str(), id, int32_t(alphabet.size()), int32_t(letterRects.size()));
    if (letterRects.empty()) {
        if (LogLevel > 1) LogMessage(2, L"Font '%s' (id: %d) does not have a single character.", name.c_str(), id);
        fontHeight = 0;
    } else {
        // The first letter's height stands for the whole font; the heights of the other rectangles
        // play no part in line spacing.
        fontHeight = letterRects[0].height;
    }
    TBitmapGlyph space;
    space.code = 32;
    space.advance = int8_t(object.GetInt(NameId::FontSpaceWidth));
    // Stored after the alphabet, so it replaces a space that has a rectangle of its own. It also
    // means the glyph map is never empty once this method has run.
    glyphs[32] = space;
    const std::wstring entries = object.GetString(NameId::FontKerning);
    if (!entries.empty()) ReadKerning(entries);
}

void TCFont::ReadKerning(const std::wstring& entries) {
    const std::wstring name = FontName(object);
    const int32_t id = object.GetObjectKey().id;
    TStringTokenizer list(entries, L'|');
    while (list.HasMoreTokens()) {
        const std::wstring entry = list.NextTokenRef();
        TStringTokenizer parts(entry, L'=');
        // Entries look like "AV=2|T=1". One without exactly two parts throws away the whole table,
        // including the pairs already read, and GetKerning falls back to the letter spacing. A
        // left side of the wrong length further down costs only that entry.
        if (parts.CountTokens() != 2) {
            if (LogLevel > 0)
                LogMessage(1, L"Invalid kerning for font '%s' (id: %d). Kerning is ignored.", name.c_str(), id);
            kerning.clear();
            return;
        }
        const std::wstring left = parts.NextTokenRef();
        const std::wstring right = parts.NextTokenRef();
        if (left.size() == 1 || left.size() == 2) {
            uint32_t key = uint32_t(uint16_t(left[0]));
            // The first letter goes in the low half and the second in the high half: "AV" becomes
            // 0x00560041. GetKerning builds its key the same way from previous and current, so
            // both must change together. A single letter leaves the high half zero and applies
            // whatever letter follows it.
            if (left.size() == 2) key = (uint32_t(uint16_t(left[1])) << 16) | key;
            kerning[key] = int32_t(std::wcstol(right.c_str(), nullptr, 10));
        } else if (LogLevel > 0) {
            LogMessage(1, L"Invalid kerning value in font '%s' (id: %d) for '%s'.", name.c_str(), id, entry.c_str());
        }
    }
}

// Glyphs of bitmap fonts ---------------------------------------------------------

int32_t TCFont::GetKerning(wchar_t current, wchar_t previous) const {
    // The exact pair is tried first, then the rule for the previous letter alone, then the letter
    // spacing. A rule replaces the letter spacing instead of adding to it, and its sign is turned:
    // "AV=2" moves the V two pixels closer to the A.
    if (kerning.empty()) return letterSpacing;
    const uint32_t pair = (uint32_t(uint16_t(current)) << 16) | uint16_t(previous);
    if (auto it = kerning.find(pair); it != kerning.end()) return -it->second;
    if (auto it = kerning.find(uint16_t(previous)); it != kerning.end()) return -it->second;
    return letterSpacing;
}

const TBitmapGlyph* TCFont::FindGlyph(wchar_t code) const {
    if (auto it = glyphs.find(uint16_t(code)); it != glyphs.end()) return &it->second;
    // An unknown character borrows the first glyph in the map, so it still takes up room and may
    // be drawn as that glyph. Null comes back only for an empty map.
    return glyphs.empty() ? nullptr : &glyphs.begin()->second;
}

int32_t TCFont::GetAdvance(wchar_t code) const {
    const TBitmapGlyph* glyph = FindGlyph(code);
    return glyph ? glyph->advance : 0;
}

std::vector<std::wstring> TCFont::BitmapLines(const std::wstring& text) {
    // Starting with one line means empty text gives one empty line, and a trailing break adds an
    // empty last line. Breaks are counted by the same rule as in MeasureText, so the number of
    // lines agrees with the measured height.
    std::vector<std::wstring> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsBreak(text[i])) {
            i += BreakLength(text, i) - 1;
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

void TCFont::PrepareBitmapTexture() {
    // The letters are drawn as parts of the font picture's own texture, which
    // the renderer's atlas already trims and packs.
    if (!picture.IsPathEmpty()) picture.Prepare(0);
}

// Measuring and wrapping ---------------------------------------------------------

TCFont* TCFont::Resolve(int32_t* colour) {
    TCFont* font = this;
    // A chain longer than the manager's fonts must loop back on itself.
    for (int32_t steps = 0; font && !font->linkedFont.IsEmpty(); ++steps) {
        // Null is returned for a linked font without a manager, for a loop, and for a link the
        // manager does not know. Each caller has to check for it.
        if (!manager || steps > manager->GetFontCount()) return nullptr;
        // Each step overwrites the colour, so in a chain A to B to C the text takes B's colour,
        // that of the last object that still links on. An unlinked font leaves the caller's colour
        // as it was.
        if (colour) *colour = font->object.GetInt(NameId::FontColor);
        font = manager->FindFont(font->linkedFont);
    }
    return font;
}

int32_t TCFont::GetLineHeight() {
    TCFont* font = Resolve();
    if (!font) return 0;
    int32_t spacing = font->object.GetInt(NameId::VerticalLetterSpacing);
    if (font->face) return font->face->lineHeight + spacing;
    return spacing + font->fontHeight;
}

void TCFont::MeasureText(const std::wstring& text, int32_t& width, int32_t& height) {
    TCFont* font = Resolve();
    // Width and height are left untouched when no font resolves, so callers set them to zero
    // beforehand.
    if (!font) return;
    if (font->face) {
        // A face measures the text as one line: breaks are not split here, and the height is that
        // of a single line including the vertical spacing.
        std::string bytes = TextToUTF8(text);
        width = font->face->MeasureShaped(bytes.data(), bytes.data() + bytes.size());
        height = font->face->lineHeight + font->object.GetInt(NameId::VerticalLetterSpacing);
        return;
    }
    // GetKerning reads this member, so it has to be refreshed from the object before the first
    // letter is measured.
    font->letterSpacing = font->object.GetInt(NameId::FontLetterSpacing);
    const int32_t spacing = font->object.GetInt(NameId::VerticalLetterSpacing);
    // The first line counts without spacing and each break adds spacing plus font height. With
    // height 10 and spacing 2, "a\nb" measures 10 + 12 = 22.
    height = font->fontHeight;
    int32_t widest = 0, running = 0;
    wchar_t previous = 0;
    bool hasPrevious = false;
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (IsBreak(c)) {
            i += BreakLength(text, i) - 1;
            height += spacing + font->fontHeight;
            widest = std::max(widest, running);
            running = 0;
            // Kerning applies only between two letters of the same line, so the first letter after
            // a break gets none.
            hasPrevious = false;
            continue;
        }
        if (hasPrevious) running += font->GetKerning(c, previous);
        running += font->GetAdvance(c);
        previous = c;
        hasPrevious = true;
    }
    width = std::max(widest, running);
}

void TCFont::MeasureLines(const std::vector<std::wstring>& lines, int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
    int32_t spacing = object.GetInt(NameId::VerticalLetterSpacing);
    for (size_t i = 0; i < lines.size(); ++i) {
        int32_t w = 0, h = 0;
        MeasureText(lines[i], w, h);
        width = std::max(width, w);
        height += h + (i > 0 ? spacing : 0);
    }
}

void TCFont::WrapText(const std::wstring& text, std::vector<std::wstring>& lines, bool keepSpace) {
    // The switch and the width come from this object even when it links to another font. A width
    // of -1 turns wrapping off, leaving only the breaks in the text to split it.
    int32_t width = object.GetBool(NameId::FontAutoLineBreak) ? object.GetInt(NameId::FontLineWidth) : -1;
    WrapTextEx(text, lines, width, keepSpace);
}

void TCFont::WrapTextEx(const std::wstring& text, std::vector<std::wstring>& lines, int32_t width, bool keepSpace) {
    TCFont* font = Resolve();
    if (!font) return;
    // The wish to keep trailing spaces holds only for a font that does its own work; through a
    // link it is dropped. The picture-letter branch below never keeps them.
    if (font != this) keepSpace = false;
    if (!font->face) {
        font->letterSpacing = font->object.GetInt(NameId::FontLetterSpacing);
        size_t lineStart = 0, lastSpace = std::wstring::npos;
        int32_t sum = 0;
        size_t i = 0;
        while (i < text.size()) {
            wchar_t c = text[i];
            if (i > lineStart) sum += font->GetKerning(c, text[i - 1]);
            sum += font->GetAdvance(c);
            // A line is cut only at a space, so a word wider than the limit runs on until a space
            // or a break. A sum equal to the width already counts as too wide.
            if (sum < width || width == -1 || lastSpace == std::wstring::npos) {
                if (IsBreak(c)) {
                    lines.push_back(text.substr(lineStart, i - lineStart));
                    // A directly following break belongs to this one ("\n\n" is one break).
                    if (i + 1 < text.size() && IsBreak(text[i + 1])) ++i;
                    lineStart = i + 1;
                    lastSpace = std::wstring::npos;
                    sum = 0;
                } else if (c == L' ') {
                    lastSpace = i;
                }
                ++i;
                continue;
            }
            lines.push_back(text.substr(lineStart, lastSpace - lineStart));
            lineStart = lastSpace + 1;
            // The walk goes back to the character after the space and measures the cut-off word
            // again, now as the start of a new line. It always ends, because the new start lies
            // past the old one.
            i = lineStart;
            lastSpace = std::wstring::npos;
            sum = 0;
        }
        lines.push_back(text.substr(lineStart));
        return;
    }
    TFreetypeFont& f = *font->face;
    // Walked in UTF-16 units; a surrogate pair is measured as one character.
    size_t lineStart = 0, lastSpace = std::wstring::npos;
    int32_t sum = 0;
    size_t i = 0;
    while (i < text.size()) {
        wchar_t c = text[i];
        uint32_t code = uint32_t(c);
        size_t units = 1;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // For the pair D83D DE00 this gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A
            // surrogate without its partner skips this and is looked up by its own value.
            code = 0x10000 + ((uint32_t(c) - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
            units = 2;
        }
        sum += f.letterSpacing + f.GetGlyph(code).advance;
        // With letters 10 wide, no letter spacing and a width of 40, "aa bb" reaches 40 at the
        // first b. That is not below the width, so the line ends at the space: "aa", or "aa " with
        // keepSpace, followed by "bb".
        if (sum < width || width == -1 || lastSpace == std::wstring::npos) {
            if (IsBreak(c)) {
                lines.push_back(text.substr(lineStart, i - lineStart));
                // Each break character ends a line here, so "\n\n" leaves an empty line between,
                // unlike in the picture-letter branch.
                lineStart = i + 1;
                lastSpace = std::wstring::npos;
                sum = 0;
            } else if (c == L' ') {
                lastSpace = i;
            }
            i += units;
            continue;
        }
        // Too wide: break after the last space (kept at the line's end when asked).
        lines.push_back(text.substr(lineStart, lastSpace + (keepSpace ? 1 : 0) - lineStart));
        lineStart = lastSpace + 1;
        i = lineStart;
        lastSpace = std::wstring::npos;
        sum = 0;
    }
    // The rest is added even when empty. Empty text therefore gives one empty line, and the
    // caller's list is appended to, not cleared.
    lines.push_back(text.substr(lineStart));
}

void TCFont::ResetGlyphAtlasIfFull() {
    if (face) face->ResetIfFull();
}

// Drawing -----------------------------------------------------------------------

void TCFont::DrawBitmapGlyph(const TBitmapGlyph& glyph, int32_t x, int32_t y, float alpha, int32_t colour) {
    picture.SetPosition(TPoint{x + glyph.offsetX, y + glyph.offsetY});
    // A colour of -1 becomes white, which here means the letters keep the look of the picture.
    picture.DrawStretched(glyph.rect, alpha, colour == -1 ? 0x00FFFFFFu : uint32_t(colour));
}

void TCFont::DrawFaceLine(const std::string& line, float x, float y, bool lineMode, const TMatrix3* transform,
                          const std::vector<TTagRange>* ranges, int32_t firstChar) {
    face->DrawText(x, y, line.c_str(), 1.0f, nullptr, lineMode, transform, ranges, firstChar);
}

void TCFont::DrawText(const TMatrix3& transform, const std::wstring& text, int32_t kind, TPoint position, float alpha,
                      int32_t colour, bool direct) {
    if (!linkedFont.IsEmpty()) {
        TCFont* font = Resolve();
        if (!font) return;
        // Resolve has already gone to the chain's end, so this call cannot come back here. The
        // linking object's colour replaces the caller's, and the draw is not direct: the transform
        // moves the start point only.
        font->DrawText(transform, text, kind, position, alpha, object.GetInt(NameId::FontColor), false);
        return;
    }
    float x, y;
    StartPoint(transform, position, direct, x, y);
    if (face) {
        TextDrawRequest* request = QueueDraw(direct, colour, alpha, x, y, kind, transform, this);
        if (request) request->text = text;
        OverrideColour(*face, colour, alpha);
        std::string bytes = TextToUTF8(text);
        // Alignment uses the face at game size even for a queued draw, so the stored position is
        // final and the later, larger face does not shift it. Kinds other than centred and right
        // start at x unchanged.
        const int32_t w = face->MeasureShaped(bytes.data(), bytes.data() + bytes.size());
        if (kind == eAlignCentered)
            x -= float(w / 2);
        else if (kind == eAlignRight)
            x -= float(w);
        if (request) {
            request->positions = {x, y};
        } else {
            DrawFaceLine(bytes, x, y, false, direct ? &transform : nullptr, nullptr, 0);
        }
        RestoreColour(*face, object);
        return;
    }
    PrepareBitmapTexture();
    letterSpacing = object.GetInt(NameId::FontLetterSpacing);
    const std::vector<std::wstring> lines = BitmapLines(text);
    std::vector<int32_t> widths(lines.size(), 0);
    int32_t widest = 0;
    // Left alignment never looks at the widths, so measuring is skipped for it and the zeros
    // stand.
    if (kind != eAlignLeft) {
        int32_t h = 0;
        // Measuring the whole text gives the width of its widest line, which the block alignments
        // of AlignX need.
        MeasureText(text, widest, h);
        for (size_t i = 0; i < lines.size(); ++i) MeasureText(lines[i], widths[i], h);
    }
    const int32_t lineStep = object.GetInt(NameId::VerticalLetterSpacing) + fontHeight;
    TRenderer* renderer = GetRenderer();
    if (renderer) renderer->BeginLineBatch();
    float penY = y;
    for (size_t line = 0; line < lines.size(); ++line) {
        float penX = float(AlignX(kind, int32_t(x), widths[line], widest));
        wchar_t previous = 0;
        bool hasPrevious = false;
        for (wchar_t c : lines[line]) {
            const TBitmapGlyph* glyph = FindGlyph(c);
            if (!glyph) continue;
            if (hasPrevious) penX += float(GetKerning(c, previous));
            // The test looks at the glyph's code, not at c, so a character that borrowed the space
            // glyph draws nothing either. The pen moves on in both cases.
            if (glyph->code != L' ') DrawBitmapGlyph(*glyph, int32_t(penX), int32_t(penY), alpha, colour);
            penX += float(glyph->advance);
            previous = c;
            hasPrevious = true;
        }
        penY += float(lineStep);
    }
    if (renderer) renderer->EndLineBatch();
}

void TCFont::DrawLines(const TMatrix3& transform, const std::vector<std::wstring>& lines,
                       const std::vector<int32_t>& widths, int32_t kind, TPoint position, float alpha, int32_t colour,
                       bool keepOnScreen, bool direct, const std::vector<FXTag*>* tags,
                       const std::vector<int32_t>* lineStarts, int32_t lineIndex) {
    TCFont* font = Resolve(&colour);
    if (!font) return;
    float x, y;
    StartPoint(transform, position, direct, x, y);
    TRenderer* renderer = GetRenderer();
    // A caller must ask for it, the global switch must be on, the query must be set and answer
    // true, and the screen size must be known. Missing any of these, the text stays where it was
    // put.
    if (keepOnScreen && KeepTextOnScreen && gTextMatrixQuery && gTextMatrixQuery() && renderer) {
        const float W = float(renderer->GetRenderSize().x), H = float(renderer->GetRenderSize().y);
        // The border and shadow stay on screen too, not only the advances.
        const float inkLeft = font->face ? float(font->face->InkLeft()) : 0.0f;
        const float inkRight = font->face ? float(font->face->InkRight()) : 0.0f;
        // The right edge is checked before the left, so a line too wide for the screen keeps its
        // beginning visible. For a left-aligned line with W = 800, x = 700, width 200 and 3 pixels
        // of ink on the right, x becomes 597. The moved x carries over to the next width, and all
        // lines share the result.
        for (int32_t w : widths) {
            const float fw = float(w);
            if (kind == eAlignCentered) {
                if (x + fw / 2 + inkRight > W) x = W - fw / 2 - inkRight;
                if (x - fw / 2 - inkLeft < 0) x = fw / 2 + inkLeft;
            } else if (kind == eAlignLeft) {
                if (x + fw + inkRight > W) x = W - fw - inkRight;
                if (x - inkLeft < 0) x = inkLeft;
            } else if (kind == eAlignRight) {
                if (x + inkRight > W) x = W - inkRight;
                if (x - fw - inkLeft < 0) x = fw + inkLeft;
            }
            if (y < 0) y = 0;
            if (y > H) y = H - float(GetLineHeight());
        }
    }
    const int32_t widest = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    if (font->face) {
        TFreetypeFont& f = *font->face;
        TextDrawRequest* request = QueueDraw(direct, colour, alpha, x, y, kind, transform, font);
        if (request) {
            request->lines = lines;
            if (lineStarts) request->lineStarts = *lineStarts;
            // The list is copied but the tags are only pointed to. ApplyState is called on them
            // again when the queue is drawn, so they must still exist then.
            if (tags) request->tags = *tags;
            request->lineIndex = lineIndex;
        }
        OverrideColour(f, colour, alpha);
        const std::vector<TTagRange> ranges = BuildTagEffects(tags);
        const float step = float(f.lineHeight + font->object.GetInt(NameId::VerticalLetterSpacing));
        for (size_t i = 0; i < lines.size() && i < widths.size(); ++i) {
            // Tag ranges count characters through the whole text, while the face sees one line at
            // a time. This is the index of the line's first character in that text; without
            // lineStarts it is 0 for each line.
            const int32_t first = lineStarts && i < lineStarts->size() ? (*lineStarts)[i] : 0;
            const float startX = float(AlignX(kind, int32_t(x), widths[i], widest));
            const bool wanted = lineIndex == -1 || lineIndex == int32_t(i);
            if (request) {
                // Positions are stored for unwanted lines too, so that line i is found at 2 * i
                // and 2 * i + 1 when the queue is drawn.
                request->positions.push_back(startX);
                request->positions.push_back(y);
            } else if (wanted) {
                font->DrawFaceLine(TextToUTF8(lines[i]), startX, y, true, direct ? &transform : nullptr,
                                   tags ? &ranges : nullptr, first);
            }
            // Only drawn lines move y, so with a lineIndex given that one line appears at the
            // start height, whatever its index.
            if (wanted) y += step;
        }
        RestoreColour(f, font->object);
        return;
    }
    font->PrepareBitmapTexture();
    font->letterSpacing = font->object.GetInt(NameId::FontLetterSpacing);
    const int32_t lineStep = font->object.GetInt(NameId::VerticalLetterSpacing) + font->fontHeight;
    int32_t penY = int32_t(y);
    if (renderer) renderer->BeginLineBatch();
    for (size_t i = 0; i < widths.size() && i < lines.size(); ++i) {
        int32_t penX = AlignX(kind, int32_t(x), widths[i], widest);
        const bool wanted = lineIndex == -1 || lineIndex == int32_t(i);
        wchar_t previous = 0;
        bool hasPrevious = false;
        for (wchar_t c : lines[i]) {
            const TBitmapGlyph* glyph = font->FindGlyph(c);
            if (!glyph) continue;
            if (hasPrevious) penX += font->GetKerning(c, previous);
            // A letter that is not wanted is skipped, but its kerning and advance still count, as
            // the pen is moved outside this test.
            if (glyph->code != L' ' && wanted) font->DrawBitmapGlyph(*glyph, penX, penY, alpha, colour);
            penX += glyph->advance;
            previous = c;
            hasPrevious = true;
        }
        // Every line takes its height here, wanted or not, so a single line chosen by lineIndex
        // keeps its place in the block, unlike in the face branch.
        penY += lineStep;
    }
    if (renderer) renderer->EndLineBatch();
}

// The queue of multiresolution draws ---------------------------------------------

void DrawQueuedTexts() {
    std::vector<TextDrawRequest>& queue = TextDrawQueue();
    TRenderer* renderer = GetRenderer();
    const TPoint renderSize = renderer ? renderer->GetRenderSize() : TPoint{0, 0};
    if (renderer && renderSize.x > 0 && !queue.empty()) {
        const TRect& viewport = renderer->GetViewport();
        // How many viewport pixels one game pixel covers: a viewport 1920 wide over a render size
        // of 960 gives 2. Height is not considered, so the same factor is used both ways.
        const float s = float(viewport.width) / float(renderSize.x);
        TMatrix3 window;
        window.MakeScale(s, s);
        TMatrix3 shift;
        shift.MakeTranslation(float(viewport.x), float(viewport.y));
        window.Multiply(window, shift);
        // Other drawing relies on the renderer's projection, so it is kept here and put back after
        // the loop.
        const TMatrix4 saved = renderer->viewProjection;
        renderer->ResetProjection();
        for (TextDrawRequest& request : queue) {
            TCFont* font = request.font;
            if (!font || !font->face) continue;
            const TQulObjRef& settings = font->object;
            // The settings are read when the queue is drawn, not when the text was queued, so a
            // font changed in between is drawn with its new settings. Only colour, alpha and what
            // the request itself holds date from the queuing.
            TFaceSettings wanted;
            wanted.path = GameFontPath(settings);
            wanted.size = settings.GetFloat(NameId::FontSize);
            wanted.colour = uint32_t(settings.GetInt(NameId::FontColor));
            wanted.border = settings.GetBool(NameId::FontBorder);
            wanted.borderSize = settings.GetFloat(NameId::FontBorderSize);
            wanted.borderColour = uint32_t(settings.GetInt(NameId::FontBorderColor));
            wanted.shadow = settings.GetBool(NameId::FontShadow);
            wanted.shadowOffset = settings.GetPoint(NameId::FontShadowOffset);
            wanted.shadowColour = uint32_t(settings.GetInt(NameId::FontShadowColor));
            wanted.letterSpacing = settings.GetInt(NameId::FontLetterSpacing);
            TObjectList subtypes;
            settings.GetLinkList(NameId::FontSubtypes, 0, subtypes);
            for (const TQulObjRef& sub : subtypes)
                wanted.subFonts.push_back({sub.GetPath(NameId::FontTrueTypeFontPath), sub.GetFloat(NameId::FontSize),
                                           uint32_t(sub.GetInt(NameId::FontColor)), sub.GetBool(NameId::FontBorder),
                                           sub.GetFloat(NameId::FontBorderSize),
                                           uint32_t(sub.GetInt(NameId::FontBorderColor)),
                                           sub.GetBool(NameId::FontShadow), sub.GetPoint(NameId::FontShadowOffset),
                                           uint32_t(sub.GetInt(NameId::FontShadowColor))});
            TFreetypeFont* face = QueuedTextFaces().Acquire(wanted, s);
            if (!face) {
                LogFaceFailure(settings, wanted.path);
                continue;
            }
            if (request.colour != -1) face->colour = uint32_t(request.colour);
            face->alpha = request.alpha;
            const std::vector<TTagRange> ranges = BuildTagEffects(request.tags ? &*request.tags : nullptr);
            TMatrix3 transform = window;
            // For a draw that is not direct, the transform was already applied to the start point
            // by StartPoint, so it must not be used again here.
            if (request.direct) request.transform.Multiply(transform, window);
            const float lineOffset = 1.1f * (float(face->lineHeight) / s);
            // The window matrix enlarges everything by s, and the face was requested for that
            // scale. Dividing by s cancels the enlargement, so with s = 2 and a request scale of 1
            // the glyphs are drawn at 0.5 and come out at their own pixel size.
            const float scale = request.scale / s;
            if (request.lines) {
                // DrawLines stores positions only up to the shorter of its lines and widths, so a
                // line without a stored pair is left out.
                for (size_t i = 0; i < request.lines->size() && 2 * i + 1 < request.positions.size(); ++i) {
                    if (request.lineIndex != -1 && request.lineIndex != int32_t(i)) continue;
                    const int32_t first =
                        request.lineStarts && i < request.lineStarts->size() ? (*request.lineStarts)[i] : 0;
                    const std::string line = TextToUTF8((*request.lines)[i]);
                    face->DrawText(request.positions[2 * i], request.positions[2 * i + 1] - lineOffset, line.c_str(),
                                   scale, nullptr, true, &transform, request.tags ? &ranges : nullptr, first);
                }
            } else if (request.positions.size() >= 2) {
                const std::string text = TextToUTF8(request.text);
                face->DrawText(request.positions[0], request.positions[1] - lineOffset, text.c_str(), scale, nullptr,
                               false, &transform, nullptr, 0);
            }
            // The face comes from a cache and may serve the next request too, so the request's
            // colour must not stay on it.
            face->colour = uint32_t(settings.GetInt(NameId::FontColor));
        }
        renderer->viewProjection = saved;
        // Putting the member back does not change the matrix the shader programs hold, so it is
        // sent to each of them as well.
        for (TShader* program : {renderer->texturedProgram, renderer->outlineProgram, renderer->colorProgram})
            if (program && program->IsValid()) program->SetMat4("mvp_mat", saved.m);
    }
    // This runs even without a renderer or with an empty render size. Texts that could not be
    // drawn are dropped, so the queue does not grow from frame to frame.
    queue.clear();
    QueuedTextFaces().Age();
}

// Font manager -----------------------------------------------------------------

TFontManager::TFontManager() { fontIndex.reserve(128); }
TFontManager::~TFontManager() {
    // Queued draws name fonts of this manager.
    TextDrawQueue().clear();
}

// A font is made on its first use: opening its face, drawing its sample
// alphabet and making its glyph atlas take milliseconds a font, and a game's
// first frame shows few of its fonts (the demo's one of four).
void TFontManager::BuildFonts(const TObjectList& fontObjects) {
    for (const TQulObjRef& object : fontObjects) {
        // The lists fonts and unmade stay the same length: slot i has either a made font or the
        // object to make it from. When an id appears twice, lookups by id reach the later slot.
        fonts.emplace_back();
        unmade.push_back(object);
        fontIndex[object.GetObjectKey().id] = int32_t(fonts.size()) - 1;
    }
}

TCFont* TFontManager::FontAt(size_t index) {
    if (!fonts[index] && !unmade[index].IsEmpty()) {
        const TQulObjRef object = unmade[index];
        // The reference is cleared before the font is made, so a slot is constructed at most once.
        // A slot whose object is empty gives null.
        unmade[index] = TQulObjRef();
        fonts[index] = std::make_unique<TCFont>(object, this);
    }
    return fonts[index].get();
}

TCFont* TFontManager::FindFontById(int32_t id) {
    auto it = fontIndex.find(id);
    return it == fontIndex.end() ? nullptr : FontAt(size_t(it->second));
}

TCFont* TFontManager::FindFont(const TQulObjRef& fontObject) { return FindFontById(fontObject.GetObjectKey().id); }

int32_t TFontManager::SelectFont(const TQulObjRef& fontObject, bool create) {
    auto it = fontIndex.find(fontObject.GetObjectKey().id);
    if (it != fontIndex.end()) {
        current = it->second;
    } else if (create) {
        BuildFonts(TObjectList{fontObject});
        // BuildFonts has just appended the one new slot, so it is the last. The font itself is
        // still not made until something asks for it.
        current = int32_t(fonts.size()) - 1;
    } else {
        current = -1;
    }
    return current;
}

void TFontManager::SelectFontByIndex(int32_t& index) {
    if (fonts.empty()) {
        current = -1;
        return;
    }
    int32_t count = int32_t(fonts.size());
    // The caller's index is corrected as well as the selection. With four fonts, -1 and -7 both
    // become 3, and 5 becomes 1. With no fonts the index is left as it came.
    if (index < 0)
        index = count - 1;
    else if (index >= count)
        index %= count;
    current = index;
}

TCFont* TFontManager::GetCurrentFont() { return current >= 0 ? FontAt(size_t(current)) : nullptr; }

int32_t TFontManager::GetLineHeight() {
    TCFont* font = GetCurrentFont();
    return font ? font->GetLineHeight() : 0;
}

void TFontManager::MeasureText(const std::wstring& text, int32_t& width, int32_t& height) {
    width = height = 0;
    if (TCFont* font = GetCurrentFont()) font->MeasureText(text, width, height);
}

void TFontManager::MeasureLines(const std::vector<std::wstring>& lines, int32_t& width, int32_t& height) {
    width = height = 0;
    if (TCFont* font = GetCurrentFont()) font->MeasureLines(lines, width, height);
}

void TFontManager::WrapText(const std::wstring& text, std::vector<std::wstring>& lines, bool keepSpace) {
    if (TCFont* font = GetCurrentFont()) font->WrapText(text, lines, keepSpace);
}

void TFontManager::WrapLines(std::vector<std::wstring>& lines, int32_t width) {
    TCFont* font = GetCurrentFont();
    if (!font) return;
    for (size_t i = 0; i < lines.size();) {
        std::vector<std::wstring> pieces;
        font->WrapTextEx(lines[i], pieces, width, false);
        // Fewer than two pieces means the line fits, or that no font resolved and nothing came
        // back; either way the line stays as it is.
        if (pieces.size() >= 2) {
            lines.erase(lines.begin() + ptrdiff_t(i));
            lines.insert(lines.begin() + ptrdiff_t(i), pieces.begin(), pieces.end());
            // The new pieces are stepped over, since they have already been wrapped to this width.
            i += pieces.size();
        } else {
            ++i;
        }
    }
}

void TFontManager::DrawText(const TMatrix3& transform, const std::wstring& text, int32_t kind, TPoint position,
                            float alpha, bool direct) {
    TCFont* font = GetCurrentFont();
    if (font && !text.empty()) font->DrawText(transform, text, kind, position, alpha, -1, direct);
}

void TFontManager::DrawLines(const TMatrix3& transform, const std::vector<std::wstring>& lines,
                             const std::vector<int32_t>& widths, int32_t kind, TPoint position, float alpha,
                             bool keepOnScreen, bool direct, const std::vector<FXTag*>* tags,
                             const std::vector<int32_t>* lineStarts, int32_t lineIndex) {
    if (TCFont* font = GetCurrentFont())
        font->DrawLines(transform, lines, widths, kind, position, alpha, -1, keepOnScreen, direct, tags, lineStarts,
                        lineIndex);
}

void TFontManager::ResetGlyphAtlases() {
    // Fonts not made yet are passed over; going through FontAt would make them all just to find
    // nothing to reset.
    for (auto& font : fonts)
        if (font) font->ResetGlyphAtlasIfFull();
}

void TFontManager::OnSignal(const TSignalMessage& message, TSignalMessage& result) {
    // Zero tells the sender the message was not handled. The two known messages are answered with
    // their own code, even if no font is there to draw with.
    result.code = 0;
    if (message.code == kSignalDrawText) {
        result.code = kSignalDrawText;
        TCFont* font = GetCurrentFont();
        if (font && !message.text.empty())
            font->DrawText(Identity(), message.text, eAlignCentered, TPoint{message.arg1, message.arg2}, 1.0f, -1,
                           false);
        return;
    }
    if (message.code != kSignalDrawSubtitleLines) return;
    result.code = kSignalDrawSubtitleLines;
    auto it = fontIndex.find(message.arg3);
    // The font named by the message stays selected afterwards, and an unknown id leaves no font
    // selected.
    current = it == fontIndex.end() ? -1 : it->second;
    TCFont* font = GetCurrentFont();
    std::vector<std::wstring> lines;
    TStringTokenizer tokens(message.text, L'\n');
    while (tokens.HasMoreTokens()) lines.push_back(tokens.NextTokenRef());
    std::vector<int32_t> widths;
    for (const std::wstring& line : lines) {
        int32_t w = 0, h = 0;
        if (font) font->MeasureText(line, w, h);
        widths.push_back(w);
    }
    const bool keep = KeepTextOnScreen;
    // This overrules the keepOnScreen argument passed below, so subtitles are drawn exactly where
    // the message puts them. The old value is put back afterwards for other texts.
    KeepTextOnScreen = false;
    if (font)
        font->DrawLines(Identity(), lines, widths, eAlignCentered, TPoint{message.arg1, message.arg2}, 1.0f, -1, true,
                        false, nullptr, nullptr, -1);
    KeepTextOnScreen = keep;
}
