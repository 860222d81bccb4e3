#pragma once
// The loaded GUI skin: a folder holding "skin.css", the pictures it names,
// icon pictures drawn by name and optional ".ttf" fonts. Loading fills the
// process-wide style sheet, makes picture paths absolute, scales sizes,
// passes every colour through the skin's colour formula, reads the named
// colours of the rules "script" and "actionparts" and opens the default GUI
// font from the rule "global". One current skin per process.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TFreetypeFont;
class TPictureIO;

struct FormulaToken {
    int32_t value = 0;
    // 0 for a number, else one of ( ) + - : < > ? s v |
    char op = 0;
};

void TokenizeColorFormula(const std::string& text, std::vector<FormulaToken>& tokens);
// The colour with its HSV value run through the formula; alpha becomes 255.
uint32_t ApplyColorFormula(uint32_t colour, const std::vector<FormulaToken>& tokens);

class CssSkin {
public:
    CssSkin();
    ~CssSkin();
    CssSkin(const CssSkin&) = delete;
    CssSkin& operator=(const CssSkin&) = delete;

    void SetScale(float value) { scale = value; }
    float GetScale() const { return scale; }
    void SetVariant(int32_t value) { variant = value; }
    int32_t GetVariant() const { return variant; }
    // The folder ends with a path separator.
    void SetFolder(const std::string& path) { folder = path; }
    const std::string& GetFolder() const { return folder; }

    void Load();
    // A file the sheet names, resolved inside the skin's folder; empty (and
    // logged) when it leaves that folder.
    std::string SkinFilePath(const std::string& name) const;

    int32_t FindValue(const char* name) const;
    void SetValue(const char* name, int32_t value) { scriptValues[name] = value; }
    int32_t FindActionPartsValue(const char* name) const;
    // "#rgb" or "#rrggbb" (alpha 0), else the action-parts value of the
    // whole text, else the default.
    int32_t ParseColor(const char* text, int32_t fallback) const;
    int32_t GetDefaultTextColor() const { return defaultTextColour; }

    // The picture of the skin folder followed by the name, cached; null when
    // it cannot be prepared.
    TPictureIO* GetImage(const std::string& name);
    // Nothing is drawn when the picture cannot be had.
    void DrawImage(float x, float y, const std::string& name, uint32_t tint);

    // The font file the default GUI font was opened from at the last load.
    const std::string& GetFontPath() const { return fontPath; }

    std::string folder;
    float scale = 1.0f;
    std::unordered_map<std::string, std::unique_ptr<TPictureIO>> images;
    std::unordered_map<std::string, int32_t> actionPartsValues;
    std::unordered_map<std::string, int32_t> scriptValues;
    int32_t variant = 0;
    int32_t defaultTextColour = 0;
    std::string fontPath;
};

CssSkin* GetCurrentSkin();
// The caller keeps ownership.
void SetCurrentSkin(CssSkin* skin);
// The process-wide default GUI font (opened by CssSkin::Load).
TFreetypeFont& GetDefaultGuiFont();
// The path of a font family: a ".ttf" name inside the skin folder, else an
// installed font of that face ("Arial" for an empty family).
std::string GuiFontPath(const std::string& family);
// Opens a GUI font with the settings every GUI font uses and warms its atlas
// with the given alphabet.
void OpenGuiFont(TFreetypeFont& font, const std::string& path, float size, const char* alphabet);
