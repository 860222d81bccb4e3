#pragma once
// The developer console: a one-line command prompt over the game with a
// paged list of answer lines. It takes the keyboard while it is shown.
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "data/game/QuillmoranGame.h"

struct lua_State;

// What the console reaches of the running game. An empty function means the
// service is not there; commands needing it then do nothing.
struct TConsoleContext {
    std::function<TQuillmoranGame*()> game;
    std::function<lua_State*()> lua;
    // The data object of the character the player controls.
    std::function<TQulObjRef()> activeCharacter;
    std::function<void(int32_t slot)> loadBookmark;
    std::function<void(int32_t slot)> saveBookmark;
    std::function<void(int32_t slot)> loadSavegame;
    std::function<int32_t()> fontCount;
    // True while the game runs from composed container archives (a packaged
    // game): the statistics key is off then.
    std::function<bool()> containersEnabled;
};

// Where the console draws: the renderer and the font manager in the player,
// a recorder in tests. Colours are 0x00BBGGRR.
class IConsolePainter {
public:
    virtual ~IConsolePainter() = default;
    virtual int32_t WindowWidth() = 0;
    virtual int32_t WindowHeight() = 0;
    // Selects the font of that index; its line height, 0 when there is none.
    virtual int32_t SelectFont(int32_t index) = 0;
    virtual int32_t TextWidth(const std::wstring& text) = 0;
    virtual void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour, float alpha) = 0;
    virtual void DrawText(const std::wstring& text, int32_t x, int32_t y, float alpha) = 0;
};

// Colour names of the console, in its 0x00BBGGRR form.
bool ParseColorName(const std::wstring& name, uint32_t& colour);

class TConsole {
public:
    static constexpr size_t kHistoryLimit = 25;
    // The game control's event kinds.
    enum : int32_t { kKeyDown = 1, kKeyUp = 2, kTextInput = 3 };

    explicit TConsole(TConsoleContext context = {});

    bool HandleKeyEvent(int32_t kind, const std::wstring& text, int32_t key, int32_t modifiers);
    // Every frame; draws only while shown.
    void Draw(IConsolePainter& painter);
    void SetVisible(bool visible);
    void SetStatisticsVisible(bool shown) { fStatisticsShown = shown; }
    void ResetInput();

    void ParseCommandLine();
    void Execute();
    void PrintHelp();
    void SetTrace();
    void ClearTrace();

    bool IsVisible() const { return fVisible; }
    bool IsStatisticsVisible() const { return fStatisticsShown; }
    const std::wstring& GetInputLine() const { return fInput; }
    int32_t GetCursor() const { return fCursor; }
    const std::vector<std::wstring>& GetOutput() const { return fOutput; }
    const std::list<std::wstring>& GetHistory() const { return fHistory; }
    float GetTextAlpha() const { return fTextAlpha; }
    float GetBackgroundAlpha() const { return fBackgroundAlpha; }
    float GetCommandBackgroundAlpha() const { return fCommandBackgroundAlpha; }
    uint32_t GetBackgroundColour() const { return fBackgroundColour; }
    uint32_t GetCommandBackgroundColour() const { return fCommandBackgroundColour; }
    bool GetTextWrap() const { return fTextWrap; }
    int32_t GetFontIndex() const { return fFontIndex; }
    int32_t GetViewMode() const { return fViewMode; }
    int32_t GetPage() const { return fPage; }
    int32_t GetScroll() const { return fScroll; }
    const std::wstring& GetArgument(int i) const { return fArguments[i]; }

private:
    void RunCommand();
    void Answer(const std::wstring& line) { fOutput.push_back(line); }
    std::wstring TakeWord();
    void ParseArgument(std::wstring& slot);
    void ExecuteSet();
    void ExecuteItem(bool add);
    void ExecutePrint();
    void ExecuteScript();
    void ExecuteSlot(bool load);
    bool ReadPercent(int32_t low, int32_t high, float& out);
    bool ReadColour(uint32_t& out);

    TConsoleContext fContext;
    std::list<std::wstring> fHistory;
    std::list<std::wstring>::iterator fHistoryCursor;
    int32_t fPage = 0;
    std::vector<std::wstring> fOutput;
    bool fVisible = false;
    bool fStatisticsShown = false;
    int32_t fPanX = 0, fPanY = 0;
    float fZoom = 2.5f;
    std::wstring fInput;
    std::wstring fArguments[3];
    std::wstring fValue;
    bool fTooManyArguments = false;
    int32_t fCursor = 0;
    int32_t fScroll = 0;
    bool fTextWrap = true;
    int32_t fFontIndex = 0;
    float fTextAlpha = 1.0f;
    float fBackgroundAlpha = 0.6f;
    float fCommandBackgroundAlpha = 0.7f;
    uint32_t fBackgroundColour = 0xFF0000;
    uint32_t fCommandBackgroundColour = 0xA00000;
    int32_t fCommand = 0, fKind = 0, fValueCode = 0, fTraceKind = 0;
    int32_t fViewMode = 0;
    int32_t fViewIndex = 0;
    size_t fSelectedRow = 0;
    size_t fShownCount = 0;
    size_t fRowLimit = 1;
    int64_t fCaretStart = 0;
    bool fCaretShown = true;
    int32_t fLeftMargin = 10, fTopMargin = 10;
};

// Gives the player a console: made with the game control's services, it
// takes the key and text events first while shown.
void InstallDeveloperConsole();
